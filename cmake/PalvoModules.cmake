# Shared helpers for every module of the project.
#
# palvo_choose_linker()        the fastest linker there is (PALVO_LINKER).
# palvo_warnings(target)       -Wall -Wextra (and friends) on our own code only.
# palvo_core_module(target)    a static library whose objects end up inside corelink.
# palvo_shared_library(target MAP file)   one of the two shared libraries, exporting what the map lists.
# palvo_add_test(name SOURCES ... LIBS ...)   a GoogleTest executable registered with ctest.
# palvo_fast_build(target KIND library|test)   unity build and shared precompiled headers;
#                              every helper here and palvo_add_app_area call it.
# palvo_optimize_demo(target)  code the demo service runs (see PALVO_OPTIMIZE_DEMO).

# A fresh machine builds everything, so compile time is what a new user and CI
# wait for. Each target compiles its sources a batch per unit (the headers of a
# batch are read once), and every translation unit starts from one of four
# precompiled headers, shared by all targets of a kind, holding the standard
# library, GoogleTest or Qt: those are read once per build instead of once per
# file.
option(PALVO_UNITY_BUILD "Compile each target's sources in a few combined units" ON)
# The fixed Cairo time of day at which the programs whose demo follows the
# hour run a second time (palvo_add_test SECOND_HOUR): midday, when the morning
# shift is in, the tills are open and the evening has not begun.
set(PALVO_SECOND_HOUR "12:00" CACHE STRING "HH:MM on Cairo's wall clock of the end-to-end programs' second run")
option(PALVO_TESTS_PER_CASE "Register every GoogleTest case with ctest (a process each) instead of one test a program" OFF)
option(PALVO_PRECOMPILED_HEADERS "Start every unit from a shared precompiled header" ON)
# Off: the QML modules ship their QML as it is, compiled when the program
# loads it (the same QML runs); the test preset (ci), and so the test command,
# scripts/run and CI, turn it off, as it adds much to a cold build and the
# tests load the same QML.
option(PALVO_QML_CACHEGEN "Compile the QML modules ahead of time" ON)
set(PALVO_UNITY_BATCH_SIZE 12 CACHE STRING "Sources per combined unit")
# Much of the test programs' processor time goes to the demo service: its
# server, its seeds, the JSON it builds and the handlers that sum the seeded
# sales on every read (the orders and tills, the reports), which unoptimised
# code runs four to five times slower. The test preset turns this on: a build
# whose flags leave its code unoptimised then still compiles the libraries
# marked with palvo_optimize_demo optimised (they compile about four times
# slower, which the tests more than win back). The other areas' demo
# handlers answer a few reads a test and their seeds take milliseconds, so
# they compile as the rest of the build. The code is the same either way,
# assertions included.
option(PALVO_OPTIMIZE_DEMO "In an unoptimised build, compile the demo service and the JSON library optimised" OFF)
set(PALVO_DEMO_OPTIMIZATION -O2 CACHE STRING "What PALVO_OPTIMIZE_DEMO compiles those libraries with")

# The linker. A cold build links a few hundred programs and libraries, which
# the GNU linker takes most of a second each for; mold or lld do the same work
# in a fraction of that. "auto" takes the first of mold and lld that the
# compiler can drive and falls back to the compiler's own linker otherwise.
set(PALVO_LINKER auto CACHE STRING "Linker: auto, mold, lld or default (the compiler's own)")
set_property(CACHE PALVO_LINKER PROPERTY STRINGS auto mold lld default)

function(palvo_choose_linker)
  if(PALVO_LINKER STREQUAL "default")
    return()
  elseif(PALVO_LINKER STREQUAL "auto")
    set(candidates mold lld)
  elseif(PALVO_LINKER MATCHES "^(mold|lld)$")
    set(candidates ${PALVO_LINKER})
  else()
    message(FATAL_ERROR "PALVO_LINKER is '${PALVO_LINKER}': expected auto, mold, lld or default")
  endif()
  include(CheckLinkerFlag)
  foreach(linker IN LISTS candidates)
    check_linker_flag(CXX "-fuse-ld=${linker}" PALVO_HAVE_LINKER_${linker})
    if(PALVO_HAVE_LINKER_${linker})
      message(STATUS "Linking with ${linker}")
      add_link_options("-fuse-ld=${linker}")
      return()
    endif()
  endforeach()
  if(NOT PALVO_LINKER STREQUAL "auto")
    message(FATAL_ERROR "PALVO_LINKER=${PALVO_LINKER}, but the compiler cannot link with it")
  endif()
  message(STATUS "Linking with the compiler's own linker (neither mold nor lld is there)")
endfunction()

function(palvo_warnings target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Wnon-virtual-dtor>
    $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wshadow=local>
    # Clang 14 takes Qt's `emit` (a macro of nothing) after a one-line else
    # for a statement indented as if under it; GCC still reports the real case.
    $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:Clang>>:-Wno-misleading-indentation>
    # GCC 12's optimiser reports the standard library's own string copies and
    # optionals it inlined into our code as overflows and uninitialised reads
    # (GCC bugs 105329, 105651, 80635); unoptimised builds keep the warnings.
    $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>,$<CONFIG:Release>>:-Wno-restrict -Wno-stringop-overflow -Wno-array-bounds -Wno-maybe-uninitialized>
    $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra>)
endfunction()

# The optimised program allocates through mimalloc: measured in swapped pairs
# its pages and tabs drew 18 and 21% sooner, its memory still flat across
# walks. It takes over malloc by being among the needed libraries, ahead of
# the C library. The test and sanitizer builds keep the C library's; so does
# any build that is not the optimised one.
function(palvo_program_allocator target)
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    find_library(PALVO_MIMALLOC_LIBRARY NAMES mimalloc REQUIRED)
    target_link_libraries(${target} PRIVATE ${PALVO_MIMALLOC_LIBRARY})
  endif()
endfunction()

# A module of the native core: a static, position-independent library that is
# linked whole into the shared library `corelink`.
function(palvo_core_module target)
  palvo_warnings(${target})
  palvo_fast_build(${target} KIND library)
  # clang checks the lock annotations as it compiles the module, at no cost
  # to the build; scripts/thread-safety-check then passes over what the build
  # compiled so and checks the rest.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Wthread-safety -Werror=thread-safety)
  endif()
  set_property(GLOBAL APPEND PROPERTY PALVO_CORELINK_MODULES ${target})
endfunction()

# A module of the application: linked whole into the shared library `App`.
function(palvo_app_module target)
  palvo_warnings(${target})
  palvo_fast_build(${target} KIND library)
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
  # TIMEOUT: seconds a case may run, for a walk longer than the test command's
  # default (scripts/test gives every other test 300). FIXTURE: a CTest fixture
  # every case needs set up first. COST: where ctest starts it on a fresh build
  # (see below), for a long test that is no Qt program.
  # SECOND_HOUR (Qt end-to-end programs whose demo follows the hour): each case
  # runs once more at PALVO_SECOND_HOUR on Cairo's wall clock (the program's own clock moved),
  # as "<case>.at_second_hour", so a case that holds only at some hours fails
  # every day.
  cmake_parse_arguments(ARG "QT;SECOND_HOUR" "TIMEOUT;FIXTURE;COST" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  palvo_warnings(${name})
  # GoogleTest's EXPECT and ASSERT open with an if of their own, which GCC
  # takes for an ambiguous else under an unbraced if of the test's.
  target_compile_options(${name} PRIVATE $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-dangling-else>)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} palvo_testsupport GTest::gtest GTest::gmock)
  if(ARG_QT)
    # Qt tests bring their own main (a QGuiApplication on the offscreen platform).
    target_link_libraries(${name} PRIVATE palvo_qmltestsupport)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  palvo_fast_build(${name} KIND test)
  # End-to-end programs boot the whole application once per case, which the
  # application's process-wide parts (the native bridge) allow once: a process each.
  # A fresh build has no record of how long each test took, so ctest would run
  # them in the order they were added and leave the long walks for the end:
  # the programs that run the application start first, the whole-program walks
  # before them (ctest starts the highest cost first, until it has timings).
  set(cost 0)
  if(name MATCHES "_e2e_test$")
    set(cost 100)
  elseif(ARG_QT)
    set(cost 50)
  endif()
  if(DEFINED ARG_COST)
    set(cost ${ARG_COST})
  endif()
  if(NOT PALVO_TESTS_PER_CASE AND NOT name MATCHES "_e2e_test$")
    # One process for the whole program: a process per case starts Qt and the
    # QML engine again for each, which costs several times the tests' own work.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "PALVO_SOURCE_DIR=${PROJECT_SOURCE_DIR}" COST ${cost})
    if(ARG_TIMEOUT)
      set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    endif()
    return()
  endif()
  set(timeout_property)
  if(ARG_TIMEOUT)
    set(timeout_property TIMEOUT ${ARG_TIMEOUT})
  endif()
  if(ARG_FIXTURE)
    list(APPEND timeout_property FIXTURES_REQUIRED ${ARG_FIXTURE})
  endif()
  # Listing a binary's tests runs it, so it waits until ctest runs: the build
  # only compiles and links.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    # One variable only: the discovered tests' ENVIRONMENT keeps the first item of a
    # list. Qt tests' main() picks the offscreen platform by itself.
    PROPERTIES ENVIRONMENT "PALVO_SOURCE_DIR=${PROJECT_SOURCE_DIR}" COST ${cost} ${timeout_property})
  if(ARG_SECOND_HOUR)
    if(NOT ARG_QT OR NOT name MATCHES "_e2e_test$")
      message(FATAL_ERROR "palvo_add_test(${name}): SECOND_HOUR is for the Qt end-to-end programs")
    endif()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      TEST_SUFFIX ".at_second_hour"
      EXTRA_ARGS "--palvo-cairo-time=${PALVO_SECOND_HOUR}"
      PROPERTIES ENVIRONMENT "PALVO_SOURCE_DIR=${PROJECT_SOURCE_DIR}" COST ${cost} ${timeout_property})
  endif()
endfunction()
include(PalvoAppArea)

# palvo_add_demo_module(<target> REGISTER <qualified C++ function> [AFTER <registered function>])
# An area's demo handlers: <target> is linked into the demo service (optimised
# in a test build only when the area marks it, see PALVO_OPTIMIZE_DEMO), and the
# function, of type void(palvo::app::mock::MockServer&, palvo::app::mock::MockDb&),
# is called when the service starts, in the order the areas are added. With
# AFTER it is called right after the named function (behind those already
# placed to follow that one directly), wherever its area is added: the later
# registration keeps a route both can answer, and a seed loaded first is the one
# kept, so some demos must come after another area's. Adding an area's demo
# edits no central file.
function(palvo_add_demo_module target)
  cmake_parse_arguments(ARG "" "REGISTER;AFTER" "" ${ARGN})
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
  if(ARG_AFTER)
    set_property(GLOBAL APPEND PROPERTY PALVO_DEMO_ANCHORS ${ARG_AFTER})
  else()
    set_property(GLOBAL APPEND PROPERTY PALVO_DEMO_ANCHORS "-")
  endif()
endfunction()

# The registrars in calling order: those without AFTER in the order they were
# added, each AFTER one behind its anchor and the anchor's direct followers.
function(_palvo_demo_call_order out)
  get_property(registrars GLOBAL PROPERTY PALVO_DEMO_REGISTRARS)
  get_property(anchors GLOBAL PROPERTY PALVO_DEMO_ANCHORS)
  set(ordered "")
  set(follows "")  # the anchor of each entry of `ordered`, "-" for none
  set(pending "")
  list(LENGTH registrars count)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      list(GET anchors ${i} anchor)
      list(GET registrars ${i} fn)
      if(anchor STREQUAL "-")
        list(APPEND ordered ${fn})
        list(APPEND follows "-")
      else()
        list(APPEND pending ${i})
      endif()
    endforeach()
  endif()
  while(pending)
    set(left "")
    foreach(i IN LISTS pending)
      list(GET anchors ${i} anchor)
      list(GET registrars ${i} fn)
      list(FIND ordered ${anchor} at)
      if(at EQUAL -1)
        list(APPEND left ${i})
        continue()
      endif()
      list(LENGTH ordered size)
      math(EXPR at "${at} + 1")
      while(at LESS size)
        list(GET follows ${at} anchor_of_next)
        if(NOT anchor_of_next STREQUAL anchor)
          break()
        endif()
        math(EXPR at "${at} + 1")
      endwhile()
      if(at LESS size)
        list(INSERT ordered ${at} ${fn})
        list(INSERT follows ${at} ${anchor})
      else()
        list(APPEND ordered ${fn})
        list(APPEND follows ${anchor})
      endif()
    endforeach()
    if(left STREQUAL pending)
      set(names "")
      foreach(i IN LISTS left)
        list(GET registrars ${i} fn)
        list(GET anchors ${i} anchor)
        list(APPEND names "${fn} (after ${anchor})")
      endforeach()
      message(FATAL_ERROR "palvo_add_demo_module: AFTER names no registered function: ${names}")
    endif()
    set(pending ${left})
  endwhile()
  set(${out} ${ordered} PARENT_SCOPE)
endfunction()

# The C++ translation unit that calls every registered demo module's function:
# register_demo_modules(server, db), written to <out> (rewritten only when it changes).
function(palvo_write_demo_registrations out)
  _palvo_demo_call_order(registrars)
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

# The precompiled headers, one holder target per kind. gcc uses a precompiled
# header only in a unit compiled as it was (the same -fPIC or -fPIE, -pedantic,
# and the same definitions of every macro the headers read), so the holders
# are made like their users and each target takes the one that matches it:
#   std       libraries: the standard library
#   qt        libraries linking Qt Quick: and Qt's Core, Gui, Qml and Quick
#   test      test programs: and GoogleTest
#   test_qtcore  test programs linking some of Qt, which compiles them -fPIC
#   qt_test   test programs linking Qt Quick: GoogleTest and Qt
#   area, area_test   a feature area's library and its test program: those
#             of qt and qt_test, and the application's own headers that
#             nearly every unit of an area reads (the screen scaffold, the
#             services, the API's types, the formats and the export): about
#             three seconds of parsing, and the templates they instantiate,
#             in each of some seventy units of a cold build.
# Every user and holder compiles with -pthread, as some libraries ask for it
# and the standard library's headers read what it defines. Our other headers
# change too often, or serve too few units, to be worth precompiling.
set(PALVO_PCH_STD
  <algorithm> <array> <atomic> <chrono> <cstddef> <cstdint> <cstring> <functional> <map> <memory>
  <mutex> <optional> <set> <span> <string> <string_view> <unordered_map> <utility> <variant> <vector>)
set(PALVO_PCH_QT
  <QtCore/QAbstractListModel> <QtCore/QDateTime> <QtCore/QHash> <QtCore/QList> <QtCore/QObject>
  <QtCore/QPointer> <QtCore/QString> <QtCore/QStringList> <QtCore/QTimer> <QtCore/QVariant>
  <QtCore/QVariantMap> <QtGui/QColor> <QtQml/QQmlEngine> <QtQml/qqmlprivate.h> <QtQml/qqmlregistration.h>
  <QtQuick/QQuickItem>)
set(PALVO_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)
set(PALVO_PCH_AREA
  <palvo/api/dashboard_api.h> <palvo/api/orgs_api.h> <palvo/app/display/display_providers.h>
  <palvo/app/export/export_builder.h> <palvo/app/export/gateways.h> <palvo/app/format/dash_format.h>
  <palvo/app/format/period.h> <palvo/app/listmem/list_memory.h> <palvo/app/scaffold/notices.h>
  <palvo/app/scaffold/record_list_model.h> <palvo/app/scaffold/screen_model.h> <palvo/app/scaffold/view_model.h>
  <palvo/app/services/permissions.h> <palvo/app/services/query_cache.h> <palvo/app/services/realtime.h>
  <palvo/app/services/scope.h> <palvo/app/services/session.h> <palvo/app/services/words.h>)
# What those headers are found through (linked by the holders only: the
# areas link them themselves).
set(PALVO_PCH_AREA_LIBS
  palvo_app_api palvo_app_display palvo_app_export palvo_app_format palvo_app_listmem palvo_app_scaffold
  palvo_app_services)

function(_palvo_pch_holder kind type)
  set(dir "${PROJECT_BINARY_DIR}/palvo_pch")
  if(type STREQUAL "EXECUTABLE")
    file(CONFIGURE OUTPUT "${dir}/holder_main.cpp"
         CONTENT "// Holds a precompiled header that test programs reuse.\nint main() { return 0; }\n")
    add_executable(palvo_pch_${kind} "${dir}/holder_main.cpp")
  else()
    file(CONFIGURE OUTPUT "${dir}/holder.cpp" CONTENT "// Holds a precompiled header that libraries reuse.\n")
    add_library(palvo_pch_${kind} STATIC "${dir}/holder.cpp")
  endif()
  palvo_warnings(palvo_pch_${kind})
  # Nothing in a holder for moc to read.
  set_target_properties(palvo_pch_${kind} PROPERTIES AUTOMOC OFF)
  target_compile_options(palvo_pch_${kind} PRIVATE -pthread)
  # clang records each header's modification time in the header it makes and
  # refuses the header when a file's time differs later; the compiler cache
  # hands back a header made before a system package reinstalled the same
  # files, so the times are left out (the cache already compares contents).
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(palvo_pch_${kind} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  target_link_libraries(palvo_pch_${kind} PRIVATE ${ARGN})
endfunction()

# Made once, from the top-level list file after the packages are found.
function(palvo_define_precompiled_headers)
  if(NOT PALVO_PRECOMPILED_HEADERS OR PALVO_FUZZ)
    return()
  endif()
  _palvo_pch_holder(std STATIC)
  target_precompile_headers(palvo_pch_std PRIVATE ${PALVO_PCH_STD})
  _palvo_demo_optimized(optimize_demo)
  if(optimize_demo)
    _palvo_pch_holder(std_optimized STATIC)
    target_compile_options(palvo_pch_std_optimized PRIVATE ${PALVO_DEMO_OPTIMIZATION})
    target_precompile_headers(palvo_pch_std_optimized PRIVATE ${PALVO_PCH_STD})
  endif()
  if(PALVO_BUILD_APP)
    _palvo_pch_holder(qt STATIC Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick)
    target_precompile_headers(palvo_pch_qt PRIVATE ${PALVO_PCH_STD} ${PALVO_PCH_QT})
  endif()
  if(BUILD_TESTING)
    _palvo_pch_holder(test EXECUTABLE GTest::gtest GTest::gmock)
    target_precompile_headers(palvo_pch_test PRIVATE ${PALVO_PCH_STD} ${PALVO_PCH_TEST})
    if(PALVO_BUILD_APP)
      _palvo_pch_holder(test_qtcore EXECUTABLE GTest::gtest GTest::gmock Qt6::Core)
      target_precompile_headers(palvo_pch_test_qtcore PRIVATE ${PALVO_PCH_STD} ${PALVO_PCH_TEST})
      _palvo_pch_holder(qt_test EXECUTABLE GTest::gtest GTest::gmock Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick)
      target_precompile_headers(palvo_pch_qt_test PRIVATE ${PALVO_PCH_STD} ${PALVO_PCH_TEST} ${PALVO_PCH_QT})
    endif()
  endif()
  if(PALVO_BUILD_APP)
    _palvo_pch_holder(area STATIC Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick ${PALVO_PCH_AREA_LIBS})
    target_precompile_headers(palvo_pch_area PRIVATE ${PALVO_PCH_STD} ${PALVO_PCH_QT} ${PALVO_PCH_AREA})
    if(BUILD_TESTING)
      _palvo_pch_holder(area_test STATIC GTest::gtest GTest::gmock Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick
                        ${PALVO_PCH_AREA_LIBS})
      target_precompile_headers(palvo_pch_area_test PRIVATE ${PALVO_PCH_STD} ${PALVO_PCH_TEST} ${PALVO_PCH_QT}
                                ${PALVO_PCH_AREA})
    endif()
  endif()
endfunction()

# How much of Qt `target` compiles with, through what it links and what those
# pass on to their users (a library's private links pass on nothing to
# compile with): "quick" (Qt Quick, so Core, Gui and Qml as well), "some" or
# "none".
function(_palvo_qt_use target out)
  set(${out} none PARENT_SCOPE)
  get_target_property(pending ${target} LINK_LIBRARIES)
  if(NOT pending)
    set(pending "")
  endif()
  get_target_property(own_interface ${target} INTERFACE_LINK_LIBRARIES)
  if(own_interface)
    list(APPEND pending ${own_interface})
  endif()
  set(seen "")
  while(pending)
    list(POP_FRONT pending current)
    if(current MATCHES "^\\$<" OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL "Qt6::Quick")
      set(${out} quick PARENT_SCOPE)
      return()
    elseif(current MATCHES "^Qt6::")
      set(${out} some PARENT_SCOPE)
    endif()
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND pending ${interface})
    endif()
  endwhile()
endfunction()

# Whether moc has nothing to do for `target`: none of its sources, nor the
# headers next to them that AUTOMOC reads as well, names a macro moc reacts to.
# A generated source not written yet counts as something to do.
function(_palvo_moc_finds_nothing target out)
  set(${out} FALSE PARENT_SCOPE)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  if(NOT sources)
    set(${out} TRUE PARENT_SCOPE)
    return()
  endif()
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      return()
    endif()
    get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${source_dir}")
    get_filename_component(dir "${source}" DIRECTORY)
    get_filename_component(base "${source}" NAME_WLE)
    foreach(file IN ITEMS "${source}" "${dir}/${base}.h" "${dir}/${base}.hpp" "${dir}/${base}_p.h")
      if(file STREQUAL source AND NOT EXISTS "${file}")
        return()
      endif()
      if(EXISTS "${file}" AND NOT IS_DIRECTORY "${file}")
        file(STRINGS "${file}" found REGEX "Q_(OBJECT|GADGET|GADGET_EXPORT|NAMESPACE|NAMESPACE_EXPORT|PLUGIN_METADATA)")
        if(found)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

# Run once the whole tree is read, when every target's links are known.
function(_palvo_fast_build_finish target kind)
  _palvo_optimize_demo_finish(${target} optimized)
  _palvo_qt_use(${target} qt)
  if(qt STREQUAL "none")
    # Nothing of Qt: nothing for moc to read.
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  endif()
  if(NOT PALVO_PRECOMPILED_HEADERS OR PALVO_FUZZ)
    return()
  endif()
  _palvo_moc_finds_nothing(${target} nothing_to_moc)
  if(nothing_to_moc)
    # Its combined moc unit will hold nothing, and loading a precompiled
    # header of Qt costs about a second for that; should a Q_OBJECT come in
    # after this configure, the unit still compiles, only more slowly.
    get_target_property(binary_dir ${target} BINARY_DIR)
    set_source_files_properties("${binary_dir}/${target}_autogen/mocs_compilation.cpp"
      TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
  if(kind STREQUAL "test")
    if(qt STREQUAL "quick")
      set(pch qt_test)
    elseif(qt STREQUAL "some")
      set(pch test_qtcore)
    else()
      set(pch test)
    endif()
  elseif(qt STREQUAL "quick")
    set(pch qt)
  else()
    set(pch std)
  endif()
  get_target_property(area ${target} PALVO_AREA_HEADERS)
  if(area AND qt STREQUAL "quick" AND NOT optimized)
    if(kind STREQUAL "test")
      set(pch area_test)
    else()
      set(pch area)
    endif()
  endif()
  if(optimized)
    # A precompiled header serves only units compiled as optimised as it was.
    set(pch ${pch}_optimized)
  endif()
  if(TARGET palvo_pch_${pch})
    target_compile_options(${target} PRIVATE -pthread)
    target_precompile_headers(${target} REUSE_FROM palvo_pch_${pch})
  endif()
endfunction()

# palvo_optimize_demo(target): `target` is code the demo service runs (see
# PALVO_OPTIMIZE_DEMO) that the tests run much of.
function(palvo_optimize_demo target)
  set_property(TARGET ${target} PROPERTY PALVO_OPTIMIZE_DEMO ON)
  get_target_property(fast ${target} PALVO_FAST_BUILD)
  if(NOT fast)
    # No deferred finish to come, and no precompiled header to match.
    _palvo_optimize_demo_finish(${target} optimized)
  endif()
endfunction()

# Whether this build compiles the demo service optimised: asked for, and the
# build's own flags leave code unoptimised.
function(_palvo_demo_optimized out)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  if(PALVO_OPTIMIZE_DEMO AND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}}" MATCHES "(^| )-O0( |$)")
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()

# Sets `out` to whether `target` compiles optimised, adding the flag once.
function(_palvo_optimize_demo_finish target out)
  get_target_property(marked ${target} PALVO_OPTIMIZE_DEMO)
  _palvo_demo_optimized(optimize_demo)
  if(NOT marked OR NOT optimize_demo)
    set(${out} OFF PARENT_SCOPE)
    return()
  endif()
  get_target_property(done ${target} PALVO_OPTIMIZE_DEMO_DONE)
  if(NOT done)
    # After the build type's -O0 on the command line, so this one counts.
    target_compile_options(${target} PRIVATE ${PALVO_DEMO_OPTIMIZATION})
    set_property(TARGET ${target} PROPERTY PALVO_OPTIMIZE_DEMO_DONE ON)
  endif()
  set(${out} ON PARENT_SCOPE)
endfunction()

# palvo_fast_build(target KIND library|test)
function(palvo_fast_build target)
  set_property(TARGET ${target} PROPERTY PALVO_FAST_BUILD ON)
  cmake_parse_arguments(ARG "" "KIND" "" ${ARGN})
  if(PALVO_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${PALVO_UNITY_BATCH_SIZE})
  endif()
  # A deferred call's arguments are read when it runs: pass them as text.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _palvo_fast_build_finish [[${target}]] [[${ARG_KIND}]])")
endfunction()
