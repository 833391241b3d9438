# Helpers shared by the targets in the top CMakeLists.txt.

set(CORVANE_WARNINGS -Wall -Wextra -Werror)

# Globs sources; a folder with no .cpp yet gets a generated empty unit so its
# library still exists and everything above it keeps linking.
function(corvane_glob_sources out name)
  file(GLOB _srcs CONFIGURE_DEPENDS ${ARGN})
  list(SORT _srcs)
  if(NOT _srcs)
    set(_stub "${PROJECT_BINARY_DIR}/generated/${name}_empty.cpp")
    file(CONFIGURE OUTPUT "${_stub}"
         CONTENT "// Generated: ${name} has no sources yet.\n")
    message(STATUS "${name}: no sources yet, building an empty library")
    set(_srcs "${_stub}")
  endif()
  set(${out} "${_srcs}" PARENT_SCOPE)
endfunction()

# Flags and include directories for everything we write ourselves.
function(corvane_our_code target)
  target_compile_options(${target} PRIVATE ${CORVANE_WARNINGS})
  target_include_directories(${target} PRIVATE
    "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/platform")
endfunction()

# One of our shared libraries.
function(corvane_shared_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  corvane_our_code(${target})
  # Calls inside a library bind to its own definitions: they may be inlined
  # and need no PLT.
  target_compile_options(${target} PRIVATE -fno-semantic-interposition)
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions)
  # Installed, the headers keep the source layout under one folder of
  # include/ (see CorvaneInstall.cmake).
  target_include_directories(${target} PUBLIC
    "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR};${PROJECT_SOURCE_DIR}/platform>"
    "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/CorvaneAradPhy>")
  target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  target_compile_features(${target} PUBLIC cxx_std_17)
  target_compile_options(${target} INTERFACE ${CORVANE_INTERFACE_COMPILE_OPTIONS})
  target_link_options(${target} INTERFACE ${CORVANE_INTERFACE_LINK_OPTIONS})
  # Installed side by side, each library finds the others beside itself.
  set_target_properties(${target} PROPERTIES
    VERSION "${PROJECT_VERSION}" SOVERSION "${PROJECT_VERSION_MAJOR}"
    INSTALL_RPATH "$ORIGIN")
  # Catch missing definitions at link time, not at dlopen time. Not in the
  # fuzz build: clang leaves the sanitizer runtimes to the executable.
  if(NOT CORVANE_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# Settings common to every test executable (and the test support library).
function(corvane_test_settings target)
  corvane_our_code(${target})
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(${target} PRIVATE
    "CORVANE_MODULE_PATH=\"$<TARGET_FILE:CorvaneAradPhy>\""
    "CORVANE_SOURCE_DIR=\"${CMAKE_SOURCE_DIR}\"")
endfunction()

# A gtest executable registered case by case with ctest.
function(corvane_test_executable target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  corvane_test_settings(${target})
  if(TARGET testsupport)
    target_link_libraries(${target} PRIVATE testsupport)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} gtest_main)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
endfunction()
