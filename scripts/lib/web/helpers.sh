# What every library recipe of the browser build shares: compiler flags and the ways to
# configure, build and install. Part of every library's cache key: a change here rebuilds all.
#
# The driver (deps.sh) relocates every install with mz_web_relocate below.
#
# A recipe runs in a fresh copy of its Debian source (Debian's patches applied) and sees:
#   MZ_PREFIX       where it installs (its own directory in the cache)
#   MZ_DEPS_PREFIX  the libraries it depends on, merged into one prefix
#   MZ_JOBS         how many compilers make or ninja may run at once
#   MZ_WEB_DIR      scripts/lib/web, for patches and the toolchain
# shellcheck shell=bash

# The game's link optimises the whole program again; -O2 keeps this build quick.
export CFLAGS="-O2"
export CXXFLAGS="-O2"

# The host's headers and .pc files must never reach a wasm compile.
export PKG_CONFIG_LIBDIR="$MZ_DEPS_PREFIX/lib/pkgconfig:$MZ_DEPS_PREFIX/share/pkgconfig"
export PKG_CONFIG_PATH=""
# emconfigure hands this to configure as PKG_CONFIG_PATH.
export EM_PKG_CONFIG_PATH="$PKG_CONFIG_LIBDIR"

# mz_web_cmake [CMAKE OPTIONS...]: configures with the browser toolchain against the
# dependencies, builds and installs.
mz_web_cmake() {
    mz_web_cmake_configure "$@"
    cmake --build _build -j "$MZ_JOBS"
    cmake --install _build
}

# mz_web_cmake_configure [CMAKE OPTIONS...]: just the configuring, into _build.
mz_web_cmake_configure() {
    cmake -S . -B _build -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$MZ_WEB_DIR/toolchain.cmake" \
        -DMZ_WEB_PREFIX="$MZ_DEPS_PREFIX" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_FLAGS_RELEASE="-DNDEBUG" \
        -DCMAKE_INSTALL_PREFIX="$MZ_PREFIX" \
        -DCMAKE_INSTALL_LIBDIR=lib \
        -DBUILD_SHARED_LIBS=OFF \
        "$@"
}

# mz_web_autotools_prepare: makes a shipped autotools tree configure and build for wasm as
# it stands, without the autotools themselves.
mz_web_autotools_prepare() {
    # Older config.sub files do not know wasm32-unknown-emscripten.
    find . -name config.sub -exec cp /usr/share/misc/config.sub {} \;
    # Debian's patches touch configure.ac and Makefile.am files, and make would then want to
    # regenerate configure and every Makefile.in. Their changes concern Debian's own
    # packaging, so the shipped files are made the newest instead.
    local t
    t=$(date +%s)
    find . -type f ! -name aclocal.m4 ! -name configure ! -name Makefile.in ! -name config.h.in \
        ! -name '*_config.h.in' -exec touch -d "@$((t - 10))" {} +
    find . -name aclocal.m4 -exec touch -d "@$((t - 5))" {} +
    find . \( -name configure -o -name Makefile.in -o -name config.h.in -o -name '*_config.h.in' \) \
        -exec touch -d "@$((t - 2))" {} +
}

# mz_web_configure [CONFIGURE OPTIONS...]: ./configure for a static wasm library.
mz_web_configure() {
    emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$MZ_PREFIX" \
        --disable-shared --enable-static \
        CPPFLAGS="-I$MZ_DEPS_PREFIX/include" LDFLAGS="-L$MZ_DEPS_PREFIX/lib" "$@"
}

# mz_web_pc_from_template TEMPLATE OUTPUT NAME=VALUE...: fills a library's own .pc.in for
# the builds that do not install one (a static SDL2_ttf or SDL2_mixer).
mz_web_pc_from_template() {
    local template=$1 output=$2 pair script=""
    shift 2
    # shellcheck disable=SC2016 # pkg-config expands these
    for pair in prefix='${pcfiledir}/../..' exec_prefix='${prefix}' libdir='${exec_prefix}/lib' \
        includedir='${prefix}/include' "$@"; do
        script="$script;s|@${pair%%=*}@|${pair#*=}|g"
    done
    mkdir -p "$(dirname "$output")"
    sed -e "${script#;}" "$template" >"$output"
    if grep -q '@[A-Za-z_]*@' "$output"; then
        echo "unfilled fields left in $output:" >&2
        grep '@[A-Za-z_]*@' "$output" >&2
        return 1
    fi
}

# mz_web_cmake_set NAME: the value the top CMakeLists.txt gives NAME with set().
mz_web_cmake_set() {
    sed -n "s/^set($1 \\([^ )]*\\))\$/\\1/p" CMakeLists.txt | head -n 1
}

# mz_web_sdl_pc NAME: NAME.pc for an SDL satellite library, from its own template.
mz_web_sdl_pc() {
    mz_web_pc_from_template "$1.pc.in" "$MZ_PREFIX/lib/pkgconfig/$1.pc" \
        VERSION="$(mz_web_cmake_set MAJOR_VERSION).$(mz_web_cmake_set MINOR_VERSION).$(mz_web_cmake_set MICRO_VERSION)" \
        SDL_VERSION="$(mz_web_cmake_set SDL_REQUIRED_VERSION)" "${@:2}"
}

# mz_web_relocate DIR DEPS: makes the library installed in DIR, built against the prefix
# DEPS, usable from wherever it is linked to (all libraries end up merged in one prefix),
# and its pkg-config data complete for static linking.
mz_web_relocate() {
    local dir=$1 deps=$2 f left
    find "$dir" -name '*.la' -delete
    rm -rf "$dir/share/doc" "$dir/share/man"
    while IFS= read -r f; do
        # Everything here is static, so what a shared library would keep private is needed by
        # whoever links it: the private fields join the public ones.
        awk -v dir="$dir" -v deps="$deps" '
            function unabs(s, path,   i) {
                while ((i = index(s, path)) > 0) s = substr(s, 1, i - 1) "${prefix}" substr(s, i + length(path))
                return s
            }
            NR == 1 { print "prefix=${pcfiledir}/../.." }
            { $0 = unabs(unabs($0, dir), deps) }
            /^prefix=/ { next }
            /^Requires(\.private)?:/ { sub(/^[^:]*:[ \t]*/, ""); if ($0 != "") req = req (req == "" ? "" : ", ") $0; next }
            /^Libs(\.private)?:/ { sub(/^[^:]*:[ \t]*/, ""); if ($0 != "") libs = libs (libs == "" ? "" : " ") $0; next }
            { print }
            END {
                if (req != "") print "Requires: " req
                if (libs != "") print "Libs: " libs
            }
        ' "$f" >"$f.new"
        mv "$f.new" "$f"
    done < <(find "$dir" -name '*.pc')
    # CMake's exported targets know their own prefix; a dependency's file is found there too.
    while IFS= read -r f; do
        sed -i -e "s|$deps/|\${_IMPORT_PREFIX}/|g" "$f"
    done < <(grep -rlIF --include='*.cmake' "$deps/" "$dir" | xargs -r grep -l '_IMPORT_PREFIX' || true)
    # Every directory a .pc file names must be in this library or its dependencies.
    local pcpath="$dir/lib/pkgconfig:$dir/share/pkgconfig:$deps/lib/pkgconfig:$deps/share/pkgconfig"
    local flags flag path
    while IFS= read -r f; do
        flags=$(PKG_CONFIG_LIBDIR="$pcpath" pkg-config --cflags-only-I --libs-only-L "$(basename "$f" .pc)") ||
            return 1
        for flag in $flags; do
            path=$(realpath -m "${flag#-[IL]}")
            case "$path" in
            "$(realpath -m "$dir")"/* | "$(realpath -m "$deps")"/*) [ -d "$path" ] && continue ;;
            esac
            echo "$f names a directory outside the build's prefixes, or none: $flag" >&2
            return 1
        done
    done < <(find "$dir" -name '*.pc')
    left=$(grep -rlIF -e "$dir" -e "$deps" "$dir" || true)
    if [ -n "$left" ]; then
        echo "installed files still name the build's directories:" >&2
        echo "$left" >&2
        return 1
    fi
}
