# SDL2: the window (a canvas), input, audio and the main loop. One thread: no pthreads.
# shellcheck shell=bash disable=SC2034 # deps.sh reads these
MZ_SOURCE=libsdl2
MZ_DEPS=""
MZ_FILES="toolchain.cmake"

mz_recipe() {
    mz_web_cmake -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
        -DSDL_THREADS=OFF
}
