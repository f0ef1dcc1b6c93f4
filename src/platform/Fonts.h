#pragma once
#include <cairo.h>

#include <string>

namespace mz {

// The DejaVu faces the game writes with: its texts (SDL_ttf) and its painted titles (cairo).
enum class FontFamily { Sans, Serif };

// The file of a face in the font folder (the build setting MZ_FONT_DIR): DejaVuSans.ttf,
// DejaVuSerif-Bold.ttf...
std::string fontFile(FontFamily family, bool bold);

// Makes `family`, upright, normal or bold, the face cairo writes with next. Where cairo has the
// system's font configuration the family's name is enough; where it has none (the browser) the
// face is read from its file, since cairo's own stand-in face looks nothing like DejaVu.
void selectFontFace(cairo_t* cr, FontFamily family, bool bold);

// A face read from a font file through FreeType, or null when the file cannot be read. Each
// file is read once and its face kept for the rest of the run (a cache of what never changes,
// as cairo keeps its own); safe to call from any thread.
cairo_font_face_t* fontFaceFromFile(const std::string& file);

}  // namespace mz
