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
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PALVO_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
include(PalvoAppArea)
