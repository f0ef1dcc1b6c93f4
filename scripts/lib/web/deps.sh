# The browser build's libraries: the C ones, and two C++ header libraries so that the host's
# /usr/include never reaches a wasm compile. Each comes from its Debian source package and is
# built static with emscripten into a cache outside the checkout, kept under a key made of
# everything that shapes it (its recipe and patches, the shared helpers, the source version,
# the compilers, its dependencies' keys), so a change rebuilds just what it touches.
#
# The cache ($MZ_WEB_CACHE, default ~/.cache/mazzetti/web):
#   src/NAME/VERSION/  the downloaded source package
#   pkg/LIB-KEY/       one library, installed
#   prefix/            every library merged (hard links): what the game builds against
#   logs/              one build log a library, and times.txt
# shellcheck shell=bash

MZ_WEB_DIR=$MZ_ROOT/scripts/lib/web
MZ_WEB_CACHE=${MZ_WEB_CACHE:-$HOME/.cache/mazzetti/web}
MZ_WEB_PREFIX=$MZ_WEB_CACHE/prefix
# Dependencies first; among those ready to build, the first listed starts first, so the
# slowest (SDL2's serial configure checks) leads.
MZ_WEB_LIBS="sdl2 zlib pixman libpng freetype cairo sqlite sdl2_ttf sdl2_mixer glm json"
# shellcheck disable=SC2034 # scripts/web installs them
# What the recipes and the probe run: emscripten, host tools for configure scripts and
# SQLite's amalgamation, and for the page later brotli and the font subsetter.
MZ_WEB_PACKAGES="emscripten nodejs cmake ninja-build make gcc pkg-config autotools-dev dpkg-dev
patch xz-utils bzip2 tcl brotli fonttools pngquant fonts-dejavu-core"

source "$MZ_WEB_DIR/sources.sh"
source "$MZ_WEB_DIR/third-party.sh"

# A recipe, recipes/LIB.sh, sets MZ_SOURCE (the Debian source package), MZ_DEPS (the
# recipes it links against), MZ_FILES (files under scripts/lib/web it uses, such as
# patches), and defines mz_recipe, which builds and installs with the helpers.sh functions.

declare -A MZ_WEB_SOURCE MZ_WEB_DEPS MZ_WEB_FILES MZ_WEB_CLOSURE MZ_WEB_KEY MZ_WEB_SRCDIR

mz_web_read_recipes() {
    local lib d fields closure
    for lib in $MZ_WEB_LIBS; do
        # shellcheck disable=SC1090
        fields=$(MZ_SOURCE="" MZ_DEPS="" MZ_FILES="" &&
            source "$MZ_WEB_DIR/recipes/$lib.sh" && echo "$MZ_SOURCE|$MZ_DEPS|$MZ_FILES")
        MZ_WEB_SOURCE[$lib]=${fields%%|*}
        fields=${fields#*|}
        MZ_WEB_DEPS[$lib]=${fields%%|*}
        MZ_WEB_FILES[$lib]=${fields#*|}
        closure=""
        for d in ${MZ_WEB_DEPS[$lib]}; do
            if [ -z "${MZ_WEB_SOURCE[$d]+set}" ]; then
                echo "recipe $lib needs $d, which is not listed before it" >&2
                exit 1
            fi
            closure="$closure $d ${MZ_WEB_CLOSURE[$d]}"
        done
        # shellcheck disable=SC2086 # a list of words
        MZ_WEB_CLOSURE[$lib]=$(printf '%s\n' $closure | sort -u | tr '\n' ' ')
    done
}

# Where a library's source package lives in the cache: by the version apt would fetch now.
mz_web_source_dir() {
    local name=$1 v
    v=$(mz_web_source_versions "$name" | head -n 1)
    if [ -z "$v" ]; then
        echo "apt knows no source package $name" >&2
        exit 1
    fi
    echo "$MZ_WEB_CACHE/src/$name/${v//:/_}"
}

mz_web_compute_key() {
    local lib=$1 f d
    {
        echo "recipe $lib"
        cat "$MZ_WEB_DIR/recipes/$lib.sh" "$MZ_WEB_DIR/helpers.sh"
        for f in ${MZ_WEB_FILES[$lib]}; do
            echo "file $f"
            cat "$MZ_WEB_DIR/$f"
        done
        echo "source ${MZ_WEB_SOURCE[$lib]}"
        cat "${MZ_WEB_SRCDIR[$lib]}/fetched"
        echo "tools $MZ_WEB_TOOLS"
        for d in ${MZ_WEB_DEPS[$lib]}; do
            echo "dep $d ${MZ_WEB_KEY[$d]}"
        done
    } | sha256sum | cut -c1-16
}

# mz_web_build_lib LIB: one library from nothing into pkg/LIB-KEY. Runs as a background job,
# its output going to the library's log.
mz_web_build_lib() {
    local lib=$1 key=${MZ_WEB_KEY[$1]} out work d
    out="$MZ_WEB_CACHE/pkg/$lib-$key"
    work="$MZ_WEB_CACHE/build/$lib"
    rm -rf "$work" "$out"
    mkdir -p "$work/deps" "$out"
    for d in ${MZ_WEB_CLOSURE[$lib]}; do
        cp -al "$MZ_WEB_CACHE/pkg/$d-${MZ_WEB_KEY[$d]}/." "$work/deps/"
    done
    rm -f "$work/deps/.built"
    mz_web_unpack "${MZ_WEB_SRCDIR[$lib]}" "$work/src"
    (
        cd "$work/src" || exit 1
        export MZ_PREFIX="$out" MZ_DEPS_PREFIX="$work/deps" MZ_JOBS="$MZ_WEB_JOBS" MZ_WEB_DIR
        # shellcheck disable=SC1091
        source "$MZ_WEB_DIR/helpers.sh"
        # shellcheck disable=SC1090
        source "$MZ_WEB_DIR/recipes/$lib.sh"
        set -x
        mz_recipe
        { set +x; } 2>/dev/null
        mz_web_relocate "$out" "$work/deps"
    )
    touch "$out/.built"
    rm -rf "$work"
    # Older builds of this library are of no more use.
    for d in "$MZ_WEB_CACHE/pkg/$lib-"*; do
        [ "$d" = "$out" ] || rm -rf "$d"
    done
}

# mz_web_without WORD LIST...: LIST without WORD, or nothing.
mz_web_without() {
    local drop=$1 w out=""
    shift
    for w in "$@"; do
        [ "$w" = "$drop" ] || out="$out $w"
    done
    echo "${out# }"
}

mz_web_now() {
    echo "${EPOCHREALTIME/./}" | cut -c1-13
}

# Builds what is missing or stale, several libraries at a time as their dependencies allow,
# then merges them all into the prefix.
mz_web_build_deps() {
    local lib d ready running=0 failed="" pending="" name
    declare -A state start pid_of
    mkdir -p "$MZ_WEB_CACHE/logs"
    MZ_WEB_TOOLS=$(dpkg-query -W -f='${Package}=${Version} ' emscripten clang-14 lld-14 llvm-14 binaryen)
    # Configure scripts run one check at a time, so libraries build side by side; the cores
    # are shared out among them.
    local cores parallel
    cores=$(nproc)
    parallel=${MZ_WEB_PARALLEL:-3}
    [ "$parallel" -le "$cores" ] || parallel=$cores
    if [ -z "${MZ_WEB_JOBS:-}" ]; then
        MZ_WEB_JOBS=$((cores / parallel))
        [ "$MZ_WEB_JOBS" -le 8 ] || MZ_WEB_JOBS=8
    fi
    mz_web_read_recipes
    for lib in $MZ_WEB_LIBS; do
        name=${MZ_WEB_SOURCE[$lib]}
        MZ_WEB_SRCDIR[$lib]=$(mz_web_source_dir "$name")
        if [ ! -f "${MZ_WEB_SRCDIR[$lib]}/fetched" ]; then
            echo "  $lib: downloading source package $name"
            mz_web_fetch "$name" "${MZ_WEB_SRCDIR[$lib]}"
            for d in "$MZ_WEB_CACHE/src/$name/"*; do
                [ "$d" = "${MZ_WEB_SRCDIR[$lib]}" ] || rm -rf "$d"
            done
        fi
        MZ_WEB_KEY[$lib]=$(mz_web_compute_key "$lib")
        if [ -f "$MZ_WEB_CACHE/pkg/$lib-${MZ_WEB_KEY[$lib]}/.built" ]; then
            state[$lib]=built
        else
            state[$lib]=pending
            pending="${pending:+$pending }$lib"
        fi
    done
    mz_web_check_third_party

    while [ -n "$pending" ] || [ "$running" -gt 0 ]; do
        for lib in $pending; do
            [ "$running" -lt "$parallel" ] || break
            ready=yes
            for d in ${MZ_WEB_DEPS[$lib]}; do
                [ "${state[$d]}" = built ] || ready=no
            done
            [ "$ready" = yes ] || continue
            echo "  $lib: building ($(sed -n 's/^version //p' "${MZ_WEB_SRCDIR[$lib]}/fetched"))"
            start[$lib]=$(mz_web_now)
            mz_web_build_lib "$lib" >"$MZ_WEB_CACHE/logs/$lib.log" 2>&1 &
            pid_of[$!]=$lib
            state[$lib]=running
            running=$((running + 1))
            # shellcheck disable=SC2086 # a list of words
            pending=$(mz_web_without "$lib" $pending)
        done
        if [ "$running" -eq 0 ]; then
            break # what is left waits on a library that failed
        fi
        local finished status=0
        wait -n -p finished || status=$?
        lib=${pid_of[$finished]}
        running=$((running - 1))
        local ms=$(($(mz_web_now) - ${start[$lib]}))
        local secs
        secs=$(printf '%d.%d' $((ms / 1000)) $((ms % 1000 / 100)))
        if [ "$status" -eq 0 ]; then
            state[$lib]=built
            echo "  $lib: built in $secs s"
            echo "$(date -u +%FT%TZ) $lib ${MZ_WEB_KEY[$lib]} $secs" >>"$MZ_WEB_CACHE/logs/times.txt"
        else
            state[$lib]=failed
            failed="$failed $lib"
            echo "  $lib: FAILED after $secs s; the end of $MZ_WEB_CACHE/logs/$lib.log:" >&2
            tail -n 25 "$MZ_WEB_CACHE/logs/$lib.log" | sed 's/^/    /' >&2
        fi
    done
    if [ -n "$failed$pending" ]; then
        # shellcheck disable=SC2086 # lists of words
        echo "Not built:" $failed $pending >&2
        exit 1
    fi
    mz_web_assemble_prefix
}

mz_web_assemble_prefix() {
    local lib want
    want=$(for lib in $MZ_WEB_LIBS; do echo "$lib-${MZ_WEB_KEY[$lib]}"; done)
    MZ_WEB_WANT=$want
    if [ -f "$MZ_WEB_PREFIX/.contents" ] && [ "$(cat "$MZ_WEB_PREFIX/.contents")" = "$want" ]; then
        echo "  every library is up to date"
        return 0
    fi
    rm -rf "$MZ_WEB_PREFIX.new"
    mkdir -p "$MZ_WEB_PREFIX.new"
    for lib in $MZ_WEB_LIBS; do
        cp -al "$MZ_WEB_CACHE/pkg/$lib-${MZ_WEB_KEY[$lib]}/." "$MZ_WEB_PREFIX.new/"
    done
    rm -f "$MZ_WEB_PREFIX.new/.built"
    echo "$want" >"$MZ_WEB_PREFIX.new/.contents"
    rm -rf "$MZ_WEB_PREFIX"
    mv "$MZ_WEB_PREFIX.new" "$MZ_WEB_PREFIX"
    echo "  prefix ready: $MZ_WEB_PREFIX"
}

# Every checkout on the machine shares the cache. A script that changes it (fetches, builds,
# assembles the prefix, builds the probe) holds the lock alone; one that builds the game against
# the prefix shares it with others doing the same, so the prefix cannot change under a build.
#   mz_web_lock exclusive|shared   takes it, or turns the one held into the other (waiting, and
#                                  saying so, while another script holds it)
#   mz_web_unlock                  lets it go (before a long-lived command, such as the server)
mz_web_lock() {
    local flag=-x
    [ "$1" = shared ] && flag=-s
    if [ -z "${MZ_WEB_LOCK_FD:-}" ]; then
        mkdir -p "$MZ_WEB_CACHE"
        exec {MZ_WEB_LOCK_FD}>>"$MZ_WEB_CACHE/lock"
    fi
    if ! flock -n "$flag" "$MZ_WEB_LOCK_FD"; then
        echo "  waiting for another scripts/web using $MZ_WEB_CACHE"
        flock "$flag" "$MZ_WEB_LOCK_FD"
    fi
}

mz_web_unlock() {
    if [ -n "${MZ_WEB_LOCK_FD:-}" ]; then
        exec {MZ_WEB_LOCK_FD}>&-
        MZ_WEB_LOCK_FD=""
    fi
}

# Whether the prefix holds what the last mz_web_build_deps assembled (another checkout's build
# may have assembled its own since).
mz_web_prefix_current() {
    [ "$(cat "$MZ_WEB_PREFIX/.contents" 2>/dev/null)" = "$MZ_WEB_WANT" ]
}

# Builds the probe against the prefix with the toolchain, as the game will be built, and runs
# it under node.
mz_web_probe() {
    local probe="$MZ_WEB_CACHE/probe" log="$MZ_WEB_CACHE/logs/probe.log" stamp
    # CMake keeps the paths it found: a build folder made for another checkout or prefix
    # (a cache moved or shared) is made anew.
    stamp="$MZ_ROOT $MZ_WEB_PREFIX"
    if [ "$(cat "$probe/.made-for" 2>/dev/null)" != "$stamp" ]; then
        rm -rf "$probe"
        mkdir -p "$probe"
        echo "$stamp" >"$probe/.made-for"
    fi
    if ! cmake -S "$MZ_WEB_DIR/probe" -B "$probe" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$MZ_WEB_DIR/toolchain.cmake" \
        -DMZ_WEB_PREFIX="$MZ_WEB_PREFIX" -DCMAKE_BUILD_TYPE=Release >"$log" 2>&1 ||
        ! cmake --build "$probe" >>"$log" 2>&1; then
        echo "  the probe does not build; the end of $log:" >&2
        tail -n 25 "$log" | sed 's/^/    /' >&2
        exit 1
    fi
    # node's own fetch() makes this emscripten think it runs in a browser.
    node --no-experimental-fetch "$probe/mz_web_probe.js" | sed 's/^/  /'
}
