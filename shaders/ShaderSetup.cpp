// The shader forms' start-up and their fallback to fixed function.
#include "shaders/ShaderSetup.h"

#include "textures/DDS.h"

#include <iostream>

// Dropping '\r' makes a CR LF pair yield one separator. "a\r\nb\n" becomes "a; b; " and, once the
// tail is cut, "a; b".
std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (c == '\r') {
            continue;
        }
        line += c == '\n' ? std::string("; ") : std::string(1, c);
    }
    while (line.size() >= 2 && line.compare(line.size() - 2, 2, "; ") == 0) {
        line.resize(line.size() - 2);
    }
    return line;
}

// Resets both members, so a second call does nothing. Deleting the texture needs the context
// current.
void ReleaseShaderForms(TShaderForms& forms) {
    forms.Manager.reset();
    if (forms.NoiseTexture) {
        glDeleteTextures(1, &forms.NoiseTexture);
        forms.NoiseTexture = 0;
    }
}

std::string CreateShaderForms(bool wanted, const std::string& missing, TShaderForms& forms) {
    if (!wanted || !missing.empty()) {
        return wanted ? missing : "";
    }
    try {
        forms.Manager = std::make_unique<TGLSLShaderManager>();
        AddShaderPrograms(*forms.Manager);
        forms.NoiseTexture = CreateNoiseTexture();
    } catch (const EShaderError& error) {
        std::cerr << "pendix: GLSL off: " << OneLine(error.what()) << std::endl;
        ReleaseShaderForms(forms);
        return "a program did not build";
    }
    return "";
}
