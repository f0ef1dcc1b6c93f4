# GLM: the game's vectors and matrices; headers only. Its tests are not built.
# shellcheck shell=bash disable=SC2034 # deps.sh reads these
MZ_SOURCE=glm
MZ_DEPS=""
MZ_FILES="toolchain.cmake"

mz_recipe() {
    mz_web_cmake_configure
    cmake --install _build
}
