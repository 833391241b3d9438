# What `cmake --install` puts under its prefix: the three libraries, the
# public headers in the source layout under include/CorvaneAradPhy/, the CMake
# package CorvaneAradPhy (imported targets CorvaneAradPhy::CorvaneAradPhy and
# the stand-ins it links, CorvaneAradPhy::siblings and CorvaneAradPhy::zok)
# and the pkg-config file corvane-arad-phy.pc.
include(CMakePackageConfigHelpers)

set(_corvane_package_dir "${CMAKE_INSTALL_LIBDIR}/cmake/CorvaneAradPhy")
set(_corvane_include_dir "${CMAKE_INSTALL_INCLUDEDIR}/CorvaneAradPhy")

install(TARGETS zok siblings CorvaneAradPhy EXPORT CorvaneAradPhyTargets
        LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")

# The module's types, their attribute-log adapters and the stand-in headers
# they include. The module's generic interfaces are hidden: a program reaches
# them through the framework's.
foreach(_folder model attrlog platform/zok platform/siblings)
  get_filename_component(_name "${_folder}" NAME)
  install(DIRECTORY "${PROJECT_SOURCE_DIR}/${_folder}/"
          DESTINATION "${_corvane_include_dir}/${_name}"
          FILES_MATCHING PATTERN "*.h")
endforeach()

install(EXPORT CorvaneAradPhyTargets NAMESPACE CorvaneAradPhy::
        DESTINATION "${_corvane_package_dir}")
configure_package_config_file(
  "${CMAKE_CURRENT_LIST_DIR}/CorvaneAradPhyConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/CorvaneAradPhyConfig.cmake"
  INSTALL_DESTINATION "${_corvane_package_dir}")
write_basic_package_version_file(
  "${PROJECT_BINARY_DIR}/CorvaneAradPhyConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/CorvaneAradPhyConfig.cmake"
              "${PROJECT_BINARY_DIR}/CorvaneAradPhyConfigVersion.cmake"
        DESTINATION "${_corvane_package_dir}")

# The pkg-config file names the prefix given to `cmake --install`, so it is
# written when installing; everything else is known now.
foreach(_kind LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${_kind}}")
    set(CORVANE_PC_${_kind} "${CMAKE_INSTALL_${_kind}}")
  else()
    set(CORVANE_PC_${_kind} "\${prefix}/${CMAKE_INSTALL_${_kind}}")
  endif()
endforeach()
string(JOIN " " CORVANE_PC_CFLAGS ${CORVANE_INTERFACE_COMPILE_OPTIONS})
string(JOIN " " CORVANE_PC_LIBS ${CORVANE_INTERFACE_LINK_OPTIONS})
set(CORVANE_PC_PREFIX "@CORVANE_PC_PREFIX@")
configure_file("${CMAKE_CURRENT_LIST_DIR}/corvane-arad-phy.pc.in"
               "${PROJECT_BINARY_DIR}/corvane-arad-phy.pc.in" @ONLY)
install(CODE "
  set(CORVANE_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${PROJECT_BINARY_DIR}/corvane-arad-phy.pc.in\"
                 \"${PROJECT_BINARY_DIR}/corvane-arad-phy.pc\" @ONLY)")
install(FILES "${PROJECT_BINARY_DIR}/corvane-arad-phy.pc"
        DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
