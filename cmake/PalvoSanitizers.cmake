# Builds with AddressSanitizer (the debug preset, the soak): every program of
# the build starts with the project's sanitizer options compiled in, so that
# it runs as built, with nothing to set in the environment. LeakSanitizer
# leaves out the reports that cmake/sanitizers/leaks.supp names (reports of
# Qt and the system libraries, each with its reason); UndefinedBehaviorSanitizer
# prints the stack of what it reports. What the environment sets
# (LSAN_OPTIONS, UBSAN_OPTIONS) still counts, after these.

function(palvo_sanitizer_defaults)
  if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*address")
    return()
  endif()
  set(PALVO_LEAK_SUPPRESSIONS "${PROJECT_SOURCE_DIR}/cmake/sanitizers/leaks.supp")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/sanitizers/defaults.cpp.in"
                 "${PROJECT_BINARY_DIR}/palvo_sanitizers/defaults.cpp" @ONLY)
  add_library(palvo_sanitizer_defaults OBJECT "${PROJECT_BINARY_DIR}/palvo_sanitizers/defaults.cpp")
  set_target_properties(palvo_sanitizer_defaults PROPERTIES AUTOMOC OFF)
  cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL _palvo_sanitizer_defaults_in "${PROJECT_SOURCE_DIR}")
endfunction()

# Every program of `dir` and the folders below it.
function(_palvo_sanitizer_defaults_in dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:palvo_sanitizer_defaults>)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _palvo_sanitizer_defaults_in("${subdir}")
  endforeach()
endfunction()
