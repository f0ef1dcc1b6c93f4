# SDL2_mixer: the game mixes raw samples it makes itself, so no codec is built.
# shellcheck shell=bash disable=SC2034 # deps.sh reads these
MZ_SOURCE=libsdl2-mixer
MZ_DEPS="sdl2"
MZ_FILES="toolchain.cmake"

mz_recipe() {
    mz_web_cmake -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
        -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
        -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS="" -DSDL2MIXER_WAVE=OFF
    # Like SDL2_ttf, a static build installs no .pc file.
    mz_web_sdl_pc SDL2_mixer PC_REQUIRES= PC_LIBS=
}
