# palvo_add_app_area: one feature area of the application (or a shared part of
# it such as the design system and the kit) as a static library linked whole
# into App, with its QML module and its tests.
#
#   palvo_add_app_area(NAME palvo_dashboard_kit
#     QML_URI Palvo.Kit                  # optional: no URI, no QML module
#     SOURCES src/a.cpp src/a.h ...      # headers with QML_ELEMENT types belong here
#     QML_FILES src/qml/DashButton.qml ...
#     RESOURCES assets/...               # files reachable under qrc:/qt/qml/<uri path>/
#     DEPENDS palvo_design_system ...    # linked publicly
#     TESTS tests/a_test.cpp ...         # GoogleTest with a QApplication main
#     TEST_LIBS ...
#     QMLLINT_PENDING unqualified ...   # qmllint kinds not yet clean: shown, not failing
#     MODULE palvo::app::menu::area_module)  # optional: a feature area's module function
#
# A feature area names its module function (returning palvo::app::AreaModule):
# boot walks every area's module from the list palvo_generate_app_lists()
# writes, so a new area is its folder and its add_subdirectory() line.
#
# The QML modules of the DEPENDS that are QML modules themselves are declared
# as this module's QML dependencies. Each QML module gets a test that runs
# qmllint over its files (<NAME>_qmllint).
#
# The QML module is built without a plugin: its C++ types are registered by
# the generated qml_register_types_<uri>() function, which the helper wraps in
# palvo::qml::register_<NAME>() (header <palvo/qml_register/<NAME>.h>). App's
# boot and the tests call it explicitly, so nothing depends on a static
# initialiser surviving the link. The QML files and resources live under
# qrc:/qt/qml/<uri as path>/, which is on the engine's import path.
function(palvo_add_app_area)
  cmake_parse_arguments(ARG "" "NAME;QML_URI;MODULE" "SOURCES;QML_FILES;RESOURCES;DEPENDS;TESTS;TEST_LIBS;QMLLINT_PENDING"
                        ${ARGN})
  if(NOT ARG_NAME)
    message(FATAL_ERROR "palvo_add_app_area: NAME is required")
  endif()
  add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  set_target_properties(${ARG_NAME} PROPERTIES AUTOMOC ON)
  target_include_directories(${ARG_NAME} PUBLIC
    "$<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>"
    "${CMAKE_CURRENT_BINARY_DIR}/palvo_qml_register"
    PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src")
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPENDS} Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick)
  # The generated type registrations include QML-registered headers by their
  # file name alone.
  foreach(source IN LISTS ARG_SOURCES)
    if(source MATCHES "\\.h$")
      get_filename_component(header_dir "${CMAKE_CURRENT_SOURCE_DIR}/${source}" DIRECTORY)
      target_include_directories(${ARG_NAME} PRIVATE "${header_dir}")
    endif()
  endforeach()

  if(ARG_QML_URI)
    # QML files sit at the module's root whatever their folder in the source tree.
    foreach(qml_file IN LISTS ARG_QML_FILES)
      get_filename_component(qml_name "${qml_file}" NAME)
      set_source_files_properties(${qml_file} PROPERTIES QT_RESOURCE_ALIAS "${qml_name}")
    endforeach()
    string(REPLACE "." "_" uri_symbol "${ARG_QML_URI}")
    string(REPLACE "." "/" uri_path "${ARG_QML_URI}")
    # The QML modules of the areas this one depends on are its QML imports:
    # declared, and found under the build's QML folder, so that the QML
    # compiler knows their types and compiles the functions that use them.
    # QtQuick holds the bases of our C++ items and the value types (color, font).
    set(qml_dependencies QtQuick)
    foreach(dependency IN LISTS ARG_DEPENDS)
      if(TARGET ${dependency})
        get_target_property(dependency_uri ${dependency} PALVO_QML_URI)
        if(dependency_uri)
          list(APPEND qml_dependencies "${dependency_uri}")
        endif()
      endif()
    endforeach()
    set(cachegen)
    if(NOT PALVO_QML_CACHEGEN)
      set(cachegen NO_CACHEGEN)
    endif()
    qt_add_qml_module(${ARG_NAME}
      URI ${ARG_QML_URI}
      VERSION 1.0
      NO_PLUGIN
      ${cachegen}
      RESOURCE_PREFIX /qt/qml
      OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/qml/${uri_path}"
      IMPORT_PATH "${PROJECT_BINARY_DIR}/qml"
      DEPENDENCIES ${qml_dependencies}
      QML_FILES ${ARG_QML_FILES}
      RESOURCES ${ARG_RESOURCES})
    set_target_properties(${ARG_NAME} PROPERTIES PALVO_QML_URI "${ARG_QML_URI}")
    # qmllint over the module's QML files, as a test: any warning fails it,
    # except those of the kinds the module still lists as pending, which are
    # shown without failing.
    if(BUILD_TESTING AND ARG_QML_FILES)
      set(pending_levels "")
      foreach(kind IN LISTS ARG_QMLLINT_PENDING)
        list(APPEND pending_levels "--${kind}" info)
      endforeach()
      add_test(NAME ${ARG_NAME}_qmllint
        COMMAND "$<TARGET_FILE:Qt6::qmllint>" --bare ${pending_levels}
                -I "${PROJECT_BINARY_DIR}/qml" -I "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_QML}"
                "--resource;$<JOIN:$<TARGET_PROPERTY:${ARG_NAME},_qt_generated_qrc_files>,;--resource;>"
                "$<TARGET_PROPERTY:${ARG_NAME},QT_QML_LINT_FILES>"
        COMMAND_EXPAND_LISTS
        WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    _palvo_move_compiled_qml(${ARG_NAME})
    set(register_dir "${CMAKE_CURRENT_BINARY_DIR}/palvo_qml_register/palvo/qml_register")
    file(MAKE_DIRECTORY "${register_dir}")
    file(CONFIGURE OUTPUT "${register_dir}/${ARG_NAME}.h" CONTENT
"#pragma once
// Generated by palvo_add_app_area: registers the QML module ${ARG_QML_URI}.
namespace palvo::qml {
void register_${ARG_NAME}();
}  // namespace palvo::qml
")
    file(CONFIGURE OUTPUT "${register_dir}/${ARG_NAME}.cpp" CONTENT
"// Generated by palvo_add_app_area.
#include \"palvo/qml_register/${ARG_NAME}.h\"

void qml_register_types_${uri_symbol}();

namespace palvo::qml {
void register_${ARG_NAME}() {
  static bool done = false;
  if (done) return;
  done = true;
  qml_register_types_${uri_symbol}();
}
}  // namespace palvo::qml
")
    target_sources(${ARG_NAME} PRIVATE "${register_dir}/${ARG_NAME}.cpp")
  endif()
  # Warnings for the whole target (options on single sources would keep them
  # out of the unity build); the compiled QML builds apart, without ours.
  palvo_warnings(${ARG_NAME})
  palvo_fast_build(${ARG_NAME} KIND library)
  set_property(GLOBAL APPEND PROPERTY PALVO_APP_MODULES ${ARG_NAME})
  if(ARG_QML_URI)
    set_property(GLOBAL APPEND PROPERTY PALVO_QML_AREAS ${ARG_NAME})
  endif()
  if(ARG_MODULE)
    # A feature area's units all read the screen scaffold, the services and
    # the API: they start from the precompiled header that holds those too.
    set_property(TARGET ${ARG_NAME} PROPERTY PALVO_AREA_HEADERS ON)
    set_property(GLOBAL APPEND PROPERTY PALVO_AREA_TARGETS ${ARG_NAME})
    set_property(GLOBAL APPEND PROPERTY PALVO_AREA_FUNCTIONS "${ARG_MODULE}")
  endif()

  if(ARG_TESTS)
    # An area's cases run in one process, hundreds of them: on two cores the
    # largest take most of the 300 seconds a single test is given, so they
    # have the dialog walks' time.
    palvo_add_test(${ARG_NAME}_test QT TIMEOUT 900 SOURCES ${ARG_TESTS} LIBS ${ARG_NAME} ${ARG_TEST_LIBS} Qt6::Test)
    if(TARGET ${ARG_NAME}_test)
      if(ARG_MODULE)
        set_property(TARGET ${ARG_NAME}_test PROPERTY PALVO_AREA_HEADERS ON)
      endif()
      # An area's tests see its private headers.
      target_include_directories(${ARG_NAME}_test PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src")
      # The module's type description (the actions guard reads which view-models it registers).
      if(ARG_QML_URI)
        target_compile_definitions(${ARG_NAME}_test PRIVATE
          PALVO_AREA_QMLTYPES="${PROJECT_BINARY_DIR}/qml/${uri_path}/${ARG_NAME}.qmltypes"
          PALVO_QML_DIR="${PROJECT_BINARY_DIR}/qml")
      endif()
    endif()
  endif()
endfunction()

# palvo_generate_app_lists(<target>): the lists boot walks, made from every
# palvo_add_app_area() call so far (call it after the areas' folders): the QML
# modules to register and the feature areas' module functions. <target> gets
# the generated sources and links every area.
function(palvo_generate_app_lists target)
  get_property(qml_areas GLOBAL PROPERTY PALVO_QML_AREAS)
  get_property(area_targets GLOBAL PROPERTY PALVO_AREA_TARGETS)
  get_property(area_functions GLOBAL PROPERTY PALVO_AREA_FUNCTIONS)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/palvo_app_lists")
  set(includes "")
  set(calls "")
  foreach(area IN LISTS qml_areas)
    string(APPEND includes "#include \"palvo/qml_register/${area}.h\"\n")
    string(APPEND calls "  palvo::qml::register_${area}();\n")
  endforeach()
  set(declarations "")
  set(modules "")
  foreach(fn IN LISTS area_functions)
    if(NOT fn MATCHES "^(.+)::([A-Za-z_][A-Za-z0-9_]*)$")
      message(FATAL_ERROR "palvo_add_app_area: MODULE must be a qualified function name, not '${fn}'")
    endif()
    string(APPEND declarations "namespace ${CMAKE_MATCH_1} {\npalvo::app::AreaModule ${CMAKE_MATCH_2}();\n}\n")
    string(APPEND modules "      ${fn}(),\n")
  endforeach()
  file(CONFIGURE OUTPUT "${dir}/palvo_app_lists.cpp" CONTENT
"// Generated by palvo_generate_app_lists() from the areas' CMake calls.
#include \"palvo/app/scaffold/area_module.h\"
${includes}
${declarations}
namespace palvo::app {

void register_area_qml_modules() {
${calls}}

std::vector<AreaModule> area_modules() {
  return {
${modules}  };
}

}  // namespace palvo::app
")
  target_sources(${target} PRIVATE "${dir}/palvo_app_lists.cpp")
  target_link_libraries(${target} PUBLIC ${qml_areas} ${area_targets})
endfunction()

# The QML compiler's C++ (one file per QML file) is not ours to keep free of
# warnings, yet it is a large share of the build: it moves from the area's
# library to the object library beside it that already holds its loader (and
# reaches App and the tests with it), where it builds as a unity without our
# warnings and from the shared Qt header.
function(_palvo_move_compiled_qml target)
  if(NOT TARGET ${target}_qmlcache)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(kept "")
  set(compiled "")
  foreach(source IN LISTS sources)
    if(source MATCHES "/\\.rcc/qmlcache/${target}_.*\\.cpp$" AND NOT source MATCHES "_qmlcache_loader\\.cpp$")
      list(APPEND compiled "${source}")
    else()
      list(APPEND kept "${source}")
    endif()
  endforeach()
  if(NOT compiled)
    return()
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept})
  target_sources(${target}_qmlcache PRIVATE ${compiled})
  target_compile_options(${target}_qmlcache PRIVATE -w)
  # Qt links it to Qt Quick through its area; said here too, so it takes the
  # precompiled Qt header.
  target_link_libraries(${target}_qmlcache PRIVATE Qt6::Quick)
  palvo_fast_build(${target}_qmlcache KIND library)
endfunction()
