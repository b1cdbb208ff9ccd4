# Fuzzing the parsers of outside input.
#
# Every target is a program around one LLVMFuzzerTestOneInput, declared with
# palvo_add_fuzz_target() in the folder of the parser it fuzzes, and listed in
# <build>/fuzz_targets.tsv, one line a target, which tools/fuzz/run.py reads:
#   name <tab> program <tab> seed folders and files (|-separated) <tab> dictionary <tab> flags <tab> kind
#
# A fuzz build (PALVO_FUZZ=ON, a build folder of its own, clang; scripts/fuzz
# makes build/fuzz) compiles every unit with libFuzzer's coverage,
# AddressSanitizer and UndefinedBehaviorSanitizer and links each target with
# libFuzzer (kind "libfuzzer"); the target palvo_fuzz_targets builds them all,
# with what they link and nothing else.
#
# A test build links each target instead with a small driver of our own
# (testsupport/fuzz/driver.cpp, kind "driver"): the target's seeds, then
# mutated copies of them for a few seconds, under whatever sanitizers the
# build has (the debug preset's). The test palvo_fuzz_short runs every target
# so. It costs the test build only the targets' own small units: a clang build
# of the libraries the targets fuzz, for libFuzzer, would cost about as much
# as the whole test build again.
#
# palvo_add_fuzz_target(NAME <name>
#   SOURCES <files...>        the entry point and, for a parser inside a larger
#                             library, the parser's own sources
#   [LIBS <targets...>] [INCLUDES <dirs...>] [DEFINES <definitions...>]
#   [SEEDS <folders or files...>]   the fixtures the parser's tests use
#   [DICT <file>]             a libFuzzer dictionary
#   [GENERATED_SEEDS]         the program writes seeds of its own (made from
#                             generated samples) when PALVO_FUZZ_SEED_OUT names a folder
#   [FLAGS <libFuzzer flags...>])
# The program is palvo_<name>_fuzz.

option(PALVO_FUZZ_SHORT_TEST "In a test build, build the fuzz targets with the small driver and run each briefly as a test" ON)

function(palvo_fuzz_setup)
  if(NOT PALVO_FUZZ)
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT CMAKE_C_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PALVO_FUZZ=ON needs clang (CMAKE_C_COMPILER=clang CMAKE_CXX_COMPILER=clang++)")
  endif()
  # One set of flags for every unit: the libraries the targets link are
  # instrumented as the targets are. The standard library's own checks catch
  # an index past a vector's size that stays inside its capacity.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(palvo_fuzz_targets)
  cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL _palvo_fuzz_write_manifest)
endfunction()

# The driver of a test build's targets, and the test that runs them all.
function(palvo_fuzz_short_test)
  if(PALVO_FUZZ OR NOT BUILD_TESTING OR NOT PALVO_FUZZ_SHORT_TEST)
    return()
  endif()
  add_library(palvo_fuzz_driver STATIC "${PROJECT_SOURCE_DIR}/testsupport/fuzz/driver.cpp")
  palvo_warnings(palvo_fuzz_driver)
  set_target_properties(palvo_fuzz_driver PROPERTIES AUTOMOC OFF)
  cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL _palvo_fuzz_write_manifest)
  # A few seconds a target, a few at once (the tests run beside it).
  add_test(NAME palvo_fuzz_short
    COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/tools/fuzz/run.py" --build-dir "${PROJECT_BINARY_DIR}"
            --short --seconds 2 --parallel 2)
  # Started first, beside the other long tests: each target runs for its
  # seconds however busy the machine is, so at the very end (where a cost
  # below the end-to-end programs' left it, waiting for two free slots) its
  # two processes kept both cores of a small machine to themselves for half
  # a minute, while beside the other tests they take their share of them.
  set_tests_properties(palvo_fuzz_short PROPERTIES PROCESSORS 2 TIMEOUT 300 COST 1000)
endfunction()

function(palvo_add_fuzz_target)
  cmake_parse_arguments(ARG "GENERATED_SEEDS" "NAME;DICT" "SOURCES;LIBS;INCLUDES;DEFINES;SEEDS;FLAGS" ${ARGN})
  if(PALVO_FUZZ)
    set(kind libfuzzer)
  elseif(BUILD_TESTING AND PALVO_FUZZ_SHORT_TEST)
    set(kind driver)
  else()
    return()
  endif()
  set(target palvo_${ARG_NAME}_fuzz)
  add_executable(${target} ${ARG_SOURCES})
  palvo_warnings(${target})
  # Nothing in an entry point or a parser for moc to read.
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  if(kind STREQUAL "libfuzzer")
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    add_dependencies(palvo_fuzz_targets ${target})
  else()
    # In a test build the entry point and the parser's sources compile as a
    # test's do (one unit, a shared precompiled header): the build's
    # slowest part is reading the same headers again. GoogleTest's
    # definitions come with it: gcc takes a precompiled header only in a unit
    # that defines the macros it was made with (nothing of GoogleTest links in).
    target_link_libraries(${target} PRIVATE palvo_fuzz_driver GTest::gtest)
    palvo_fast_build(${target} KIND test)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/testsupport/fuzz")
  if(ARG_INCLUDES)
    target_include_directories(${target} PRIVATE ${ARG_INCLUDES})
  endif()
  if(ARG_DEFINES)
    target_compile_definitions(${target} PRIVATE ${ARG_DEFINES})
  endif()
  set(seeds)
  foreach(seed IN LISTS ARG_SEEDS)
    get_filename_component(seed "${seed}" ABSOLUTE)
    if(NOT EXISTS "${seed}")
      message(FATAL_ERROR "palvo_add_fuzz_target(${ARG_NAME}): no seed at ${seed}")
    endif()
    list(APPEND seeds "${seed}")
  endforeach()
  list(JOIN seeds "|" seed_text)
  set(dict "")
  if(ARG_DICT)
    get_filename_component(dict "${ARG_DICT}" ABSOLUTE)
  endif()
  set(flags ${ARG_FLAGS})
  if(ARG_GENERATED_SEEDS)
    list(APPEND flags "generated-seeds")
  endif()
  list(JOIN flags " " flag_text)
  set_property(GLOBAL APPEND PROPERTY PALVO_FUZZ_MANIFEST
    "${ARG_NAME}\t$<TARGET_FILE:${target}>\t${seed_text}\t${dict}\t${flag_text}\t${kind}")
endfunction()

function(_palvo_fuzz_write_manifest)
  get_property(lines GLOBAL PROPERTY PALVO_FUZZ_MANIFEST)
  list(SORT lines)
  set(content "")
  foreach(line IN LISTS lines)
    string(APPEND content "${line}\n")
  endforeach()
  file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/fuzz_targets.tsv" CONTENT "${content}")
endfunction()
