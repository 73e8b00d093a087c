# cmake --install puts the player where a desktop finds it: the program, its desktop entry,
# its icon in the hicolor theme, its AppStream metainfo and its licence, in the standard
# places under the prefix. The settings file is not installed: the program reads velmora.ini
# beside its executable, and without one it keeps its defaults.
include(GNUInstallDirs)

add_subdirectory(tools/icon_png)

install(TARGETS velmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES desktop/velmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VELMORA_ICON_PNG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
install(FILES desktop/io.velmora.Velmora.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
