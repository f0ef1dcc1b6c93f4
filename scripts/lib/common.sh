# Shared by scripts/play, scripts/test and scripts/package: installs what is missing and builds.
# shellcheck shell=bash

MZ_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# What scripts/package needs beyond the build: dpkg-shlibdeps finds the package's dependencies,
# and CPack asks `file` which installed files are programs.
MZ_PACKAGE_PACKAGES="dpkg-dev file"
# Debian 12 packages the game needs to build and run.
MZ_RUNTIME_PACKAGES="cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
libcairo2-dev libsqlite3-dev libglm-dev nlohmann-json3-dev fonts-dejavu-core"
# And the tests: GoogleTest, Google Benchmark, and a virtual screen for the window's smoke test;
# the desktop's validators, roff and X tools for the install test; what the package needs; and
# clang-format, which checks the sources' layout.
MZ_TEST_PACKAGES="googletest libgtest-dev libbenchmark-dev xvfb xauth x11-utils
desktop-file-utils appstream groff-base clang-format $MZ_PACKAGE_PACKAGES"
# And the sanitizer build, made with clang so that the code is kept building on a second compiler.
MZ_SANITIZE_PACKAGES="clang-14 libclang-rt-14-dev"
# What the page's server (scripts/web --serve, and the page's tests) runs on: node and Debian's
# node-send, which sends the files.
MZ_WEB_SERVE_PACKAGES="nodejs node-send"
# And the page's tests (scripts/test --web), beside what scripts/web installs: the browsers.
MZ_WEB_TEST_PACKAGES="chromium firefox-esr $MZ_WEB_SERVE_PACKAGES"

mz_missing_packages() {
    local p missing=""
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $p"
        fi
    done
    echo "$missing"
}

# mz_ensure_packages PKG...: installs the missing ones as root; otherwise prints the line to run.
mz_ensure_packages() {
    local missing
    missing=$(mz_missing_packages "$@")
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing:$missing"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq && apt-get install -y -qq --no-install-recommends $missing
    else
        echo "Some packages are missing. Run this, then try again:"
        echo "  sudo apt-get install -y$missing"
        exit 1
    fi
}

# mz_build DIR [CMAKE OPTIONS...]: configures (once) and builds in DIR with the C++ compiler
# $MZ_CXX (g++ unless told): everything, or only the targets $MZ_TARGETS names. CMake cannot change the compiler of a configured folder, so one
# configured by another compiler is made anew.
mz_build() {
    local dir=$1 cxx had
    shift
    cxx=$(command -v "${MZ_CXX:-g++}")
    if [ -f "$dir/CMakeCache.txt" ]; then
        had=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$dir/CMakeCache.txt")
        if [ "$(readlink -f "$had")" != "$(readlink -f "$cxx")" ]; then
            echo "Rebuilding $dir with $cxx"
            rm -rf "$dir"
        fi
    fi
    if [ -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$MZ_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    else
        cmake -S "$MZ_ROOT" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" "$@" >/dev/null
    fi
    # shellcheck disable=SC2086
    cmake --build "$dir" ${MZ_TARGETS:+--target $MZ_TARGETS}
}

# mz_check_sources: fails, naming the files, when a C++ source is not laid out as .clang-format
# says, or when an include climbs out of its folder with "..", past the layers' include paths.
mz_check_sources() {
    local -a files
    if git -C "$MZ_ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        mapfile -t files < <(git -C "$MZ_ROOT" ls-files '*.cpp' '*.h')
    else
        mapfile -t files < <(cd "$MZ_ROOT" && find src tests bench tools -name '*.cpp' -o -name '*.h')
    fi
    local bad
    bad=$(cd "$MZ_ROOT" && clang-format --dry-run -Werror "${files[@]}" 2>&1 |
        sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
    if [ -n "$bad" ]; then
        echo "Not formatted as .clang-format says (clang-format -i FILE to fix):"
        echo "$bad" | sed 's/^/  /'
        exit 1
    fi
    if (cd "$MZ_ROOT" && grep -n '^#include "[^"]*\.\./' "${files[@]}"); then
        echo "An include above climbs out of its folder: name the header from its layer."
        exit 1
    fi
}
