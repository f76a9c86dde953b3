// GoogleTest checks shared by the model reader tests: vectors component by
// component, a read that must be refused with a message holding a given text, and
// reading every prefix of a file.
#pragma once

#include "models/gl3ds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// Reads every prefix of bytes (the file cut anywhere) with read, which returns the
// model: each must load with every index inside its mesh, or be refused with
// TModelError; anything else escapes and fails the test (the sanitizer build also
// sees every read outside the bytes). Returns how many prefixes loaded.
template <typename TRead> int ReadEveryPrefix(const std::vector<std::uint8_t>& bytes, TRead read) {
    int loaded = 0;
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        const std::vector<std::uint8_t> prefix(bytes.begin(),
                                               bytes.begin() + static_cast<std::ptrdiff_t>(n));
        try {
            const std::unique_ptr<TAll3dsMesh> model = read(prefix);
            ++loaded;
            for (const auto& mesh : model->Meshes)
                for (std::uint16_t i : mesh->Indices)
                    EXPECT_LT(i, mesh->VertexCount) << "prefix " << n;
        } catch (const TModelError&) {
        }
    }
    return loaded;
}
