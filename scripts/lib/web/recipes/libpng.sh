# libpng: cairo's PNG output (the game's screenshots).
# shellcheck shell=bash disable=SC2034 # deps.sh reads these
MZ_SOURCE=libpng1.6
MZ_DEPS="zlib"
MZ_FILES=""

mz_recipe() {
    mz_web_autotools_prepare
    mz_web_configure --disable-hardware-optimizations
    emmake make -j "$MZ_JOBS" libpng16.la
    emmake make install-libLTLIBRARIES install-pkgincludeHEADERS install-nodist_pkgincludeHEADERS \
        install-pkgconfigDATA install-header-links install-library-links install-libpng-pc
}
