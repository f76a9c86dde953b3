// The shape every refusal of a command line tool must have: status 1, nothing on
// standard output, and one line on standard error naming the file and the reason.
#pragma once

#include "tests/helpers/RunCommand.h"

#include <gtest/gtest.h>

#include <algorithm>

inline void ExpectRefusal(const TCommandRun& run, const std::string& file,
                          const std::string& reason) {
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    EXPECT_NE(run.Err.find(file), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find(reason), std::string::npos) << run.Err;
}
