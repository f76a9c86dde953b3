// The settings dialog the main window reads while it is created: made here,
// never shown, full screen unticked (the other boxes ticked, as the dialog
// starts), and forgotten again after each test. The scene tests derive from it.
// They look at the full picture: the quality stays full however slowly the
// machine draws (a test that wants another level pins it).
#pragma once

#include "app/Pendix_Configuration.h"
#include "frame/FrameQuality.h"

#include <gtest/gtest.h>

struct TWindowedDialog : ::testing::Test {
    TConfigForm Dialog;
    void SetUp() override {
        Dialog.CheckBoxFullScreen.Checked = false;
        ConfigForm = &Dialog;
        FrameOptions = TFrameOptions{};
        FrameOptions.AutoQuality = false;
    }
    void TearDown() override {
        ConfigForm = nullptr;
        FrameOptions = TFrameOptions{};
    }
};
