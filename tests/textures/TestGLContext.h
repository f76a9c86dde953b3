// A hidden SDL window with a current GL compatibility context for the GL tests of this
// folder (the real driver under Xvfb). Header without SDL so tests need not include it.
#pragma once

#include <string>

class TTestGLContext {
  public:
    TTestGLContext();
    ~TTestGLContext();
    TTestGLContext(const TTestGLContext&) = delete;
    TTestGLContext& operator=(const TTestGLContext&) = delete;
    // Empty when the context is current; otherwise why it could not be made.
    const std::string& Error() const { return ErrorText; }

  private:
    void* Window = nullptr;
    void* Context = nullptr;
    std::string ErrorText;
};
