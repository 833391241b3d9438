# Programs outside the tree built the three ways a user builds them: against
# the installed CMake package, with pkg-config, and with add_subdirectory of
# the source tree. Labelled "consumer" (they run compilers, not the library,
# so the valgrind run leaves them out). add_subdirectory builds the libraries
# anew, so it runs only in the plain build: the sanitized build's package is
# checked by the other two.
set(_consumer_work "${CMAKE_BINARY_DIR}/consumers")
string(JOIN " " _consumer_flags ${CORVANE_INTERFACE_COMPILE_OPTIONS})
if(CMAKE_LIBRARY_ARCHITECTURE AND EXISTS "/etc/debian_version")
  set(_consumer_libdir "lib/${CMAKE_LIBRARY_ARCHITECTURE}")
else()
  set(_consumer_libdir "")
endif()
set(_consumer_modes install find_package pkg-config)
if(NOT CORVANE_SANITIZE)
  list(APPEND _consumer_modes add_subdirectory)
endif()
foreach(_mode IN LISTS _consumer_modes)
  add_test(NAME Consumer.${_mode}
           COMMAND "${CMAKE_COMMAND}"
             "-DMODE=${_mode}"
             "-DBUILD_DIR=${CMAKE_BINARY_DIR}"
             "-DSOURCE_DIR=${CMAKE_SOURCE_DIR}"
             "-DPREFIX=${_consumer_work}/prefix"
             "-DWORK=${_consumer_work}/${_mode}"
             "-DLIBDIR=${CMAKE_INSTALL_LIBDIR}"
             "-DEXPECTED_LIBDIR=${_consumer_libdir}"
             "-DVERSION=${PROJECT_VERSION}"
             "-DCXX=${CMAKE_CXX_COMPILER}"
             "-DCXX_FLAGS=${_consumer_flags}"
             "-DGENERATOR=${CMAKE_GENERATOR}"
             "-DNATIVE=${CORVANE_NATIVE}"
             -P "${CMAKE_CURRENT_LIST_DIR}/run.cmake")
  set_tests_properties(Consumer.${_mode} PROPERTIES LABELS consumer)
endforeach()
set_tests_properties(Consumer.install PROPERTIES FIXTURES_SETUP consumer_prefix)
set_tests_properties(Consumer.find_package Consumer.pkg-config PROPERTIES
                     FIXTURES_REQUIRED consumer_prefix)
