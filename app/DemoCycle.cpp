// The demo cycle's clock and turn.
#include "app/DemoCycle.h"

#include <cmath>

int TDemoCycle::Advance(float dt, bool grabbing) {
    if (grabbing) {
        Wait = IntervalSeconds;
        return 0;
    }
    if (std::isfinite(dt) && dt > 0) {
        Wait -= dt;
    }
    if (Wait > 0) {
        return 0;
    }
    // The overshoot counts towards the next wait, so lifts keep their 8 s beat;
    // after a stall longer than that the beat starts afresh.
    Wait += IntervalSeconds;
    if (Wait <= 0) {
        Wait = IntervalSeconds;
    }
    const int count = Next;
    Next = Next % LargestLift + 1;
    return count;
}
