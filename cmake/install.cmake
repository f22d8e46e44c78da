# Installed layout: the pet with its "skins" folder and the settings program in "settings" beside it,
# all in lib/purrkey; bin/Purrkey is a relative link to the pet, which finds everything else beside
# its own executable, so an installed tree still works after it is moved. Icons, the menu entry and
# the metainfo go where the freedesktop specifications look for them.
set(PURRKEY_APP_ID org.purrkey.Purrkey)
set(PURRKEY_PROGRAM_DIR lib/purrkey)

install(TARGETS Purrkey RUNTIME DESTINATION ${PURRKEY_PROGRAM_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/skins/ DESTINATION ${PURRKEY_PROGRAM_DIR}/skins)
if(TARGET Purrkey.Settings)
  install(TARGETS Purrkey.Settings RUNTIME DESTINATION ${PURRKEY_PROGRAM_DIR}/settings)
  install(DIRECTORY ${PURRKEY_BIN_DIR}/settings/ DESTINATION ${PURRKEY_PROGRAM_DIR}/settings
    FILES_MATCHING PATTERN "*" PATTERN "Purrkey.Settings" EXCLUDE)
endif()
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(CREATE_LINK ../${PURRKEY_PROGRAM_DIR}/Purrkey \"\${bin}/Purrkey\" SYMBOLIC)
  message(STATUS \"Installing: \${bin}/Purrkey -> ../${PURRKEY_PROGRAM_DIR}/Purrkey\")
")

set(icons ${CMAKE_SOURCE_DIR}/pet/resources)
foreach(size 16 22 24 32 48 128 256)
  install(FILES ${icons}/101-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
    RENAME ${PURRKEY_APP_ID}.png)
endforeach()
install(FILES ${icons}/101.png DESTINATION share/icons/hicolor/64x64/apps RENAME ${PURRKEY_APP_ID}.png)
install(FILES ${icons}/101.svg DESTINATION share/icons/hicolor/scalable/apps RENAME ${PURRKEY_APP_ID}.svg)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/${PURRKEY_APP_ID}.desktop DESTINATION share/applications)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${PURRKEY_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/${PURRKEY_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${PURRKEY_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/purrkey)

# Debian package: `make deb`. Library dependencies come from the linked libraries (dpkg-shlibdeps);
# the ones loaded at run time (the GL driver, Qt's platform plugins) are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME purrkey)
set(CPACK_PACKAGE_VENDOR "Purrkey developers")
set(CPACK_PACKAGE_CONTACT "Purrkey developers <purrkey@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop cat that types along with you")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A cat drawn live in a corner of the screen, behind a small keyboard
 and a mouse. When you type anywhere, its paws strike the matching keys; it watches
 the pointer, sways its tail, blinks and reacts when you stroke its head.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri, libegl-mesa0, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_STRIP_FILES ON)
include(CPack)
