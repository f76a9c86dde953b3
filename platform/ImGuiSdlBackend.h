// The Dear ImGui SDL back end's header. Its name changed between the ImGui
// versions Debian ships (imgui_impl_sdl.h, then imgui_impl_sdl2.h); the build
// looks for the file and says which one is there (platform/CMakeLists.txt).
#pragma once

#if PENDIX_IMGUI_SDL2_HEADER
#include <backends/imgui_impl_sdl2.h>
#else
#include <backends/imgui_impl_sdl.h>
#endif
