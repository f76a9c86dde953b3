// The physics panel's plot history without GL: samples at most every 20 ms,
// oldest first, and a full ring drops the oldest rather than growing.
#include "toy/PanelSampleHistory.h"

#include <gtest/gtest.h>

namespace {

TPlotSample At(double time, float total = 0) {
    TPlotSample s;
    s.Time = time;
    s.Total = total;
    return s;
}

TEST(PanelSampleHistory, KeepsOneSampleEvery20MsInOrder) {
    TPanelSampleHistory history;
    EXPECT_EQ(history.Size(), 0u);
    EXPECT_EQ(history.Last().Time, 0.0);
    const struct {
        double Time;
        bool Kept;
    } cases[] = {{1.000, true},  {1.010, false}, {1.0199, false}, {1.020, true},
                 {1.025, false}, {1.100, true},  {1.100, false}};
    std::size_t kept = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(history.Due(c.Time), c.Kept) << c.Time;
        history.Add(At(c.Time, float(c.Time)));
        kept += c.Kept ? 1 : 0;
        EXPECT_EQ(history.Size(), kept) << c.Time;
    }
    EXPECT_DOUBLE_EQ(history[0].Time, 1.000);
    EXPECT_DOUBLE_EQ(history[1].Time, 1.020);
    EXPECT_DOUBLE_EQ(history.Last().Time, 1.100);
    EXPECT_FLOAT_EQ(history.Last().Total, 1.1f);
    history.Clear();
    EXPECT_EQ(history.Size(), 0u);
    EXPECT_TRUE(history.Due(0.5)) << "a cleared history takes any time";
}

// A long run: the ring holds its capacity and always the newest samples,
// which cover at least the plotted time.
TEST(PanelSampleHistory, AFullRingDropsTheOldest) {
    TPanelSampleHistory history;
    const std::size_t total = 3 * TPanelSampleHistory::Capacity + 7;
    for (std::size_t i = 0; i < total; ++i) {
        history.Add(At(double(i) * 0.025, float(i))); // every sample due
    }
    ASSERT_EQ(history.Size(), TPanelSampleHistory::Capacity);
    for (std::size_t k = 0; k < history.Size(); ++k) {
        EXPECT_FLOAT_EQ(history[k].Total, float(total - TPanelSampleHistory::Capacity + k)) << k;
    }
    EXPECT_GE(history.Last().Time - history[0].Time, PlotSeconds);
}

} // namespace
