# zlib: the deflate streams of PNG files and of compressed fonts.
# shellcheck shell=bash disable=SC2034 # deps.sh reads these
MZ_SOURCE=zlib
MZ_DEPS=""
MZ_FILES=""

mz_recipe() {
    emconfigure ./configure --static --prefix="$MZ_PREFIX"
    emmake make -j "$MZ_JOBS" libz.a
    emmake make install
}
