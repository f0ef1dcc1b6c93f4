# Shared by scripts/play and scripts/test: installs what is missing and builds.
# shellcheck shell=bash

MZ_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Debian 12 packages the game needs to build and run.
MZ_RUNTIME_PACKAGES="cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
libcairo2-dev libsqlite3-dev libglm-dev nlohmann-json3-dev fonts-dejavu-core"
# And the tests: GoogleTest, Google Benchmark, and a virtual screen for the window's smoke test.
MZ_TEST_PACKAGES="googletest libgtest-dev libbenchmark-dev xvfb xauth"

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

# mz_build DIR [CMAKE OPTIONS...]: configures (once) and builds in DIR.
mz_build() {
    local dir=$1
    shift
    cmake -S "$MZ_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir"
}
