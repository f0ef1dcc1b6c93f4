# SDL2_ttf: the game's texts, through FreeType. No HarfBuzz, nothing vendored.
# shellcheck shell=bash disable=SC2034 # deps.sh reads these
MZ_SOURCE=libsdl2-ttf
MZ_DEPS="sdl2 freetype zlib"
MZ_FILES="toolchain.cmake"

mz_recipe() {
    mz_web_cmake -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
    # A static build installs no .pc file; the game finds its libraries with pkg-config.
    mz_web_sdl_pc SDL2_ttf PC_REQUIRES=freetype2 PC_LIBS=
}
