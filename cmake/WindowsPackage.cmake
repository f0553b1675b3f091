# The Windows side of the runtime folder and its two packages. run/ gets the DLLs of the prefix
# beside the programs, so that it plays as it stands; `windows-package` makes
# olvane-<version>-windows-x64.zip (that folder and a README.txt) and olvane-<version>-setup.exe
# (a per-user installer made by makensis).
set(TARN_WINDOWS_PROGRAMS olvane olvane-replay tarn-check tarn-crop tarn-xml)
set(OLVANE_WINDOWS_ICON ${CMAKE_SOURCE_DIR}/content/desktop/olvane.ico)

# The game is a GUI program: no console window opens with it. The tools stay console programs.
set_target_properties(olvane PROPERTIES WIN32_EXECUTABLE ON)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/olvane.rc.in ${CMAKE_BINARY_DIR}/generated/olvane.rc @ONLY)
target_sources(olvane PRIVATE ${CMAKE_BINARY_DIR}/generated/olvane.rc)

file(GLOB TARN_WINDOWS_DLLS ${TARN_WINDOWS_PREFIX}/bin/*.dll)
if(NOT TARN_WINDOWS_DLLS)
  message(FATAL_ERROR "no DLLs in ${TARN_WINDOWS_PREFIX}/bin: run scripts/install-deps.sh windows first")
endif()
add_custom_target(tarn_windows_dlls ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TARN_WINDOWS_DLLS} ${TARN_RUN_DIR}
  COMMENT "The DLLs beside the programs in run/")

set(OLVANE_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/olvane-${PROJECT_VERSION}-windows-x64.zip)
set(OLVANE_WINDOWS_SETUP ${CMAKE_BINARY_DIR}/olvane-${PROJECT_VERSION}-setup.exe)
set(OLVANE_WINDOWS_STAGE ${CMAKE_BINARY_DIR}/package-windows/olvane-${PROJECT_VERSION})
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/README.txt.in ${CMAKE_BINARY_DIR}/generated/README.txt @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/olvane.nsi.in ${CMAKE_BINARY_DIR}/generated/olvane.nsi @ONLY)

find_program(MAKENSIS makensis)
if(NOT MAKENSIS)
  message(FATAL_ERROR "makensis not found: run scripts/install-deps.sh windows first")
endif()
set(stage_items)
foreach(program ${TARN_WINDOWS_PROGRAMS})
  list(APPEND stage_items $<TARGET_FILE:${program}>)
endforeach()
add_custom_command(OUTPUT ${OLVANE_WINDOWS_ZIP} ${OLVANE_WINDOWS_SETUP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${OLVANE_WINDOWS_STAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${OLVANE_WINDOWS_STAGE}
  COMMAND ${CMAKE_COMMAND} -E copy ${stage_items} ${TARN_WINDOWS_DLLS} ${TARN_RUN_DIR}/NanumGothic.ttf
    ${CMAKE_BINARY_DIR}/generated/README.txt ${OLVANE_WINDOWS_STAGE}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${TARN_RUN_DIR}/XML ${OLVANE_WINDOWS_STAGE}/XML
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${TARN_RUN_DIR}/Map ${OLVANE_WINDOWS_STAGE}/Map
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${TARN_RUN_DIR}/Image ${OLVANE_WINDOWS_STAGE}/Image
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${TARN_RUN_DIR}/Character ${OLVANE_WINDOWS_STAGE}/Character
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/content/demo.replay ${OLVANE_WINDOWS_STAGE}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/package-windows
    ${CMAKE_COMMAND} -E tar cf ${OLVANE_WINDOWS_ZIP} --format=zip olvane-${PROJECT_VERSION}
  COMMAND ${CMAKE_COMMAND} -DSTAGE=${OLVANE_WINDOWS_STAGE} -DOUT=${CMAKE_BINARY_DIR}/package-windows
    -P ${CMAKE_SOURCE_DIR}/packaging/windows/ListFiles.cmake
  COMMAND ${MAKENSIS} -V2 -NOCD -DSTAGE=${OLVANE_WINDOWS_STAGE} -DOUTFILE=${OLVANE_WINDOWS_SETUP}
    ${CMAKE_BINARY_DIR}/generated/olvane.nsi
  DEPENDS ${TARN_WINDOWS_PROGRAMS} tarn_windows_dlls tarn_content tarn_font ${OLVANE_WINDOWS_ICON}
    ${CMAKE_BINARY_DIR}/generated/olvane.nsi ${CMAKE_BINARY_DIR}/generated/README.txt
    ${CMAKE_SOURCE_DIR}/packaging/windows/ListFiles.cmake
  COMMENT "The Windows zip and installer"
  VERBATIM)
add_custom_target(windows-package DEPENDS ${OLVANE_WINDOWS_ZIP} ${OLVANE_WINDOWS_SETUP})
