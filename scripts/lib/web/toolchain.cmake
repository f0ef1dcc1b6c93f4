# Builds for the browser with Debian's emscripten, against the static libraries that
# scripts/web builds into its cache:
#   cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE=scripts/lib/web/toolchain.cmake ...
# MZ_WEB_PREFIX (a CMake or environment variable) chooses another prefix; otherwise it is
# the prefix in $MZ_WEB_CACHE, else in ~/.cache/mazzetti/web. find_package(),
# find_library() and pkg_check_modules() then see that prefix and emscripten's own system
# libraries, never the host's. The compiler needs NODE_PATH=/usr/share/nodejs in the
# environment of the build too (scripts/web sets it).

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

if(NOT MZ_WEB_PREFIX)
  if(DEFINED ENV{MZ_WEB_PREFIX})
    set(MZ_WEB_PREFIX "$ENV{MZ_WEB_PREFIX}")
  elseif(DEFINED ENV{MZ_WEB_CACHE})
    set(MZ_WEB_PREFIX "$ENV{MZ_WEB_CACHE}/prefix")
  else()
    set(MZ_WEB_PREFIX "$ENV{HOME}/.cache/mazzetti/web/prefix")
  endif()
endif()
# try_compile() projects read this file again without the cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MZ_WEB_PREFIX)

list(PREPEND CMAKE_FIND_ROOT_PATH "${MZ_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${MZ_WEB_PREFIX}/lib/pkgconfig:${MZ_WEB_PREFIX}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
