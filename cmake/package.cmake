# The Debian package (`cmake --build build --target package`): the binary, its man pages and
# completion scripts, and the copyright and changelog files Debian asks of every package.
# dpkg-shlibdeps declares the libraries the binary links; the ones it loads with dlopen are named
# here, since no tool can see them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skelda)
set(CPACK_PACKAGE_VENDOR "The skelda developers")
set(CPACK_PACKAGE_CONTACT "The skelda developers <skelda@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "command-line client for a Skelda container-registry server")
# Lines of the extended description stay within 80 columns (lintian).
set(CPACK_PACKAGE_DESCRIPTION "skelda manages a Skelda container-registry server through its REST API:
projects, repositories, artifacts, registries, users and more, with tables,
JSON or YAML output and interactive pickers.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The linked libraries are found by dpkg-shlibdeps. OpenSSL (libssl.so.3, loaded with dlopen for
# https) is required; the desktop keyring (libsecret-1.so.0, loaded with dlopen) is optional:
# without it the key is kept in a file.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libssl3 (>= 3.0.0)")
# --jq loads libjq.so.1 with dlopen: only that flag needs it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsecret-1-0, bash-completion, libjq1")

# /usr/share/doc/skelda: the copyright file (machine-readable format) and the changelog, compressed
# without a timestamp so the package's contents depend only on the sources. The version carries no
# Debian revision (a native package), so the changelog is changelog.gz.
set(skelda_deb_dir ${CMAKE_SOURCE_DIR}/packaging/deb)
configure_file(${skelda_deb_dir}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
  COMMENT "Compressing the package changelog")
add_custom_target(package_doc ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${skelda_deb_dir}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION share/doc/skelda)
# Lintian's words for tags that are known not to apply (each entry says why).
install(FILES ${skelda_deb_dir}/lintian-overrides DESTINATION share/lintian/overrides RENAME skelda)
include(CPack)
