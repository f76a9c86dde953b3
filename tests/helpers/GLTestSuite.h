// A GoogleTest fixture whose tests share one hidden GL context (TTestGLContext) per
// test suite; every test stops at once when the context could not be made.
#pragma once

#include "tests/helpers/TestGLContext.h"

#include <gtest/gtest.h>

class TGLTestSuite : public testing::Test {
  protected:
    static void SetUpTestSuite() { Context = new TTestGLContext; }
    static void TearDownTestSuite() {
        delete Context;
        Context = nullptr;
    }
    void SetUp() override { ASSERT_EQ(Context->Error(), ""); }
    static inline TTestGLContext* Context = nullptr;
};
