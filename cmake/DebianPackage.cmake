# `cpack -G DEB` in the build folder makes pictoloom_VERSION_ARCH.deb: both programs,
# their launcher, icon, man page and readme, stripped, with the library
# dependencies that dpkg-shlibdeps finds in the binaries. Made from a Release
# build, it carries Debian's hardening flags (see the top CMakeLists.txt).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pictoloom)
set(CPACK_PACKAGE_VENDOR "Pictoloom")
set(CPACK_PACKAGE_CONTACT "Pictoloom developers <pictoloom@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "contact sheets and clickable index pages of pictures")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Pictoloom turns a list of picture files into one large index picture, a contact\nsheet of framed, numbered thumbnails, and an HTML page whose image map opens\neach picture. pictoloom-sheet makes the same index without a window.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://pictoloom.github.io")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the binaries do not name: Qt's display plugins, and the helpers the
# window opens pages and folders with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-dejavu-extra")
set(CPACK_STRIP_FILES ON)
# Debian's finishing touches on the staged files: see DebianStaging.cmake.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianStaging.cmake)
set(CPACK_PICTOLOOM_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_PICTOLOOM_LINTIAN_OVERRIDES ${CMAKE_CURRENT_LIST_DIR}/pictoloom.lintian-overrides)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
