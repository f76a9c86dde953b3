// GoogleTest checks shared by the model reader tests: vectors component by
// component, and a read that must be refused with a message holding a given text.
#pragma once

#include "models/gl3ds.h"

#include <gtest/gtest.h>

#include <string>

// Equal within 4 ulps, or within tolerance when it is above 0.
inline void ExpectVec(const TVector3f& v, float x, float y, float z, float tolerance = 0) {
    if (tolerance > 0) {
        EXPECT_NEAR(v.x, x, tolerance);
        EXPECT_NEAR(v.y, y, tolerance);
        EXPECT_NEAR(v.z, z, tolerance);
        return;
    }
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

// read() must throw TModelError with expected in its message.
template <typename TRead> void ExpectRefusal(TRead read, const std::string& expected) {
    try {
        read();
        ADD_FAILURE() << "was not refused";
    } catch (const TModelError& e) {
        EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
}
