// Reading the cradle's energy and momentum through the engine interface, for
// the physics panel's plot: each ball's kinetic energy, the whole row's total
// energy (kinetic, plus potential above the rest poses the cradle recorded) and
// its momentum along the row (x). Balls and ropes both count in the totals.
// Also whether the cradle has come to rest.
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

// Whether every ball and rope moves slower than `speed`: its velocity in units
// a second and its turning in radians a second.
bool CradleSlowerThan(const TCradle& cradle, float speed);
