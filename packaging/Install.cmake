# Install rules and the Debian package. The player reads its content from
# <prefix>/share/slipangle/content, found from the executable's own path.
include(GNUInstallDirs)

install(TARGETS slipangle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(tool slipangle-record slipangle-server)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/slipangle/content)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/slipangle.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/slipangle.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME slipangle)
set(CPACK_PACKAGE_VENDOR "the slipangle developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A 3D car-drifting game")
set(CPACK_PACKAGE_DESCRIPTION
    "Drive drift races on closed tracks: the sideways angle of the car scores. Career challenges, weekly online events against other players' ghosts, replays under a drone camera, and a garage to paint and tune the cars.")
set(CPACK_PACKAGE_CONTACT "slipangle developers <dev@slipangle.example>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY slipangle)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the shared libraries the programs link (SDL, Bullet, curl, ...)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei")  # read at run time, not linked
set(CPACK_STRIP_FILES ON)
include(CPack)
