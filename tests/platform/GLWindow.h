// A shown 320 x 240 window with its rendering context current, made by the
// platform layer itself, for the platform's GL tests.
#pragma once

#include "platform/Window.h"

#include <gtest/gtest.h>

struct GLWindow : ::testing::Test {
    TWindowHandle Window = nullptr;
    TGLContextHandle Context = nullptr;
    void SetUp() override {
        TWindowParams params;
        params.Caption = "platform test";
        params.Left = 10;
        params.Top = 20;
        params.ClientWidth = 320;
        params.ClientHeight = 240;
        Window = CreatePlatformWindow(params);
        Context = CreateRenderingContext(Window);
        ActivateRenderingContext(Window, Context);
    }
    void TearDown() override {
        DeactivateRenderingContext(Window);
        DeleteRenderingContext(Context);
        DestroyPlatformWindow(Window);
    }
};
