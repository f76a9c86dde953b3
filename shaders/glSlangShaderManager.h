// GLSL programs built through GL_ARB_shader_objects and handed out by name.
// TGLSLShader is one linked program; TGLSLShaderManager the named list of them,
// with an in-memory log of compiler and linker messages that nothing shows.
// Everything here needs the rendering context current. Program objects are not
// deleted by the destructors: they end with the rendering context.
// GL state: Enable / DisableShader change the current program object; building a
// program leaves the current program unchanged.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

using TStringList = std::vector<std::string>;

// A program that failed to compile or link, or a name that was never added.
class EShaderError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class TGLSLShader {
  public:
    GLhandleARB ProgramObject = 0;
    TStringList* Log = nullptr; // the manager's log; not owned

    // Creates, compiles and links the program from two lists of source lines,
    // appending every non-empty info log to Log under its step's heading.
    // Raises EShaderError carrying the driver's log when a stage does not
    // compile or the program does not link; the program object is then deleted.
    void LoadAndLink(const TStringList& VertexSource, const TStringList& FragmentSource);
    void Enable() const;
};

class TGLSLShaderManager {
  public:
    std::unordered_map<std::string, int> Names; // upper-cased name -> index of Shaders
    std::vector<std::unique_ptr<TGLSLShader>> Shaders;
    TStringList Log;

    // Builds a program and registers it under Name. A program that fails to
    // build raises EShaderError naming it, and nothing is registered.
    void AddShader(const std::string& Name, const TStringList& VertexSource,
                   const TStringList& FragmentSource);
    // The program registered under Name (letter case ignored); raises
    // EShaderError "TGLSLShaderManager->GetShader->Shader <Name> not present!".
    TGLSLShader& GetShader(const std::string& Name) const;
    // Back to fixed-function drawing (program object 0).
    void DisableShader() const;
};

// Replaces Lines with the text of the embedded resource (Name, Type), split at
// CR LF, LF or CR. A missing resource raises EResourceNotFound naming it.
void LoadShaderSource(const std::string& Name, const std::string& Type, TStringList& Lines);

// Adds the program's three programs, in this order, from the embedded "GLSL"
// sources: "water" (WATER_VERT, WATER_FRAG), "water_shadow" (WATER_VERT,
// WATER_FRAG_SHADOW), "cubemap" (CUBEMAP_VERT, CUBEMAP_SHEEN_FRAG).
void AddShaderPrograms(TGLSLShaderManager& Manager);
