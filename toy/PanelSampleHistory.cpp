// The physics panel's plot history as a ring of fixed size.
#include "toy/PanelSampleHistory.h"

// Due measures from the newest kept sample, and Add repeats that check itself before writing at
// First + Count modulo Capacity; a full ring first moves First past its oldest sample, so indexes
// stay oldest first.
bool TPanelSampleHistory::Due(double seconds) const {
    return Count == 0 || seconds - (*this)[Count - 1].Time >= SampleSeconds;
}

void TPanelSampleHistory::Add(const TPlotSample& sample) {
    if (!Due(sample.Time)) {
        return;
    }
    if (Count == Capacity) {
        First = (First + 1) % Capacity;
        --Count;
    }
    Ring[(First + Count) % Capacity] = sample;
    ++Count;
}

const TPlotSample& TPanelSampleHistory::operator[](std::size_t k) const {
    return Ring[(First + k) % Capacity];
}

TPlotSample TPanelSampleHistory::Last() const {
    return Count ? (*this)[Count - 1] : TPlotSample{};
}
