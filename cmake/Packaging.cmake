# Installation as the freedesktop specifications lay it out, and a Debian package made by CPack.
include(GNUInstallDirs)

set(ORVANE_APP_ID com.orvane.PlcUtility)
set(ORVANE_ICON_NAME orvane-plc-utility)

install(TARGETS orvane-plc-utility RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES resources/linux/${ORVANE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/linux/${ORVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/images/src/orvane-icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${ORVANE_ICON_NAME}.svg)
foreach(size 16 24 32 48 64 128 256)
    install(FILES resources/linux/icons/${ORVANE_ICON_NAME}-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${ORVANE_ICON_NAME}.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane-plc-utility)
set(CPACK_PACKAGE_VENDOR "Orvane")
set(CPACK_PACKAGE_CONTACT "Orvane <support@orvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Find and manage the powerline adapters of a home network")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Runs on a PC cabled to one HomePlug AV powerline adapter: finds the adapters behind each network "
    "interface, shows their names and link rates, and offers Auto Lock, key change, factory reset, "
    "renaming, firmware upgrade and a diagnostic report. This build carries the project's network "
    "simulator in place of the chip makers' tools, so it shows a demo network.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# The Qt libraries come from dpkg-shlibdeps; the archive extractor is a program, which it cannot see.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "unzip")
# With Debian's toolkit the program manages real Qualcomm Atheros adapters ("--tools=toolkit"); with
# Qt's translations the standard buttons (Yes, No, OK, Cancel) speak the user's language too.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "plc-utils, plc-utils-extra, qttranslations5-l10n")
set(CPACK_STRIP_FILES ON)
include(CPack)
