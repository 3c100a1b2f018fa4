# What `cmake --install` lays out under the prefix, and the Debian package `cpack -G DEB` makes
# of it. The installed game finds its resources from its own location, bin/rvhustle reading
# share/rvhustle/, so these two folders keep their names whatever the platform's defaults.
install(TARGETS rvhustle RUNTIME DESTINATION bin)
install(DIRECTORY ${RVH_RESOURCE_DIR}/ DESTINATION share/rvhustle PATTERN .assets-stamp EXCLUDE)

install(CODE "set(RVH_ENTRY_DIR \"${CMAKE_BINARY_DIR}/packaging\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/desktop_entry.cmake)
foreach(size 192 512)
  install(FILES ${RVH_RESOURCE_DIR}/icons/icon-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME rvhustle.png)
endforeach()

set(CPACK_PACKAGE_NAME rvhustle)
set(CPACK_PACKAGE_VENDOR "RV Hustle developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Trading game: an RV, a loan and 60 days on one road")
set(CPACK_PACKAGE_DESCRIPTION
    "Buy a second-hand RV with $500 and a $20,000 loan and drive between the cities of one road: buy goods where they are cheap, sell them where they are dear, fight off mob cars, hire crew and upgrade the RV.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "RV Hustle developers")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the binary links (SDL2, SDL2_mixer, libpng, ...) become the package's Depends.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
