// Paints the program's icon with the game's own art, for the desktop's menus and for a web page:
//   icona FILE.png SIDE    writes a SIDE x SIDE picture (16 to 1024 pixels) to FILE.png
// Status 2 for bad arguments, 1 when the file cannot be written.
#include <cairo.h>

#include <charconv>
#include <cstdio>
#include <string_view>

#include "content/Contenuto.h"
#include "platform/Pictures.h"

int main(int argc, char** argv) {
    int lato = 0;
    if (argc == 3) {
        const std::string_view s = argv[2];
        const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), lato);
        if (err != std::errc() || end != s.data() + s.size()) lato = 0;
    }
    if (lato < 16 || lato > 1024) {
        std::fprintf(stderr, "usage: icona FILE.png SIDE (16 to 1024 pixels)\n");
        return 2;
    }
    mz::PictureLibrary lib;
    mz::registraArte(lib);
    const mz::PictureLibrary::Painter* painter = lib.find("icona");
    if (!painter) {
        std::fprintf(stderr, "icona: the art has no icon\n");
        return 1;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, lato, lato);
    cairo_t* cr = cairo_create(s);
    (*painter)(cr, lato, lato);
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(s, argv[1]);
    cairo_surface_destroy(s);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "icona: cannot write %s: %s\n", argv[1],
                     cairo_status_to_string(status));
        return 1;
    }
    return 0;
}
