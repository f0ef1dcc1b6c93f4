# FreeType: glyphs for SDL2_ttf and cairo, from the DejaVu files. No HarfBuzz: the game's
# Latin text needs no shaping.
# shellcheck shell=bash disable=SC2034 # deps.sh reads these
MZ_SOURCE=freetype
MZ_DEPS="zlib"
MZ_FILES="toolchain.cmake"

mz_recipe() {
    mz_web_cmake -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
