// Clocks: the 32-bit millisecond tick count (it wraps after about 49.7 days,
// so differences must be taken as unsigned 32-bit values) and the
// high-resolution counter with its frequency.
#pragma once

#include <cstdint>

uint32_t GetTickCount32();
uint64_t QueryPerformanceCounter();
uint64_t QueryPerformanceFrequency();
