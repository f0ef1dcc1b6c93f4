#include "ArteComune.h"
#include "content/Contenuto.h"

namespace mz {

// Every picture of the game is painted by our own code: the cards of the three deck styles and
// the table and screen art.
void preparaCaratteri() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    for (const FontFamily famiglia : {FontFamily::Sans, FontFamily::Serif})
        for (const bool grassetto : {false, true}) {
            selectFontFace(cr, famiglia, grassetto);
            cairo_set_font_size(cr, 12);
            cairo_text_extents_t e;
            cairo_text_extents(cr, "Mazzetti 0123456789", &e);
        }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void registraArte(PictureLibrary& pictures) {
    arte::registraCarte(pictures);
    arte::registraInterfaccia(pictures);
}

}  // namespace mz
