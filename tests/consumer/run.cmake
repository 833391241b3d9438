# Drives one consumer test: cmake -DMODE=... -P run.cmake
#   install           installs BUILD_DIR into PREFIX and checks the layout
#   find_package      configures, builds and runs find_package/ against PREFIX
#   pkg-config        compiles main.cpp with the flags pkg-config gives for PREFIX
#   add_subdirectory  configures, builds and runs add_subdirectory/ over SOURCE_DIR
# Other inputs: WORK (a scratch folder), LIBDIR (as installed), CXX, CXX_FLAGS
# (what a consumer's compiler needs, -m32), GENERATOR, NATIVE, VERSION.
cmake_minimum_required(VERSION 3.25)

set(_here "${CMAKE_CURRENT_LIST_DIR}")
cmake_host_system_information(RESULT _jobs QUERY NUMBER_OF_LOGICAL_CORES)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    string(JOIN " " _cmd ${ARGN})
    message(FATAL_ERROR "failed (${rc}): ${_cmd}")
  endif()
endfunction()

# The consumer prints the configuration it made and changed.
function(run_consumer program)
  execute_process(COMMAND "${program}" RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${program}:\n${out}${err}")
  set(_want "configs/et1: managedPhy bcm84848, model \"BCM84848 rev B\"\n")
  if(NOT rc EQUAL 0 OR NOT out STREQUAL _want)
    message(FATAL_ERROR "exit ${rc}; the consumer should print: ${_want}")
  endif()
endfunction()

function(configure_and_build source)
  file(REMOVE_RECURSE "${WORK}")
  run("${CMAKE_COMMAND}" -S "${source}" -B "${WORK}" -G "${GENERATOR}"
      "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" ${ARGN})
  run("${CMAKE_COMMAND}" --build "${WORK}" --target consumer -j ${_jobs})
endfunction()

if(MODE STREQUAL "install")
  file(REMOVE_RECURSE "${PREFIX}")
  run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}")
  string(REGEX MATCH "^[0-9]+" _major "${VERSION}")
  set(_missing "")
  foreach(_lib CorvaneAradPhy siblings zok)
    foreach(_suffix "" ".${_major}" ".${VERSION}")
      list(APPEND _expected "${LIBDIR}/lib${_lib}.so${_suffix}")
    endforeach()
  endforeach()
  list(APPEND _expected
       "${LIBDIR}/pkgconfig/corvane-arad-phy.pc"
       "${LIBDIR}/cmake/CorvaneAradPhy/CorvaneAradPhyConfig.cmake"
       "${LIBDIR}/cmake/CorvaneAradPhy/CorvaneAradPhyConfigVersion.cmake"
       "${LIBDIR}/cmake/CorvaneAradPhy/CorvaneAradPhyTargets.cmake"
       "include/CorvaneAradPhy/model/AradPhyConfigDir.h"
       "include/CorvaneAradPhy/attrlog/AradPhyConfigSa.h"
       "include/CorvaneAradPhy/zok/Ptr.h"
       "include/CorvaneAradPhy/siblings/PhyConfig.h")
  foreach(_file IN LISTS _expected)
    if(NOT EXISTS "${PREFIX}/${_file}")
      list(APPEND _missing "${_file}")
    endif()
  endforeach()
  if(_missing)
    message(FATAL_ERROR "not installed under ${PREFIX}: ${_missing}")
  endif()
  if(EXPECTED_LIBDIR AND NOT LIBDIR STREQUAL EXPECTED_LIBDIR)
    message(FATAL_ERROR "libraries installed to ${LIBDIR}, not ${EXPECTED_LIBDIR}")
  endif()
  if(EXISTS "${PREFIX}/include/CorvaneAradPhy/genericif")
    message(FATAL_ERROR "the hidden generic interfaces' headers were installed")
  endif()

elseif(MODE STREQUAL "find_package")
  configure_and_build("${_here}/find_package" "-DCMAKE_PREFIX_PATH=${PREFIX}")
  # Found in PREFIX, not in some other install.
  file(STRINGS "${WORK}/CMakeCache.txt" _dir REGEX "^CorvaneAradPhy_DIR:")
  if(NOT _dir MATCHES "=${PREFIX}/")
    message(FATAL_ERROR "found another CorvaneAradPhy: ${_dir}")
  endif()
  run_consumer("${WORK}/consumer")

elseif(MODE STREQUAL "pkg-config")
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  set(ENV{PKG_CONFIG_PATH} "${PREFIX}/${LIBDIR}/pkgconfig")
  execute_process(COMMAND pkg-config --cflags --libs corvane-arad-phy
                  RESULT_VARIABLE rc OUTPUT_VARIABLE _flags
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0 OR NOT _flags MATCHES "-I${PREFIX}/include")
    message(FATAL_ERROR "pkg-config did not give the flags of ${PREFIX}: ${_flags}")
  endif()
  message("pkg-config --cflags --libs corvane-arad-phy: ${_flags}")
  separate_arguments(_flags UNIX_COMMAND "${_flags}")
  run("${CXX}" -std=c++17 "${_here}/main.cpp" ${_flags} -o "${WORK}/consumer")
  set(ENV{LD_LIBRARY_PATH} "${PREFIX}/${LIBDIR}")
  run_consumer("${WORK}/consumer")

elseif(MODE STREQUAL "add_subdirectory")
  configure_and_build("${_here}/add_subdirectory"
                      "-DCORVANE_SOURCE_TREE=${SOURCE_DIR}"
                      "-DCORVANE_NATIVE=${NATIVE}")
  run_consumer("${WORK}/consumer")

else()
  message(FATAL_ERROR "unknown MODE '${MODE}'")
endif()
