/*
 * Supplies the cairo helpers shared by the card painters, together with the palettes and options
 * of the three deck styles. The shape helpers add to the current path and leave painting to the
 * caller; riempiEContorna then fills and strokes that path and leaves it empty. Both text
 * functions rely on preparaTesto for font, size and origin, and differ in whether they paint the
 * glyphs or leave their outline as a path. Each style is a function static, so callers share one
 * constant object.
 */
#include "ArteComune.h"

#include <algorithm>
#include <cmath>

namespace mz::arte {

// Linear in each channel, alpha included: t = 0 gives a, t = 1 gives b. t is not clamped.
Colore mescola(Colore a, Colore b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

void usa(cairo_t* cr, Colore c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void aggiungiFermata(cairo_pattern_t* p, double offset, Colore c) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, c.a);
}

// The fill keeps the path so the stroke can follow it. The stroke is centred on the outline, so
// its inner half covers the rim of the fill.
void riempiEContorna(cairo_t* cr, Colore riempi, Colore bordo, double spessore) {
    usa(cr, riempi);
    cairo_fill_preserve(cr);
    usa(cr, bordo);
    cairo_set_line_width(cr, spessore);
    cairo_stroke(cr);
}

cairo_pattern_t* sfumato(double w, double h, int pixel,
                         const std::function<void(cairo_t*)>& disegna) {
    // Pixels per unit, set by the longer side. For a card of 1 by 1.59 and pixel = 48, k is about
    // 30.2 and the raster is 32 by 49 with the spare pixel.
    const double k = pixel / std::max(w, h);
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(w * k)) + 1,
                                   static_cast<int>(std::ceil(h * k)) + 1);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, k, k);
    disegna(cr);
    cairo_destroy(cr);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
    cairo_surface_destroy(s);
    cairo_matrix_t m;
    // A pattern matrix maps user space to pattern space, so it takes k and not 1 / k. The caller
    // owns the returned pattern and must destroy it.
    cairo_matrix_init_scale(&m, k, k);
    cairo_pattern_set_matrix(p, &m);
    cairo_pattern_set_filter(p, CAIRO_FILTER_BILINEAR);
    // Without padding, samples past the raster's edge would be transparent and the colour would
    // fade there.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    return p;
}

void rettangoloArrotondato(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half a side would make the corner arcs overlap.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ellisse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // The scale is undone before the caller strokes, so the outline keeps an even width. Neither
    // radius may be zero, since cairo rejects a matrix that cannot be inverted.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void barra(cairo_t* cr, double x0, double y0, double x1, double y1, double spessore) {
    // A bar with round ends: a half circle around each end point, joined by the straight sides
    // cairo adds between arcs. If the two points coincide the result is a circle.
    const double a = std::atan2(y1 - y0, x1 - x0);
    const double r = spessore / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1, y1, r, a - M_PI / 2, a + M_PI / 2);
    cairo_arc(cr, x0, y0, r, a + M_PI / 2, a + 3 * M_PI / 2);
    cairo_close_path(cr);
}

void stellaPath(cairo_t* cr, double cx, double cy, double r, double ri, int punte, double rot) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < punte * 2; ++i) {
        // Vertices alternate between r and ri, beginning with a tip that points up when rot is 0.
        // Eight points give 16 vertices, 22.5 degrees apart.
        const double a = rot - M_PI / 2 + i * M_PI / punte;
        const double rr = (i % 2 == 0) ? r : ri;
        cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
}

namespace {
// Sets the font and size so the capital height is `altezza` and the text fits `larghezzaMax`;
// returns the origin to draw from so the text is centred on (cx, cy).
void preparaTesto(cairo_t* cr, const std::string& testo, double cx, double cy, double altezza,
                  double larghezzaMax, FontFamily famiglia, bool grassetto, double& x, double& y) {
    selectFontFace(cr, famiglia, grassetto);
    // Capitals and digits of the DejaVu faces stand about 0.73 of the em.
    double dimensione = altezza / 0.73;
    cairo_set_font_size(cr, dimensione);
    cairo_text_extents_t e;
    cairo_text_extents(cr, testo.c_str(), &e);
    // Text that is too wide shrinks in proportion: width 0.3 against a limit of 0.2 scales the
    // size by 2/3. It is measured again because the bearings change with the size.
    if (e.width > larghezzaMax && e.width > 0) {
        dimensione *= larghezzaMax / e.width;
        cairo_set_font_size(cr, dimensione);
        cairo_text_extents(cr, testo.c_str(), &e);
    }
    // The bearings lead from the origin to the ink, so the visible glyphs are centred, not their
    // advance or baseline.
    x = cx - e.x_bearing - e.width / 2;
    y = cy - e.y_bearing - e.height / 2;
}
}  // namespace

void testoCentrato(cairo_t* cr, const std::string& testo, double cx, double cy, double altezza,
                   double larghezzaMax, FontFamily famiglia, bool grassetto) {
    double x = 0, y = 0;
    preparaTesto(cr, testo, cx, cy, altezza, larghezzaMax, famiglia, grassetto, x, y);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, testo.c_str());
    // cairo_show_text leaves a current point after the text; clearing it stops a following arc
    // from being joined to it.
    cairo_new_path(cr);
}

void testoCentratoPath(cairo_t* cr, const std::string& testo, double cx, double cy, double altezza,
                       double larghezzaMax, FontFamily famiglia, bool grassetto) {
    double x = 0, y = 0;
    preparaTesto(cr, testo, cx, cy, altezza, larghezzaMax, famiglia, grassetto, x, y);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, testo.c_str());
}

// registraCarte builds the picture names from these letters, so changing one renames the cards of
// that suit.
char letteraSeme(Seme s) {
    switch (s) {
        case Seme::Bastoni:
            return 'B';
        case Seme::Coppe:
            return 'C';
        case Seme::Denari:
            return 'D';
        case Seme::Spade:
            return 'S';
    }
    return '?';
}

// ---- the three styles

const Stile& stileNapoletane() {
    // The initialiser is positional, so its values must follow the field order of Stile. The four
    // index colours after the frame type are picked by indiceSeme.
    static const Stile s{
        "napoletane",
        rgb(0xf5e7c6),  // warm cream paper
        rgb(0x8a6a3a),
        rgb(0xb3231b),  // red frame
        rgb(0xcf9a2e),  // gold inner line
        Cornice::Arrotondata,
        {rgb(0x1f6b34), rgb(0xb3231b), rgb(0xa36b00), rgb(0x1d4f9a)},
        FontFamily::Serif,
        {rgb(0xf0bf3c), rgb(0x8c5a0c), rgb(0xc0281e), rgb(0x2a7a3c), rgb(0x5f8f34), rgb(0x355a1c),
         rgb(0x9fc0e6), rgb(0x3a200c), false},
        {{rgb(0x2f7a3a), rgb(0xc0281e), rgb(0xd9a52c), rgb(0x2b5ea8)},
         rgb(0xd9a52c),
         rgb(0xc0281e),
         rgb(0xf3cfa6),
         rgb(0x7a4a1c),
         rgb(0x8a5a2a),
         rgb(0xf2ede0),
         rgb(0xb9ad96),
         rgb(0xe8d3a0),
         false},
        Dorso::Losanghe,
        rgb(0xa8201a),
        rgb(0xe1b045),
        rgb(0x5c0f0c),
    };
    return s;
}

const Stile& stileLombarde() {
    static const Stile s{
        "lombarde",
        rgb(0xfdfdfb),  // white paper
        rgb(0x6d7690),
        rgb(0x1f3f96),  // blue double line
        rgb(0xc8242a),  // red accent
        Cornice::DoppiaLinea,
        {rgb(0x8a4a12), rgb(0xc8242a), rgb(0xb07d00), rgb(0x1f3f96)},
        FontFamily::Sans,
        {rgb(0xf6cf45), rgb(0x9a6a08), rgb(0x2748a8), rgb(0xc8242a), rgb(0xc27a35), rgb(0x7a4516),
         rgb(0xc6d2e6), rgb(0x101830), true},
        {{rgb(0x2748a8), rgb(0xc8242a), rgb(0x2748a8), rgb(0xc8242a)},
         rgb(0xf6cf45),
         rgb(0xf6cf45),
         rgb(0xf7d9bd),
         rgb(0xc9962e),
         rgb(0xdedede),
         rgb(0x6b4326),
         rgb(0x3c2414),
         rgb(0xdbe6f5),
         false},
        Dorso::Scacchi,
        rgb(0x1f3f96),
        rgb(0xf4f6fb),
        rgb(0xc8242a),
    };
    return s;
}

const Stile& stileSiciliane() {
    // The Rosoni back has no paper margin, so the first back colour runs to the card's edge; the
    // second paints the rosettes, the third their hearts, the diamonds and the band.
    static const Stile s{
        "siciliane",
        rgb(0xf3ead2),  // ivory paper
        rgb(0x3a2a1a),
        rgb(0x7a1016),  // deep red
        rgb(0xc98f26),  // ochre
        Cornice::Ornata,
        {rgb(0x5a3410), rgb(0x8e1218), rgb(0xb07610), rgb(0x141414)},
        FontFamily::Serif,
        {rgb(0xd99a2b), rgb(0x6e4008), rgb(0x8e1218), rgb(0x1a1a1a), rgb(0x8a5526), rgb(0x4a2a10),
         rgb(0xb4b8c0), rgb(0x0c0806), false},
        {{rgb(0x8e1218), rgb(0x1a1a1a), rgb(0x8e1218), rgb(0x1a1a1a)},
         rgb(0xd99a2b),
         rgb(0x1a1a1a),
         rgb(0xe9c39a),
         rgb(0x1a1410),
         rgb(0x2a2018),
         rgb(0x1e1a18),
         rgb(0x0c0a08),
         rgb(0xe6c477),
         true},
        Dorso::Rosoni,
        rgb(0x1a1210),
        rgb(0xc98f26),
        rgb(0x7a1016),
    };
    return s;
}

}  // namespace mz::arte
