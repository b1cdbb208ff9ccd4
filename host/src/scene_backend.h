#pragma once

#include <string_view>

namespace palvo::host {

// Whether an OpenGL renderer's name (GL_RENDERER) is one of Mesa's software
// rasterisers: llvmpipe, softpipe or the classic swrast ("Software Rasterizer").
bool is_software_gl_renderer(std::string_view renderer);

enum class SceneBackend {
  kept,      // Qt Quick draws with what it would pick itself (or what the user set)
  software,  // Qt Quick's own software renderer
};

// Called once, after the application object and before the first window.
// On a desktop whose OpenGL draws in software (no graphics card, a remote
// desktop, a virtual display) or has none, Qt Quick is set to its own software
// renderer. Through OpenGL every frame repaints the whole window, so the
// brand mark's few steps a second cost a quarter of a core on such a machine;
// the software renderer repaints only the rectangles that changed. A backend
// the user chose (QT_QUICK_BACKEND, QSG_RHI_BACKEND) and the platforms without
// a desktop (offscreen, minimal) are left alone.
SceneBackend choose_scene_backend();

}  // namespace palvo::host
