#pragma once
// Makes the application's QML modules importable in an engine: registers the
// C++ types of every module (explicitly: the modules are static libraries
// without plugins) and puts the modules' resource root on the import path.
// Boot calls it before the first QML file is loaded. The bundled fonts are
// registered by the theme when a page first uses it, off the first frame's path.

class QQmlEngine;

namespace palvo::app {

void install_qml_modules(QQmlEngine& engine);

// Registers the C++ types of every QML module of the program (generated from
// the modules' CMake calls).
void register_area_qml_modules();

}  // namespace palvo::app
