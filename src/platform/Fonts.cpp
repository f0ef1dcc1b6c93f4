/*
 * Builds the path of a DejaVu file from family and weight, and sets that face on a cairo context:
 * by name, or, where cairo lacks fontconfig, from a file that FreeType opens once and a shared map
 * keeps.
 */
#include "Fonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <mutex>

#ifndef MZ_FONT_DIR
#define MZ_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace mz {

std::string fontFile(FontFamily family, bool bold) {
    std::string file = MZ_FONT_DIR;
    file += family == FontFamily::Serif ? "/DejaVuSerif" : "/DejaVuSans";
    file += bold ? "-Bold.ttf" : ".ttf";
    return file;
}

void selectFontFace(cairo_t* cr, FontFamily family, bool bold) {
#ifndef CAIRO_HAS_FC_FONT
    if (cairo_font_face_t* face = fontFaceFromFile(fontFile(family, bold))) {
        cairo_set_font_face(cr, face);
        return;
    }
#endif
    // Also reached when the file yields no face, so the context still gets one chosen by name.
    cairo_select_font_face(cr, family == FontFamily::Serif ? "DejaVu Serif" : "DejaVu Sans",
                           CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

cairo_font_face_t* fontFaceFromFile(const std::string& file) {
    struct Faces {
        std::mutex lock;
        FT_Library library = nullptr;
        std::map<std::string, cairo_font_face_t*> byFile;
    };
    static Faces faces;
    // Held through the load too, so two threads cannot open the same file twice.
    std::lock_guard<std::mutex> held(faces.lock);
    if (auto it = faces.byFile.find(file); it != faces.byFile.end()) return it->second;
    cairo_font_face_t* face = nullptr;
    FT_Face ft = nullptr;
    if ((faces.library || FT_Init_FreeType(&faces.library) == 0) &&
        FT_New_Face(faces.library, file.c_str(), 0, &ft) == 0) {
        face = cairo_ft_font_face_create_for_ft_face(ft, 0);
        // Cairo reports failure through the face's status, not a null pointer. It does not own ft,
        // which needs its own release; on success ft stays open because the cached face reads from
        // it.
        if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(face);
            FT_Done_Face(ft);
            face = nullptr;
        }
    }
    // A file that cannot be read is not tried again.
    faces.byFile[file] = face;
    // The map keeps this reference, so callers must not destroy the face.
    return face;
}

}  // namespace mz
