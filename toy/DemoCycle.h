// The demo cycle (--demo): lifts 1, 2, 3, 4, 1, ... balls in turn, one lift
// every 8 s (or the interval given), the first at once. Holding a ball keeps the next lift 8 s
// away, so it comes 8 s after the release; a lift or rest by the user waits the whole 8 s again
// too, so what the user started plays out. Plain arithmetic on the frame's time; the caller does
// the lifting.
#pragma once

class TDemoCycle {
  public:
    static constexpr float IntervalSeconds = 8.0f;
    static constexpr int LargestLift = 4;

    explicit TDemoCycle(float intervalSeconds = IntervalSeconds) : Interval(intervalSeconds) {}

    // Advances by dt seconds; returns how many balls to lift now, or 0.
    int Advance(float dt, bool grabbing);
    // The user lifted or rested the balls: the next demo lift is 8 s away.
    void Restart() { Wait = Interval; }

  private:
    float Interval;
    float Wait = 0;
    int Next = 1;
};
