// The demo cycle's clock and turn.
#include "toy/DemoCycle.h"

#include <cmath>

int TDemoCycle::Advance(float dt, bool grabbing) {
    if (grabbing) {
        Wait = Interval;
        return 0;
    }
    if (std::isfinite(dt) && dt > 0) {
        Wait -= dt;
    }
    if (Wait > 0) {
        return 0;
    }
    // The overshoot counts towards the next wait, so lifts keep their beat;
    // after a stall longer than that the beat starts afresh.
    Wait += Interval;
    if (Wait <= 0) {
        Wait = Interval;
    }
    const int count = Next;
    Next = Next % LargestLift + 1;
    return count;
}
