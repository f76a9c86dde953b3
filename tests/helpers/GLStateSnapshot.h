// A wide look at the current GL context's state, for tests that check a pass
// leaves it as it found it: programs, bindings, enables and texture state of
// the first four texture units, matrices and stack depths, client arrays,
// blend, depth, stencil, colour and pixel-store state. Taking it changes
// nothing (the active texture units are put back).
#pragma once

#include <string>
#include <vector>

struct TGLStateValue {
    std::string Name;
    double Value;
};

std::vector<TGLStateValue> GLStateSnapshot();
// The entries that differ, one "name: before -> after" line each; empty when equal.
std::string GLStateDifferences(const std::vector<TGLStateValue>& before,
                               const std::vector<TGLStateValue>& after);
