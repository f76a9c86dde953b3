// The physics panel's plot history: the cradle's figures sampled at most every
// 20 ms over the last PlotSeconds, in a ring of fixed size, so a long run never
// grows it. Plain data, no GL, no ImGui.
#pragma once

#include <array>
#include <cstddef>

// How much of the past the plot shows.
constexpr double PlotSeconds = 10.0;

// One sample: the time on the caller's clock and the figures then.
struct TPlotSample {
    static constexpr int Balls = 5; // the cradle's; more are read but not plotted
    double Time = 0;
    float Kinetic[Balls] = {};
    float Total = 0;
    float Momentum = 0;
};

class TPanelSampleHistory {
  public:
    // Samples closer than this to the last kept one are not kept.
    static constexpr double SampleSeconds = 0.02;
    // Room for PlotSeconds of samples and a few more; the oldest goes first.
    static constexpr std::size_t Capacity = std::size_t(PlotSeconds / SampleSeconds) + 8;

    // Whether a sample at this time would be kept (none yet, or 20 ms on).
    bool Due(double seconds) const;
    // Keeps the sample (when due), dropping the oldest once the ring is full.
    void Add(const TPlotSample& sample);
    void Clear() { First = Count = 0; }
    std::size_t Size() const { return Count; }
    // Oldest first; k < Size().
    const TPlotSample& operator[](std::size_t k) const;
    // The newest sample, or an empty one at time 0 when there is none.
    TPlotSample Last() const;

  private:
    std::array<TPlotSample, Capacity> Ring{};
    std::size_t First = 0, Count = 0;
};
