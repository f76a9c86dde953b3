// Reading the cradle's energy and momentum through the engine interface, for
// the physics panel's plot: each ball's kinetic energy, the whole row's total
// energy (kinetic, plus potential above the rest poses the cradle recorded) and
// its momentum along the row (x). Balls and ropes both count in the totals.
#pragma once

#include <vector>

struct TCradle;

struct TCradleReading {
    std::vector<float> BallKinetic; // per ball, creation order
    float TotalEnergy = 0;
    float Momentum = 0;
};

// Fills `reading`, reusing its storage.
void ReadCradle(const TCradle& cradle, TCradleReading& reading);
