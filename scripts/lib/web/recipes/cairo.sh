# cairo: the game paints its cards and texts with it, on image surfaces only.
# shellcheck shell=bash disable=SC2034 # deps.sh reads these
MZ_SOURCE=cairo
MZ_DEPS="pixman freetype libpng zlib"
MZ_FILES="patches/cairo-spline-point-functions.patch"

mz_recipe() {
    # wasm traps on a call through a pointer of another signature; cairo's curves did that.
    patch -p1 <"$MZ_WEB_DIR/patches/cairo-spline-point-functions.patch"
    mz_web_autotools_prepare
    # configure greps an object file for the float word order and cannot read a wasm one.
    # There are no threads in the page, so no mutexes either.
    ax_cv_c_float_words_bigendian=no \
        mz_web_configure CFLAGS="$CFLAGS -DCAIRO_NO_MUTEX=1" \
        --enable-png --enable-ft --disable-fc \
        --disable-xlib --disable-xlib-xrender --disable-xcb --disable-xlib-xcb --disable-xcb-shm \
        --disable-qt --disable-quartz --disable-win32 --disable-os2 --disable-beos --disable-drm \
        --disable-gallium --disable-gl --disable-glesv2 --disable-glesv3 --disable-cogl \
        --disable-directfb --disable-vg --disable-egl --disable-glx --disable-wgl \
        --disable-script --disable-ps --disable-pdf --disable-svg --disable-tee --disable-xml \
        --disable-interpreter --disable-trace --disable-symbol-lookup --disable-gobject \
        --disable-full-testing --disable-valgrind --without-x
    emmake make -j "$MZ_JOBS" -C src libcairo.la
    emmake make -C src install-libLTLIBRARIES install-cairoincludeHEADERS \
        install-nodist_cairoincludeHEADERS install-pkgconfigDATA
}
