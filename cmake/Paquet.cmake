# The Debian package (scripts/package, or cpack in a build folder): the program under /usr, its
# translation tables beside it as it expects, the menu entry, the icons and the AppStream data.

include(GNUInstallDirs)

# The program reads its tables beside its own file (source/CMakeLists.txt installs both in
# lib/zelvo-hub); the command in bin is a relative link, which the system resolves before the
# program asks where it lives.
install(CODE "
    set(vDossierBin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${vDossierBin}\")
    message(STATUS \"Installing: \${vDossierBin}/zelvo-hub -> ../lib/zelvo-hub/zelvo-hub\")
    file(CREATE_LINK ../lib/zelvo-hub/zelvo-hub \"\${vDossierBin}/zelvo-hub\" SYMBOLIC)
")

install(FILES ${PROJECT_SOURCE_DIR}/res/paquet/zelvo-hub.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The release date follows SOURCE_DATE_EPOCH when the build sets it, so that rebuilds stay identical.
string(TIMESTAMP ZELVO_DATE_VERSION "%Y-%m-%d" UTC)
configure_file(${PROJECT_SOURCE_DIR}/res/paquet/com.zelvo.DigitalToolsHub.metainfo.xml.in
    ${CMAKE_BINARY_DIR}/paquet/com.zelvo.DigitalToolsHub.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/paquet/com.zelvo.DigitalToolsHub.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# What every Debian package carries in its documentation folder: the copyright, and the changelog
# compressed as dpkg's tools do (no name or date in the gzip header, so rebuilds stay identical).
set(ZELVO_MAINTENEUR_PAQUET "Zelvo <support@zelvo.example>" CACHE STRING "Maintainer named in the Debian package")
string(TIMESTAMP ZELVO_DATE_CHANGELOG "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/res/paquet/changelog.in ${CMAKE_BINARY_DIR}/paquet/changelog @ONLY)
find_program(ZELVO_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/paquet/changelog.gz
    COMMAND ${ZELVO_GZIP} -9nf -k ${CMAKE_BINARY_DIR}/paquet/changelog
    DEPENDS ${CMAKE_BINARY_DIR}/paquet/changelog
    COMMENT "Compressing the package's changelog"
    VERBATIM)
add_custom_target(zelvo_changelog_paquet ALL DEPENDS ${CMAKE_BINARY_DIR}/paquet/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/res/paquet/copyright ${CMAKE_BINARY_DIR}/paquet/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zelvo-hub)

# Icons: the program's SVG as drawn, and PNG renderings of it at the sizes desktops look up.
set(ZELVO_ICONE_PROGRAMME ${PROJECT_SOURCE_DIR}/res/icons/zelvo.svg)
install(FILES ${ZELVO_ICONE_PROGRAMME} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME zelvo-hub.svg)
set(ZELVO_TAILLES_ICONES 16 22 24 32 48 64 128 256)
find_program(ZELVO_RSVG_CONVERT rsvg-convert)
if(ZELVO_RSVG_CONVERT)
    set(ZELVO_ICONES_PNG)
    foreach(taille IN LISTS ZELVO_TAILLES_ICONES)
        set(png ${CMAKE_BINARY_DIR}/paquet/icones/${taille}x${taille}/zelvo-hub.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/paquet/icones/${taille}x${taille}
            COMMAND ${ZELVO_RSVG_CONVERT} --width=${taille} --height=${taille} --output=${png} ${ZELVO_ICONE_PROGRAMME}
            DEPENDS ${ZELVO_ICONE_PROGRAMME}
            COMMENT "Rendering the ${taille}x${taille} icon")
        list(APPEND ZELVO_ICONES_PNG ${png})
        install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${taille}x${taille}/apps)
    endforeach()
    add_custom_target(zelvo_icones_paquet ALL DEPENDS ${ZELVO_ICONES_PNG})
else()
    message(WARNING "rsvg-convert not found (Debian package librsvg2-bin): the package will lack its PNG icons")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelvo-hub)
set(CPACK_PACKAGE_VENDOR Zelvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Zelvo Digital Tools Hub: install, update and learn Zelvo's programs")
set(CPACK_PACKAGE_DESCRIPTION "The hub Zelvo gives to its professional customers: it signs the user in to the \
Zelvo cloud account, lists Zelvo's programs, downloads and starts their installers, shows which installed \
programs have newer releases, plays their video tutorials and shows Zelvo's news.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZELVO_MAINTENEUR_PAQUET}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The display plugins: loaded at run time, so the scan of the program's libraries misses them, and
# Qt's own packages only recommend them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The display plugin of Wayland desktops, without which the hub falls back to XWayland: loaded at
# run time as well, and not needed on X11.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
