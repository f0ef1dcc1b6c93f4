# pixman: cairo's pixel compositing. wasm has none of the SIMD paths.
# shellcheck shell=bash disable=SC2034 # deps.sh reads these
MZ_SOURCE=pixman
MZ_DEPS=""
MZ_FILES=""

mz_recipe() {
    mz_web_autotools_prepare
    mz_web_configure --disable-openmp --disable-loongson-mmi --disable-mmx --disable-sse2 \
        --disable-ssse3 --disable-vmx --disable-arm-simd --disable-arm-neon --disable-arm-a64-neon \
        --disable-arm-iwmmxt --disable-mips-dspr2 --disable-gcc-inline-asm --disable-timers \
        --disable-gtk --disable-libpng
    emmake make -j "$MZ_JOBS" -C pixman
    emmake make -C pixman install
    emmake make install-pkgconfigDATA
}
