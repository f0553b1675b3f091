# The game as a player installs it (component "game"): olvane and its tools in bin/, its files in
# share/olvane/ (where the game looks from ../share/olvane beside its executable), its menu entry
# and its icons where desktops look for them. `make package` makes a Debian package of it.
include(GNUInstallDirs)

set(OLVANE_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/olvane)
set(OLVANE_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/content/desktop)
set(OLVANE_ICON_SIZES 32 48 64 128 256)

foreach(program olvane olvane-replay tarn-check)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
  endif()
endforeach()
foreach(folder ${TARN_CONTENT_FOLDERS})
  install(DIRECTORY ${TARN_CONTENT_DIR}/${folder} DESTINATION ${OLVANE_INSTALL_DATADIR} COMPONENT game)
endforeach()
# A copy, as in the runtime folder: the game opens the font by this name in its own folder.
install(FILES ${TARN_FONT_SOURCE} DESTINATION ${OLVANE_INSTALL_DATADIR} RENAME NanumGothic.ttf COMPONENT game)
install(FILES ${OLVANE_DESKTOP_DIR}/olvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  COMPONENT game)
foreach(size ${OLVANE_ICON_SIZES})
  install(FILES ${OLVANE_DESKTOP_DIR}/olvane-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME olvane.png COMPONENT game)
endforeach()

# The Debian package: the game and the tools (components game and tools), not the SDK's libraries
# and headers. dpkg-shlibdeps names the runtime libraries the programs need.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME olvane)
set(CPACK_PACKAGE_VENDOR "The Olvane developers")
set(CPACK_PACKAGE_CONTACT "The Olvane developers <olvane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small 2D role-playing game, with the Tarn tools")
set(CPACK_PACKAGE_DESCRIPTION "Olvane is a small single-player 2D role-playing game: an opening story, \
a party drawn from character cards and a map to walk. The package holds the game, its replay \
player, and the tools that check and cut its files.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY olvane)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game tools)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
