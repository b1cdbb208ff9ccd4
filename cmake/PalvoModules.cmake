# Shared helpers for every module of the project.
#
# palvo_warnings(target)       -Wall -Wextra (and friends) on our own code only.
# palvo_core_module(target)    a static library whose objects end up inside corelink.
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

# Subdirectories that hold a CMakeLists.txt, in name order. Modules arrive with
# their first code, so parents add whatever is present instead of a fixed list.
function(palvo_add_present_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    # PALVO_SKIP_DIRS (folder names) leaves modules out of a local build, e.g.
    # while one of them is half-written.
    if(child IN_LIST PALVO_SKIP_DIRS)
      continue()
    endif()
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory(${child})
    endif()
  endforeach()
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
