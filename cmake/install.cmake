# cmake --install puts the player where a desktop finds it: the program, its manual page, its
# desktop entry, its icon in the hicolor theme (at each size and scalable), its AppStream
# metainfo, its licence and its changelog, in the standard places under the prefix. No
# settings file is installed: the program reads velmora.ini beside its executable, else the
# user's own in $XDG_CONFIG_HOME/velmora/, and without one it keeps its defaults.
include(GNUInstallDirs)
# Folders as a package wants them, whatever the umask of the one who builds it.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The manual page and the changelog go compressed as Debian wants them: at the highest level,
# without the name and time that would make every build differ.
function(velmora_gzip source compressed)
  add_custom_command(OUTPUT ${compressed}
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/${source} ${compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
endfunction()
set(VELMORA_MANUAL_GZ ${CMAKE_CURRENT_BINARY_DIR}/velmora.1.gz)
set(VELMORA_CHANGELOG_GZ ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
velmora_gzip(doc/velmora.1 ${VELMORA_MANUAL_GZ})
velmora_gzip(doc/changelog ${VELMORA_CHANGELOG_GZ})
add_custom_target(velmora_docs ALL DEPENDS ${VELMORA_MANUAL_GZ} ${VELMORA_CHANGELOG_GZ})

add_subdirectory(tools/theme_icons)

install(TARGETS velmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES desktop/velmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${VELMORA_ICON_SIZES})
  install(FILES ${VELMORA_ICON_DIR}/${size}x${size}/apps/velmora.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${VELMORA_ICON_DIR}/scalable/apps/velmora.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES desktop/io.velmora.Velmora.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VELMORA_MANUAL_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(FILES ${VELMORA_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DOCDIR})
