# The Debian package (`cmake --build build --target package`): the binary, its man pages and
# completion scripts. dpkg-shlibdeps declares the libraries the binary links; the ones it loads
# with dlopen are named here, since no tool can see them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skelda)
set(CPACK_PACKAGE_VENDOR "The skelda developers")
set(CPACK_PACKAGE_CONTACT "The skelda developers <skelda@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "command-line client for a Skelda container-registry server")
set(CPACK_PACKAGE_DESCRIPTION "skelda manages a Skelda container-registry server through its REST API: \
projects, repositories, artifacts, registries, users and more, with tables, JSON or YAML output \
and interactive pickers.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The linked libraries are found by dpkg-shlibdeps. OpenSSL (libssl.so.3, loaded with dlopen for
# https) is required; the desktop keyring (libsecret-1.so.0, loaded with dlopen) is optional:
# without it the key is kept in a file.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libssl3 (>= 3.0.0)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsecret-1-0, bash-completion")
include(CPack)
