/*
 * Picks Qt Quick's renderer for the whole process. The environment and platform are checked first,
 * so a throwaway OpenGL context is made only when they leave the choice open; the renderer name it
 * reports then decides.
 */
#include "scene_backend.h"

#include "palvo/text.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>
#include <array>
#include <string>

namespace palvo::host {

bool is_software_gl_renderer(std::string_view renderer) {
  // Lower-cased because the search below is case-sensitive: "Software Rasterizer" becomes
  // "software rasterizer" and matches, while "virgl" matches nothing.
  const std::string lower = text::ascii_lower(renderer);
  static constexpr std::array<std::string_view, 4> kSoftware{"llvmpipe", "softpipe", "software rasterizer", "swrast"};
  return std::any_of(kSoftware.begin(), kSoftware.end(),
                     [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

namespace {

// The renderer's name of the desktop's OpenGL; empty when no context can be made.
std::string gl_renderer() {
  QOpenGLContext context;
  if (!context.create()) return {};
  QOffscreenSurface surface;
  // The surface takes the context's format, since makeCurrent can fail when the two are
  // incompatible.
  surface.setFormat(context.format());
  surface.create();
  if (!surface.isValid() || !context.makeCurrent(&surface)) return {};
  const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
  // Copied before the context goes, as OpenGL owns the characters; a null name becomes empty and
  // counts as no OpenGL.
  std::string renderer = name != nullptr ? name : "";
  context.doneCurrent();
  return renderer;
}

}  // namespace

SceneBackend choose_scene_backend() {
  if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
    return SceneBackend::kept;
  const QString platform = QGuiApplication::platformName();
  // The prefix also accepts variants such as "wayland-egl".
  if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland"))) return SceneBackend::kept;
  const std::string renderer = gl_renderer();
  // No OpenGL at all: the software renderer is the one that can draw.
  if (!renderer.empty() && !is_software_gl_renderer(renderer)) return SceneBackend::kept;
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  return SceneBackend::software;
}

}  // namespace palvo::host
