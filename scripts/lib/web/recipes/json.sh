# nlohmann-json: the game's JSON; headers only.
# shellcheck shell=bash disable=SC2034 # deps.sh reads these
MZ_SOURCE=nlohmann-json3
MZ_DEPS=""
MZ_FILES="toolchain.cmake"

mz_recipe() {
    mz_web_cmake -DJSON_BuildTests=OFF -DJSON_Install=ON
}
