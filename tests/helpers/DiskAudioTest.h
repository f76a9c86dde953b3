// A test fixture that sends the audio output to SDL's disk driver: what the
// device plays is written, in real time, to a file of this test process, which
// goes away with the test. Header only; for GoogleTest tests.
#pragma once

#include "platform/Audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

struct DiskAudioTest : ::testing::Test {
    std::filesystem::path File =
        std::filesystem::temp_directory_path() / ("pendix-audio-" + std::to_string(::getpid()));
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", File.c_str(), 1);
    }
    void TearDown() override {
        CloseAudioOutput();
        std::filesystem::remove(File);
    }
};
