// The start-up of the shader forms: the three GLSL programs and the water's
// noise volume, made when the user wants them and the driver has what they
// need, and their fallback: a program that does not build is reported on one
// stderr line and everything is let go, so the frame draws the fixed-function
// forms. Needs the rendering context current.
#pragma once

#include "shaders/glSlangShaderManager.h"

#include <epoxy/gl.h>

#include <memory>
#include <string>

// What the shader forms run on: the manager with the three programs and the
// noise volume; both empty (0) while the forms are off.
struct TShaderForms {
    std::unique_ptr<TGLSLShaderManager> Manager;
    GLuint NoiseTexture = 0;
};

// Builds the forms when wanted and nothing is missing (missing: why the driver
// cannot run them, "" when it can). Returns why they are off against the
// user's choice ("" when they run or were not wanted): the driver's reason,
// or "a program did not build". Leaves the current program unchanged and the
// noise volume bound on the active unit.
std::string CreateShaderForms(bool wanted, const std::string& missing, TShaderForms& forms);
// Lets the programs and the noise volume go (the texture is deleted).
void ReleaseShaderForms(TShaderForms& forms);
// A driver's log on one line: its line breaks become "; ".
std::string OneLine(const std::string& text);
