# Shared helpers for every module of the project.
#
# palvo_warnings(target)       -Wall -Wextra (and friends) on our own code only.
# palvo_core_module(target)    a static library whose objects end up inside corelink.
# palvo_shared_library(target MAP file)   one of the two shared libraries, exporting what the map lists.
# palvo_add_test(name SOURCES ... LIBS ...)   a GoogleTest executable registered with ctest.

function(palvo_warnings target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Wnon-virtual-dtor>
    $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wshadow=local>
    $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra>)
endfunction()

# A module of the native core: a static, position-independent library that is
# linked whole into the shared library `corelink`.
function(palvo_core_module target)
  palvo_warnings(${target})
  set_property(GLOBAL APPEND PROPERTY PALVO_CORELINK_MODULES ${target})
endfunction()

# A module of the application: linked whole into the shared library `App`.
function(palvo_app_module target)
  palvo_warnings(${target})
  set_property(GLOBAL APPEND PROPERTY PALVO_APP_MODULES ${target})
endfunction()

# corelink and App: hidden visibility (set for the whole build) and a linker
# version script that keeps everything local except the names it lists. The
# version script is needed as well, since hidden visibility alone leaves the
# standard library's template instances exported.
function(palvo_shared_library target)
  cmake_parse_arguments(ARG "" "MAP" "" ${ARGN})
  set(map "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_MAP}")
  set_target_properties(${target} PROPERTIES
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS "${map}")
  target_link_options(${target} PRIVATE "LINKER:--version-script=${map}")
endfunction()

function(palvo_add_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  palvo_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} palvo_testsupport GTest::gtest GTest::gmock)
  if(ARG_QT)
    # Qt tests bring their own main (a QGuiApplication on the offscreen platform).
    target_link_libraries(${name} PRIVATE palvo_qmltestsupport)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    # One variable only: the discovered tests' ENVIRONMENT keeps the first item of a
    # list. Qt tests' main() picks the offscreen platform by itself.
    PROPERTIES ENVIRONMENT "PALVO_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
include(PalvoAppArea)

# palvo_add_demo_module(<target> REGISTER <qualified C++ function>)
# An area's demo handlers: <target> is linked into the demo service, and the
# function, of type void(palvo::app::mock::MockServer&, palvo::app::mock::MockDb&),
# is called when the service starts, in the order the areas are added. Adding an
# area's demo edits no central file.
function(palvo_add_demo_module target)
  cmake_parse_arguments(ARG "" "REGISTER" "" ${ARGN})
  if(NOT ARG_REGISTER MATCHES "^(::)?([A-Za-z_][A-Za-z0-9_]*::)*[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "palvo_add_demo_module(${target}): REGISTER takes a qualified function name, "
                        "not '${ARG_REGISTER}'")
  endif()
  get_property(registered GLOBAL PROPERTY PALVO_DEMO_REGISTRARS)
  if(ARG_REGISTER IN_LIST registered)
    message(FATAL_ERROR "palvo_add_demo_module(${target}): ${ARG_REGISTER} is registered twice")
  endif()
  set_property(GLOBAL APPEND PROPERTY PALVO_DEMO_MODULES ${target})
  set_property(GLOBAL APPEND PROPERTY PALVO_DEMO_REGISTRARS ${ARG_REGISTER})
endfunction()

# The C++ translation unit that calls every registered demo module's function:
# register_demo_modules(server, db), written to <out> (rewritten only when it changes).
function(palvo_write_demo_registrations out)
  get_property(registrars GLOBAL PROPERTY PALVO_DEMO_REGISTRARS)
  set(decls "")
  set(calls "")
  foreach(fn IN LISTS registrars)
    string(REGEX REPLACE "^::" "" fn "${fn}")
    string(REGEX MATCH "^(.*)::([^:]+)$" qualified "${fn}")
    if(qualified)
      set(ns "${CMAKE_MATCH_1}")
      set(name "${CMAKE_MATCH_2}")
      string(APPEND decls "namespace ${ns} {\nvoid ${name}(::palvo::app::mock::MockServer& server, ::palvo::app::mock::MockDb& db);\n}  // namespace ${ns}\n")
    else()
      string(APPEND decls "void ${fn}(::palvo::app::mock::MockServer& server, ::palvo::app::mock::MockDb& db);\n")
    endif()
    string(APPEND calls "  ::${fn}(server, db);\n")
  endforeach()
  file(CONFIGURE OUTPUT "${out}" CONTENT
"// Written by CMake from the areas' palvo_add_demo_module() calls. Do not edit.
#include \"palvo/app/mock/demo_modules.h\"

${decls}
namespace palvo::app::mock {

void register_demo_modules(MockServer& server, MockDb& db) {
${calls}  (void)server;
  (void)db;
}

}  // namespace palvo::app::mock
" @ONLY)
endfunction()

# palvo_add_api_schemas(SCHEMAS <files...> [PARTS <files...>])
# Registers service-area schemas (one file per area; PARTS are the files those
# list under `parts:`) from the folder that keeps them: the API module generates
# a client for each, and the facade gets one per area, once every folder is read.
function(palvo_add_api_schemas)
  cmake_parse_arguments(ARG "" "" "SCHEMAS;PARTS" ${ARGN})
  foreach(kind SCHEMAS PARTS)
    set(files)
    foreach(file IN LISTS ARG_${kind})
      get_filename_component(file "${file}" ABSOLUTE)
      list(APPEND files "${file}")
    endforeach()
    if(kind STREQUAL "SCHEMAS")
      set_property(GLOBAL APPEND PROPERTY PALVO_API_SCHEMAS ${files})
    else()
      set_property(GLOBAL APPEND PROPERTY PALVO_API_SCHEMA_PARTS ${files})
    endif()
  endforeach()
endfunction()
