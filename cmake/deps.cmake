# Third-party dependencies as imported targets. C++ libraries that ship static archives are
# linked statically: every shared library costs start-up time in the dynamic loader.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

function(skelda_static_lib name header lib)
  find_path(${name}_INCLUDE ${header} REQUIRED)
  find_library(${name}_LIB NAMES ${lib} REQUIRED)
  add_library(dep::${name} STATIC IMPORTED GLOBAL)
  set_target_properties(dep::${name} PROPERTIES IMPORTED_LOCATION ${${name}_LIB}
    INTERFACE_INCLUDE_DIRECTORIES ${${name}_INCLUDE})
endfunction()

skelda_static_lib(yaml yaml-cpp/yaml.h libyaml-cpp.a)
skelda_static_lib(re2 re2/re2.h libre2.a)
set_property(TARGET dep::re2 PROPERTY INTERFACE_LINK_LIBRARIES Threads::Threads)
skelda_static_lib(utf8proc utf8proc.h libutf8proc.a)
# AES-GCM of the stored passwords: nettle, the bare cipher, from its static archive.
skelda_static_lib(nettle nettle/gcm.h libnettle.a)
# OpenSSL as the system's shared libraries, so its security updates reach the binary. The
# transport loads libssl with dlopen for its first https request: only the headers at build time.
find_package(OpenSSL REQUIRED)
add_library(dep::ssl_headers INTERFACE IMPORTED GLOBAL)
set_property(TARGET dep::ssl_headers PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${OPENSSL_INCLUDE_DIR})
set_property(TARGET dep::ssl_headers PROPERTY INTERFACE_LINK_LIBRARIES ${CMAKE_DL_LIBS})

# Header-only: JSON, spdlog.
add_library(dep::json INTERFACE IMPORTED GLOBAL)
add_library(dep::log INTERFACE IMPORTED GLOBAL)
add_library(dep::fmt INTERFACE IMPORTED GLOBAL)
# fmt: its compiled part is built once into the core module (core/fmt_impl.cpp); compiling it
# into every translation unit (FMT_HEADER_ONLY) costs seconds per file, and the shared library
# would bring the shared C++ runtime. spdlog is header-only, included by the logger's bridge alone.
set_property(TARGET dep::log PROPERTY INTERFACE_COMPILE_DEFINITIONS SPDLOG_HEADER_ONLY)
set_property(TARGET dep::log PROPERTY INTERFACE_LINK_LIBRARIES dep::fmt)

# libsecret is loaded with dlopen when first needed: only its headers at build time.
pkg_check_modules(SECRET_HDR REQUIRED libsecret-1)
add_library(dep::secret_headers INTERFACE IMPORTED GLOBAL)
set_property(TARGET dep::secret_headers PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${SECRET_HDR_INCLUDE_DIRS})
set_property(TARGET dep::secret_headers PROPERTY INTERFACE_LINK_LIBRARIES ${CMAKE_DL_LIBS})

# The jq library is loaded with dlopen when --jq is given: only its headers at build time.
find_path(JQ_INCLUDE_DIR jq.h REQUIRED)
add_library(dep::jq_headers INTERFACE IMPORTED GLOBAL)
set_property(TARGET dep::jq_headers PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${JQ_INCLUDE_DIR})
set_property(TARGET dep::jq_headers PROPERTY INTERFACE_LINK_LIBRARIES ${CMAKE_DL_LIBS})

# The development server and in-process test servers. Debian's cpp-httplib is a compiled library
# built with OpenSSL, zlib and Brotli: its users need the same defines, or class layouts differ.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
add_library(dep::httplib INTERFACE IMPORTED GLOBAL)
set_property(TARGET dep::httplib PROPERTY INTERFACE_LINK_LIBRARIES PkgConfig::HTTPLIB Threads::Threads)
