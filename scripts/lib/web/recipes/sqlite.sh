# SQLite: the game's settings and statistics. The single-file amalgamation is made by the
# source's own build with host tools (a C compiler for lemon, tclsh), then compiled for wasm.
# shellcheck shell=bash disable=SC2034 # deps.sh reads these
MZ_SOURCE=sqlite3
MZ_DEPS=""
MZ_FILES=""

# The page has one thread and cannot load extensions.
MZ_SQLITE_OPTIONS="-DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION=1"

mz_recipe() {
    mz_web_autotools_prepare
    mkdir _host
    (cd _host && CC=cc ../configure --disable-tcl --disable-shared >/dev/null && make sqlite3.c sqlite3.h)
    # shellcheck disable=SC2086
    emcc $CFLAGS $MZ_SQLITE_OPTIONS -c _host/sqlite3.c -o sqlite3.o
    emar rcs libsqlite3.a sqlite3.o
    install -D -m 644 libsqlite3.a "$MZ_PREFIX/lib/libsqlite3.a"
    install -D -m 644 -t "$MZ_PREFIX/include" _host/sqlite3.h src/sqlite3ext.h
    mz_web_pc_from_template sqlite3.pc.in "$MZ_PREFIX/lib/pkgconfig/sqlite3.pc" \
        PACKAGE_VERSION="$(cat VERSION)" LIBS=""
}
