# The SDK as an installed CMake package: the subsystems' static libraries, their public headers
# under include/tarn/<subsystem>/, the tools that make and check its files, and the package files
# that give a game `find_package(Tarn CONFIG)` with Tarn::<subsystem> targets and the umbrella
# Tarn::Tarn.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TARN_SDK_SUBSYSTEMS platform log core xml view sound excel ime)
set(TARN_SDK_TOOLS tarn-crop tarn-xml tarn-check)
set(TARN_SDK_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tarn)
# Platform headers a game includes itself, beyond those the subsystems' headers reach: the message
# queue and the message numbers, through which a game's own replay driver or test feeds input.
set(TARN_SDK_PLATFORM_HEADERS platform/window/Messages.h platform/window/WindowMessages.h)

# The public headers are staged at build time as a game includes them: every header of a
# subsystem, and the platform headers those reach, with the tree's short includes
# ("view/Mode.h") written in the installed form (<tarn/view/Mode.h>).
set(TARN_STAGED_INCLUDE ${CMAKE_BINARY_DIR}/sdk/include)
set(header_globs)
foreach(subsystem ${TARN_SDK_SUBSYSTEMS})
  list(APPEND header_globs ${CMAKE_SOURCE_DIR}/src/${subsystem}/*.h)
endforeach()
file(GLOB_RECURSE tarn_source_headers CONFIGURE_DEPENDS ${header_globs})
add_custom_command(OUTPUT ${TARN_STAGED_INCLUDE}/tarn/.staged
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/src -DGENERATED_DIR=${CMAKE_BINARY_DIR}/generated
    "-DSUBSYSTEMS=${TARN_SDK_SUBSYSTEMS}" "-DEXTRA_HEADERS=${TARN_SDK_PLATFORM_HEADERS}" -DSTAGE_DIR=${TARN_STAGED_INCLUDE}/tarn
    -P ${CMAKE_SOURCE_DIR}/cmake/TarnStageHeaders.cmake
  DEPENDS ${tarn_source_headers} ${CMAKE_BINARY_DIR}/generated/core/TarnVersion.h
    ${CMAKE_SOURCE_DIR}/cmake/TarnStageHeaders.cmake
  COMMENT "Staging the SDK's public headers"
  VERBATIM)
add_custom_target(tarn_sdk_headers ALL DEPENDS ${TARN_STAGED_INCLUDE}/tarn/.staged)

add_library(tarn_sdk INTERFACE)
set_target_properties(tarn_sdk PROPERTIES EXPORT_NAME Tarn)
foreach(subsystem ${TARN_SDK_SUBSYSTEMS})
  set(library tarn_${subsystem})
  set_target_properties(${library} PROPERTIES EXPORT_NAME ${subsystem})
  target_include_directories(${library} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_link_libraries(tarn_sdk INTERFACE ${library})
  add_dependencies(${library} tarn_sdk_headers)
endforeach()

list(TRANSFORM TARN_SDK_SUBSYSTEMS PREPEND tarn_ OUTPUT_VARIABLE tarn_sdk_libraries)
install(TARGETS tarn_sdk ${tarn_sdk_libraries} EXPORT TarnTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
foreach(tool ${TARN_SDK_TOOLS})
  if(TARGET ${tool})
    install(TARGETS ${tool} EXPORT TarnTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  endif()
endforeach()
install(DIRECTORY ${TARN_STAGED_INCLUDE}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")
install(EXPORT TarnTargets NAMESPACE Tarn:: DESTINATION ${TARN_SDK_CONFIG_DIR})

# The font the text renderer opens by name, for games to ship beside their executable.
install(FILES ${TARN_FONT_SOURCE} DESTINATION ${CMAKE_INSTALL_DATADIR}/tarn)

configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/TarnConfig.cmake.in
  ${CMAKE_BINARY_DIR}/sdk/TarnConfig.cmake INSTALL_DESTINATION ${TARN_SDK_CONFIG_DIR}
  PATH_VARS CMAKE_INSTALL_DATADIR)
# While the version is 0.x a minor step may change the API: a game that asks for 0.2 gets a 0.2.x.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/sdk/TarnConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/sdk/TarnConfig.cmake ${CMAKE_BINARY_DIR}/sdk/TarnConfigVersion.cmake
  DESTINATION ${TARN_SDK_CONFIG_DIR})
include(${CMAKE_SOURCE_DIR}/cmake/TarnDocs.cmake)
