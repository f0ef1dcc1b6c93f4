// The pictures around the cards: the table cloth, badges, buttons, panels, effects and the
// screens' title art. Round pictures are centred and sized by the shorter side.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "ArteComune.h"
#include "settings/Testi.h"
#include "table/NomiFigure.h"

namespace mz::arte {
namespace {

// The lettering of badges and panels; the game's title asks for the serif face instead.
constexpr FontFamily kFont = FontFamily::Sans;
const Colore kOro = rgb(0xf2c14e);
const Colore kBianco = rgb(0xfffdf5);

// Fills the whole box from the origin with one flat colour; its callers below pass opaque ones, so
// any fading has to come from whoever draws the picture.
void rettangolo(cairo_t* cr, double w, double h, Colore c) {
    cairo_rectangle(cr, 0, 0, w, h);
    usa(cr, c);
    cairo_fill(cr);
}

// A soft halo around (cx, cy) from radius r0 to r1.
void alone(cairo_t* cr, double cx, double cy, double r0, double r1, Colore c) {
    // Inside r0 the gradient holds its first colour, so the middle is evenly lit and the fade runs
    // from r0 to r1. The last stop keeps the same red, green and blue with alpha 0, so the halo
    // loses strength without turning grey.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1);
    aggiungiFermata(p, 0, c);
    aggiungiFermata(p, 1, conAlfa(c, 0));
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r1, 0, 2 * M_PI);
    cairo_fill(cr);
    // The context holds its own reference to the source, so this gives up just ours; the same
    // pattern recurs in the painters below.
    cairo_pattern_destroy(p);
}

// A lit sphere of radius r: highlight at the top left, dark towards the rim.
void sfera(cairo_t* cr, double cx, double cy, double r, Colore c) {
    // The small inner circle is the highlight. Its centre lies about 0.53 r from the sphere's, so
    // it stays well inside the outer circle; were it to cross the rim, the gradient would no
    // longer cover the whole disc.
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.05, cx, cy, r);
    aggiungiFermata(p, 0, schiarisci(c, 0.55));
    aggiungiFermata(p, 0.55, c);
    aggiungiFermata(p, 1, scurisci(c, 0.45));
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A round badge with a number: the equal-run indicators and the redeal counter.
void distintivo(cairo_t* cr, double w, double h, Colore fondo, Colore anello, Colore cifra,
                const std::string& testo, double bagliore) {
    // m is half the shorter side, the largest radius that fits. A badge with a glow shrinks to
    // 0.74 m to leave room for the halo: in a 100 pixel box the radius is 37 instead of 45, and
    // the halo reaches out to 50.
    const double cx = w / 2, cy = h / 2, m = std::min(w, h) / 2;
    const double r = m * (bagliore > 0 ? 0.74 : 0.9);
    if (bagliore > 0) alone(cr, cx, cy, r * 0.8, m, conAlfa(rgb(0xffe27a), bagliore));
    sfera(cr, cx, cy, r, fondo);
    // The ring is centred 0.05 m inside the edge and is 0.09 m wide, so its outer side stops just
    // short of the sphere's rim.
    cairo_arc(cr, cx, cy, r - m * 0.05, 0, 2 * M_PI);
    usa(cr, anello);
    cairo_set_line_width(cr, m * 0.09);
    cairo_stroke(cr);
    // The number is painted twice, first as a dark copy shifted down and to the right, then in its
    // own colour on top. The shadow's alpha is scaled by the digit's, so a translucent digit would
    // get a fainter shadow.
    usa(cr, conAlfa(scurisci(fondo, 0.6), 0.6 * cifra.a));
    testoCentrato(cr, testo, cx + m * 0.03, cy + m * 0.04, r * 0.95, r * 1.3, kFont, true);
    usa(cr, cifra);
    testoCentrato(cr, testo, cx, cy, r * 0.95, r * 1.3, kFont, true);
}

// `n` indexes the table directly, with no check, so it must be from 0 to 4. Raising
// figure::kMaxUguali calls for another row here. Runs of 3 and 4 glow, at strengths 0.35 and 0.9.
void uguali(cairo_t* cr, double w, double h, int n) {
    struct Aspetto {
        Colore fondo, anello, cifra;
        double bagliore;
    };
    const Aspetto aspetti[] = {
        {rgb(0x6a7a70), rgb(0xd8dcd0), rgb(0xffffff), 0},
        {rgb(0x2f7d6a), rgb(0xcfe8d8), kBianco, 0},
        {rgb(0x3b8f3a), rgb(0xf0e8a0), kBianco, 0},
        {rgb(0xd9731f), rgb(0xffe0a0), kBianco, 0.35},
        {rgb(0xe8a317), rgb(0xfff4c0), kBianco, 0.9},
    };
    const Aspetto& a = aspetti[n];
    // The empty run is the same badge, faded as a whole.
    if (n == 0) cairo_push_group(cr);
    distintivo(cr, w, h, a.fondo, a.anello, a.cifra, std::to_string(n), a.bagliore);
    // Popping the group turns the finished badge into one source, painted once at 0.45. Lowering
    // the alpha of the parts instead would let the sphere show through the ring and the digit.
    if (n == 0) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.45);
    }
}

// Zero gets a grey badge of its own, so that having no redeal left can be told by colour as well
// as by the digit.
void giri(cairo_t* cr, double w, double h, int n) {
    if (n == 0) {
        distintivo(cr, w, h, rgb(0x555a60), rgb(0x9aa0a6), rgb(0xd8d8d8), "0", 0);
    } else {
        distintivo(cr, w, h, rgb(0x1f3f7a), kOro, kBianco, std::to_string(n), 0);
    }
}

// The plate of a round icon button; returns its radius.
double bottoneTondo(cairo_t* cr, double w, double h, Colore base) {
    // The shadow is a disc of 0.95 m lowered by 0.04 m, so it ends at 0.99 m and stays inside the
    // picture.
    const double cx = w / 2, cy = h / 2, m = std::min(w, h) / 2;
    cairo_arc(cr, cx, cy + m * 0.04, m * 0.95, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    const double r = m * 0.9;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
    aggiungiFermata(p, 0, schiarisci(base, 0.35));
    aggiungiFermata(p, 1, scurisci(base, 0.3));
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    // Keeps the circle as the current path, so that the gold rim below is stroked along the same
    // edge.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    usa(cr, kOro);
    cairo_set_line_width(cr, m * 0.08);
    cairo_stroke(cr);
    // Cairo's angles grow clockwise on screen because y points down, so 1.1 pi to 1.9 pi runs over
    // the top: a gloss along the upper edge.
    cairo_arc(cr, cx, cy, r * 0.8, M_PI * 1.1, M_PI * 1.9);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_set_line_width(cr, m * 0.05);
    cairo_stroke(cr);
    // The plate's radius, 0.9 m, is the unit in which the callers size their icons, so an icon
    // keeps its proportions at any picture size.
    return r;
}

// An arrow along a circle of radius r from angle a0 to a1 (radians), head at a1.
void frecciaCircolare(cairo_t* cr, double cx, double cy, double r, double a0, double a1,
                      double spessore, Colore c) {
    // The order of the angles picks the direction: a1 above a0 runs clockwise on screen, a1 below
    // a0 runs anticlockwise. Either way the line stops 0.2 radians short of a1, so that its round
    // end does not show past the arrowhead.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (a1 > a0) {
        cairo_arc(cr, cx, cy, r, a0, a1 - 0.2);
    } else {
        cairo_arc_negative(cr, cx, cy, r, a0, a1 + 0.2);
    }
    usa(cr, c);
    cairo_set_line_width(cr, spessore);
    cairo_stroke(cr);
    // The head: a triangle tangent to the circle at a1.
    const double verso = a1 > a0 ? 1 : -1;
    // (tx, ty) is the unit tangent at a1, turned to the way the arrow runs, and (nx, ny) below is
    // the direction out from the centre. Together they orient the head without a rotation.
    const double tx = -std::sin(a1) * verso, ty = std::cos(a1) * verso;
    const double px = cx + r * std::cos(a1), py = cy + r * std::sin(a1);
    const double nx = std::cos(a1), ny = std::sin(a1);
    // The tip lies l beyond a1, the base 0.4 l behind it and l to either side. With the redeal
    // button's radius 0.52 r and thickness 0.15 r, l is 0.24 r: the base sits about 0.10 r back,
    // just where the shortened line ends.
    const double l = spessore * 1.6;
    cairo_move_to(cr, px + tx * l, py + ty * l);
    cairo_line_to(cr, px - tx * l * 0.4 + nx * l, py - ty * l * 0.4 + ny * l);
    cairo_line_to(cr, px - tx * l * 0.4 - nx * l, py - ty * l * 0.4 - ny * l);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The two arrows are the same arc half a turn apart, pi added to both angles. Each spans 0.8 pi,
// which leaves gaps of 0.2 pi for the heads to reach into.
void bottoneRiavvolgi(cairo_t* cr, double w, double h) {
    const double r = bottoneTondo(cr, w, h, rgb(0x2e7d32));
    const double cx = w / 2, cy = h / 2;
    // Two chasing arrows: the deck goes round again.
    frecciaCircolare(cr, cx, cy, r * 0.52, M_PI * 0.15, M_PI * 0.95, r * 0.15, kBianco);
    frecciaCircolare(cr, cx, cy, r * 0.52, M_PI * 1.15, M_PI * 1.95, r * 0.15, kBianco);
}

// Here the end angle is smaller than the start, so the arrow runs anticlockwise through 1.5 pi,
// three quarters of a turn: from the upper right over the top and round to the right side.
void bottoneRiprova(cairo_t* cr, double w, double h) {
    const double r = bottoneTondo(cr, w, h, rgb(0xc0392b));
    frecciaCircolare(cr, w / 2, h / 2, r * 0.5, M_PI * 1.6, M_PI * 0.1 - 0.0, r * 0.16, kBianco);
}

// The roof is an open line, so it is stroked, while the shape under it is filled. The stroke
// clears the path but leaves the white source set, which the fill then uses again.
void bottoneMenu(cairo_t* cr, double w, double h) {
    const double r = bottoneTondo(cr, w, h, rgb(0x1f4f8a));
    const double cx = w / 2, cy = h / 2;
    // A little house.
    cairo_move_to(cr, cx - r * 0.55, cy - r * 0.02);
    cairo_line_to(cr, cx, cy - r * 0.52);
    cairo_line_to(cr, cx + r * 0.55, cy - r * 0.02);
    usa(cr, kBianco);
    cairo_set_line_width(cr, r * 0.13);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_rectangle(cr, cx - r * 0.36, cy - r * 0.1, r * 0.72, r * 0.55);
    cairo_rectangle(cr, cx + r * 0.08, cy + r * 0.45, -r * 0.16, -r * 0.3);
    cairo_fill(cr);
}

// The way to the other options: a gear, the sign of settings everywhere.
void bottoneAltreOpzioni(cairo_t* cr, double w, double h) {
    const double r = bottoneTondo(cr, w, h, rgb(0x1f4f8a));
    const double cx = w / 2, cy = h / 2;
    // Drawn whole in a group, so that its hole can be cut through to the plate.
    cairo_push_group(cr);
    cairo_arc(cr, cx, cy, r * 0.43, 0, 2 * M_PI);
    // Eight teeth, one each 45 degrees. They join the body in a single path, so one fill paints
    // the gear with no seams.
    constexpr int kDenti = 8;
    for (int i = 0; i < kDenti; ++i) {
        const double a = i * 2 * M_PI / kDenti;
        auto punto = [&](double da, double raggio) {
            return std::pair{cx + raggio * std::cos(a + da), cy + raggio * std::sin(a + da)};
        };
        // Wound the way the body is, so that where they overlap both stay filled.
        const auto [x0, y0] = punto(-0.22, r * 0.36);
        // The feet sit at 0.36 r, inside the body's 0.43 r, so tooth and body overlap; the tips
        // reach 0.62 r. Going through the corners by rising angle gives the same winding as
        // cairo_arc, which the default fill rule needs.
        const auto [x1, y1] = punto(-0.15, r * 0.62);
        const auto [x2, y2] = punto(0.15, r * 0.62);
        const auto [x3, y3] = punto(0.22, r * 0.36);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
        cairo_line_to(cr, x3, y3);
        cairo_close_path(cr);
    }
    usa(cr, kBianco);
    cairo_fill(cr);
    // CLEAR erases whatever lies under the shape. Inside the group that is the gear alone;
    // straight on the picture it would make a hole in the plate as well.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_arc(cr, cx, cy, r * 0.17, 0, 2 * M_PI);
    cairo_fill(cr);
    // The group also saved the drawing state, so popping it brings back the normal operator and
    // the paint below lays the gear over the plate.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// Fills the box with a pattern that sfumato made, and lets it go.
void riempiSfumato(cairo_t* cr, double w, double h, cairo_pattern_t* p) {
    // Takes over the caller's reference to `p`, which must not be used or destroyed after the
    // call. The cloth hands it its repeated weave tile in the same way.
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void tappeto(cairo_t* cr, double w, double h) {
    const double m = std::max(w, h);
    // Felt colour and vignette are smooth, so they are shaded small and stretched.
    riempiSfumato(cr, w, h, sfumato(w, h, 96, [&](cairo_t* c) {
                      // The callback draws on its own context `c` in the picture's units; drawing
                      // on `cr` in here would bypass the small surface.
                      cairo_pattern_t* p =
                          cairo_pattern_create_radial(w / 2, h * 0.45, 0, w / 2, h * 0.45, m * 0.7);
                      aggiungiFermata(p, 0, rgb(0x2f8a4a));
                      aggiungiFermata(p, 1, rgb(0x165a2c));
                      cairo_set_source(c, p);
                      cairo_paint(c);
                      cairo_pattern_destroy(p);
                      // The vignette is clear up to 0.3 m from the centre and darkens to 0.45 at
                      // 0.75 m, so the middle of the cloth keeps its plain colour.
                      p = cairo_pattern_create_radial(w / 2, h / 2, m * 0.3, w / 2, h / 2,
                                                      m * 0.75);
                      aggiungiFermata(p, 0, {0, 0, 0, 0});
                      aggiungiFermata(p, 1, {0, 0, 0, 0.45});
                      cairo_set_source(c, p);
                      cairo_paint(c);
                      cairo_pattern_destroy(p);
                  }));
    // The weave: a tile of two crossing threads, a few pixels wide whatever the size, repeated.
    const int passo = std::max(3, static_cast<int>(std::lround(w / 180)));
    // A cloth 720 pixels wide gets a tile of 4 pixels; at 400 the division rounds to 2 and the
    // minimum of 3 applies, so that the two threads still have room. The size is whole, since a
    // surface cannot have a fraction of a pixel.
    cairo_surface_t* tessera = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, passo, passo);
    cairo_t* c = cairo_create(tessera);
    cairo_set_line_width(c, passo * 0.35);
    cairo_set_source_rgba(c, 1, 1, 1, 0.035);
    cairo_move_to(c, passo / 2.0, 0);
    cairo_line_to(c, passo / 2.0, passo);
    cairo_stroke(c);
    cairo_set_source_rgba(c, 0, 0, 0, 0.05);
    cairo_move_to(c, 0, passo / 2.0);
    cairo_line_to(c, passo, passo / 2.0);
    cairo_stroke(c);
    cairo_destroy(c);
    cairo_pattern_t* trama = cairo_pattern_create_for_surface(tessera);
    // The pattern keeps its own reference to the tile, so the surface can be let go here.
    cairo_surface_destroy(tessera);
    // Without this the tile would be painted once, in the corner, and the rest of the cloth would
    // have no weave.
    cairo_pattern_set_extend(trama, CAIRO_EXTEND_REPEAT);
    riempiSfumato(cr, w, h, trama);
}

// Built from back to front: shadow, sphere, gold ring, and a pale ellipse at the upper left where
// the sphere has its highlight. The number is not part of the picture, since the table lays a text
// over it.
void palla(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h / 2, m = std::min(w, h) / 2;
    cairo_arc(cr, cx, cy + m * 0.03, m * 0.97, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    sfera(cr, cx, cy, m * 0.92, rgb(0x9c1c1c));
    cairo_arc(cr, cx, cy, m * 0.86, 0, 2 * M_PI);
    usa(cr, kOro);
    cairo_set_line_width(cr, m * 0.07);
    cairo_stroke(cr);
    ellisse(cr, cx - m * 0.3, cy - m * 0.45, m * 0.28, m * 0.14);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_fill(cr);
}

// The halo fills the box's inner circle and the star reaches 0.8 of it. The gradient ends at the
// star's points, so they come out darkest and the centre white.
void stella(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h / 2, m = std::min(w, h) / 2;
    alone(cr, cx, cy, 0, m, rgb(0xfff0a0, 0.75));
    stellaPath(cr, cx, cy, m * 0.8, m * 0.32, 5, 0);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, m * 0.8);
    aggiungiFermata(p, 0, rgb(0xffffff));
    aggiungiFermata(p, 0.5, rgb(0xfff2a8));
    aggiungiFermata(p, 1, rgb(0xf5b82e));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Here m is half the longer side, unlike in the round pictures, so the burst stretches towards the
// short edges of a tall card. The clip rounds the corners like a card's, and the restore at the
// end lifts it.
void sparisci(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h / 2, m = std::max(w, h) / 2;
    cairo_save(cr);
    rettangoloArrotondato(cr, 0, 0, w, h, std::min(w, h) * 0.08);
    cairo_clip(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, m);
    aggiungiFermata(p, 0, rgb(0xffffff, 1));
    aggiungiFermata(p, 0.35, rgb(0xfff6c8, 0.9));
    aggiungiFermata(p, 0.75, rgb(0xffd35a, 0.45));
    aggiungiFermata(p, 1, rgb(0xffb020, 0.1));
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    // Rays of the burst.
    for (int i = 0; i < 16; ++i) {
        // Sixteen rays, pi / 8 apart and 0.12 radians wide. They are 1.2 m long: on a 2.2 x 3.5
        // card the corners lie about 1.18 m from the centre, so the rays reach them and the clip
        // trims the rest.
        const double a = i * M_PI / 8;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + m * 1.2 * std::cos(a - 0.06), cy + m * 1.2 * std::sin(a - 0.06));
        cairo_line_to(cr, cx + m * 1.2 * std::cos(a + 0.06), cy + m * 1.2 * std::sin(a + 0.06));
        cairo_close_path(cr);
    }
    // One fill for the rays together, so that the crowded centre gets the white veil once and not
    // sixteen times over.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A rounded panel with a double rim; `fondo` top to bottom gradient.
void lastra(cairo_t* cr, double x, double y, double w, double h, double r, Colore alto,
            Colore basso, Colore bordo) {
    // The shadow has the panel's full height and is lowered by 0.12 r, so it ends below y + h.
    // Callers leave room by passing a little less than the picture's height.
    rettangoloArrotondato(cr, x, y + r * 0.12, w, h, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    // The rim is 0.1 r wide and half of it falls outside the path, so an inset of 0.06 r keeps it
    // within the box.
    const double m = r * 0.06;
    rettangoloArrotondato(cr, x + m, y + m, w - 2 * m, h - 2 * m, r);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    aggiungiFermata(p, 0, alto);
    aggiungiFermata(p, 1, basso);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    usa(cr, bordo);
    cairo_set_line_width(cr, r * 0.1);
    cairo_stroke(cr);
    // The second, thinner rim runs 0.22 r in, with smaller corners so that it follows the outer
    // one.
    const double d = r * 0.22;
    rettangoloArrotondato(cr, x + d, y + d, w - 2 * d, h - 2 * d, r * 0.8);
    usa(cr, conAlfa(bordo, 0.6));
    cairo_set_line_width(cr, r * 0.035);
    cairo_stroke(cr);
}

// A heading in the top band of a panel: white letters with a dark outline.
void intestazione(cairo_t* cr, const std::string& testo, double w, double h, Colore ombra) {
    // The letters' height follows whichever side is tighter. A panel of 400 x 170 takes 0.11 of
    // its height, 18.7 pixels, rather than 40; a long heading is shrunk further to keep within
    // three quarters of the width.
    const double cy = h * 0.2, altezza = std::min(h * 0.11, w * 0.1);
    testoCentratoPath(cr, testo, w / 2, cy, altezza, w * 0.75, kFont, true);
    usa(cr, ombra);
    cairo_set_line_width(cr, altezza * 0.16);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The outline goes first and keeps the path: the white fill then covers the stroke's inner
    // half, and the letters stay as thick as the font made them.
    cairo_stroke_preserve(cr);
    usa(cr, kBianco);
    cairo_fill(cr);
}

// Paints either end panel: green and gold with stars for a win, wine red for a defeat. The height
// of 0.97 h leaves room for the shadow, which drops at most 0.012 h. The heading sits at 0.2 h,
// above the rule, and the part below stays empty.
void pannelloFinale(cairo_t* cr, double w, double h, bool vinto, const std::string& titolo) {
    const double r = std::min(w, h) * 0.1;
    if (vinto) {
        lastra(cr, 0, 0, w, h * 0.97, r, rgb(0x2f8a4a), rgb(0x14502a), kOro);
    } else {
        lastra(cr, 0, 0, w, h * 0.97, r, rgb(0x7a2a3a), rgb(0x3a1020), rgb(0xc9a0a8));
    }
    // A rule under the heading.
    cairo_move_to(cr, w * 0.18, h * 0.33);
    cairo_line_to(cr, w * 0.82, h * 0.33);
    usa(cr, conAlfa(vinto ? kOro : rgb(0xe0c0c8), 0.8));
    cairo_set_line_width(cr, std::min(w, h) * 0.012);
    cairo_stroke(cr);
    if (vinto) {
        // The step of 2 gives just -1 and 1: one star at 0.1 w and one at 0.9 w, on either side of
        // the heading.
        for (int lato = -1; lato <= 1; lato += 2) {
            stellaPath(cr, w / 2 + lato * w * 0.4, h * 0.2, std::min(w, h) * 0.05,
                       std::min(w, h) * 0.02, 5, 0);
        }
        usa(cr, kOro);
        cairo_fill(cr);
    }
    intestazione(cr, titolo, w, h, vinto ? rgb(0x0c3018) : rgb(0x2a0812));
}

// Works from back to front: tails, folds, band, gold edges. The band hides the inner ends of the
// tails, so the order cannot be changed.
void bannerVittoria(cairo_t* cr, double w, double h) {
    const Colore rosso = rgb(0xc62828), rossoScuro = rgb(0x7f1010);
    const double top = h * 0.12, basso = h * 0.72, piega = h * 0.16;
    // Tails behind the band, with V cuts.
    for (int lato = -1; lato <= 1; lato += 2) {
        cairo_save(cr);
        // The right tail is the left one mirrored: x becomes w - x, so 0.16 w lands on 0.84 w. The
        // save and restore around each pass keep the flip from reaching the band.
        if (lato > 0) {
            cairo_translate(cr, w, 0);
            cairo_scale(cr, -1, 1);
        }
        cairo_move_to(cr, w * 0.16, top + piega);
        cairo_line_to(cr, 0, top + piega);
        cairo_line_to(cr, w * 0.06, (top + basso) / 2 + piega);
        cairo_line_to(cr, 0, basso + piega);
        cairo_line_to(cr, w * 0.16, basso + piega);
        cairo_close_path(cr);
        usa(cr, rossoScuro);
        cairo_fill(cr);
        // The darker triangle below the band's end is the fold, where the ribbon turns back to
        // become the tail.
        cairo_move_to(cr, w * 0.12, basso);
        cairo_line_to(cr, w * 0.16, basso + piega);
        cairo_line_to(cr, w * 0.16, basso);
        cairo_close_path(cr);
        usa(cr, scurisci(rossoScuro, 0.4));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // The band, slightly arched.
    cairo_move_to(cr, w * 0.12, top);
    // Both long edges bend by the same control offset, so the band keeps its height along its
    // length. The middle rises by three quarters of 0.1 h, to about 0.045 h, and still fits the
    // picture.
    cairo_curve_to(cr, w * 0.4, top - h * 0.1, w * 0.6, top - h * 0.1, w * 0.88, top);
    cairo_line_to(cr, w * 0.88, basso);
    cairo_curve_to(cr, w * 0.6, basso - h * 0.1, w * 0.4, basso - h * 0.1, w * 0.12, basso);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, basso);
    aggiungiFermata(p, 0, schiarisci(rosso, 0.2));
    aggiungiFermata(p, 1, rosso);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Gold edges.
    usa(cr, kOro);
    cairo_set_line_width(cr, h * 0.05);
    // The gold lines repeat the band's curve 0.06 h inside its edges, so they run parallel to
    // them. Both go into one path and are stroked together after the loop.
    for (double y : {top + h * 0.06, basso - h * 0.06}) {
        cairo_move_to(cr, w * 0.12, y);
        cairo_curve_to(cr, w * 0.4, y - h * 0.1, w * 0.6, y - h * 0.1, w * 0.88, y);
    }
    cairo_stroke(cr);
}

// `luce` adds a warm glow of that radius at (w / 2, h * 0.42), behind the splash's fan.
void sfondo(cairo_t* cr, double w, double h, double luce = 0) {
    // Pairs with the restore at the end, so the clip to the box does not outlast the background.
    cairo_save(cr);
    // The lattice runs past the edges.
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    riempiSfumato(cr, w, h, sfumato(w, h, 96, [&](cairo_t* c) {
                      cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w * 0.3, h);
                      aggiungiFermata(p, 0, rgb(0x0f4a2a));
                      aggiungiFermata(p, 0.5, rgb(0x1f7a44));
                      aggiungiFermata(p, 1, rgb(0x0b3a20));
                      cairo_set_source(c, p);
                      cairo_paint(c);
                      cairo_pattern_destroy(p);
                      // Laid between the green gradient and the vignette, so that the dark edges
                      // still fall over the glow.
                      if (luce > 0) alone(c, w / 2, h * 0.42, 0, luce, rgb(0xfff0b0, 0.25));
                      p = cairo_pattern_create_radial(w / 2, h / 2, std::min(w, h) * 0.3, w / 2,
                                                      h / 2, std::max(w, h) * 0.75);
                      aggiungiFermata(p, 0, {0, 0, 0, 0});
                      aggiungiFermata(p, 1, {0, 0, 0, 0.4});
                      cairo_set_source(c, p);
                      cairo_paint(c);
                      cairo_pattern_destroy(p);
                  }));
    // A faint lattice of diamonds with a dot in each.
    const double passo = w / 8;
    cairo_set_source_rgba(cr, 1, 1, 0.85, 0.06);
    cairo_set_line_width(cr, std::max(1.0, w / 400));
    // Two diagonals start from each point k on the top edge, one down to the right and one down to
    // the left. Starting at -h lets the first kind reach the lower left corner; running on to w +
    // h does the same for the second kind at the lower right.
    for (double k = -h; k < w + h; k += passo) {
        cairo_move_to(cr, k, 0);
        cairo_line_to(cr, k + h, h);
        cairo_move_to(cr, k, 0);
        cairo_line_to(cr, k - h, h);
    }
    cairo_stroke(cr);
    for (double y = 0; y < h + passo; y += passo / 2) {
        // Odd rows shift by half a step: row 0 gives 0, row 1 gives passo / 2, row 2 gives 0
        // again. The rounding is needed because y is built up by repeated addition, and a quotient
        // such as 2.9999 must count as 3.
        const double dx = std::fmod(std::round(y / (passo / 2)), 2.0) * passo / 2;
        for (double x = 0; x < w + passo; x += passo) {
            // Starts a fresh subpath, since cairo_arc would otherwise draw a line from the
            // previous dot to this one.
            cairo_new_sub_path(cr);
            cairo_arc(cr, x + dx, y, passo * 0.05, 0, 2 * M_PI);
        }
    }
    cairo_set_source_rgba(cr, 1, 0.9, 0.5, 0.08);
    cairo_fill(cr);
    cairo_restore(cr);
}

// One card of a fan. `stile` is borrowed and must not be null; the lists below point at the shared
// styles.
struct CartaVentaglio {
    int valore;
    Seme seme;
    const Stile* stile;
};

// A fan of cards about a pivot below them; `larghezza` is one card's width in pixels, `apertura`
// the turn between neighbours in radians.
void ventaglio(cairo_t* cr, double cx, double cy, double larghezza,
               std::initializer_list<CartaVentaglio> carte, double apertura) {
    // The proportions of the table's card, 3.5 / 2.2, which is about 1.59.
    const double altezza = larghezza * 1.59;
    const double n = static_cast<double>(carte.size());
    int i = 0;
    for (const CartaVentaglio& carta : carte) {
        cairo_save(cr);
        // The pivot lies 0.9 of a card's height below cy, and the card is then drawn from 1.4 to
        // 0.4 heights above it. An upright card is therefore centred on (cx, cy).
        cairo_translate(cr, cx, cy + altezza * 0.9);
        // The turns are spread evenly about zero: five cards at 0.3 lean by -0.6, -0.3, 0, 0.3 and
        // 0.6 radians. n is a double, so an even number of cards gets half steps. Later cards lie
        // over earlier ones.
        cairo_rotate(cr, (i++ - (n - 1) / 2.0) * apertura);
        cairo_translate(cr, -larghezza / 2, -altezza * 1.4);
        rettangoloArrotondato(cr, larghezza * 0.03, larghezza * 0.05, larghezza, altezza,
                              larghezza * 0.08);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        cairo_fill(cr);
        disegnaCarta(cr, carta.valore, carta.seme, *carta.stile, larghezza, altezza);
        cairo_restore(cr);
    }
}

// The title art's fan: a card of every style.
void ventaglio(cairo_t* cr, double cx, double cy, double larghezza) {
    ventaglio(cr, cx, cy, larghezza,
              {{1, Seme::Spade, &stileSiciliane()},
               {8, Seme::Coppe, &stileLombarde()},
               {10, Seme::Denari, &stileNapoletane()},
               {9, Seme::Bastoni, &stileSiciliane()},
               {1, Seme::Denari, &stileNapoletane()}},
              0.3);
}

// The outline is stroked before the fill, so half its width, a tenth of the letter height, stays
// visible. The gold gradient spans the nominal height around cy, even where a narrow box has
// shrunk the letters.
void titolo(cairo_t* cr, const std::string& testo, double cx, double cy, double altezza,
            double larghezzaMax) {
    testoCentratoPath(cr, testo, cx, cy, altezza, larghezzaMax, FontFamily::Serif, true);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    usa(cr, rgb(0x3a1a08));
    cairo_set_line_width(cr, altezza * 0.2);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - altezza / 2, 0, cy + altezza / 2);
    aggiungiFermata(p, 0, rgb(0xfff2b0));
    aggiungiFermata(p, 0.5, kOro);
    aggiungiFermata(p, 1, rgb(0xc08a20));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// S is the width of a 9:16 portrait box that fits the picture. At 540 x 960 it is 540; at 1920 x
// 1080 it is 607.5, not 1920, so the fan and the title do not outgrow a wide screen.
void splash(cairo_t* cr, double w, double h) {
    const double S = std::min(w, h * 0.5625);
    sfondo(cr, w, h, S * 0.6);
    // sfondo has lifted its own clip by now, so the box is clipped again before the turned cards
    // are drawn.
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    ventaglio(cr, w / 2, h * 0.42, S * 0.3);
    titolo(cr, "Mazzetti", w / 2, h * 0.66, S * 0.13, w * 0.86);
}

void logo(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    // The fan above the name, both fitted to the box.
    const double larghezza = std::min(w * 0.2, h * 0.55 / 1.59 / 1.15);
    // The card's height comes to at most about 0.48 h, so centred on 0.4 h the upright one spans
    // roughly 0.16 h to 0.64 h and clears the name at 0.84 h.
    ventaglio(cr, w / 2, h * 0.4, larghezza);
    titolo(cr, "Mazzetti", w / 2, h * 0.84, std::min(h * 0.18, w * 0.15), w * 0.9);
}

// The program's icon: three aces fanned on a square of the table's cloth in a gold rim. Aces,
// because one big suit sign still reads at 48 pixels where a court figure does not.
void icona(cairo_t* cr, double w, double h) {
    // The icon is painted in a centred square of side `lato`; after the translation below, all
    // coordinates count from that square's corner.
    const double lato = std::min(w, h);
    cairo_translate(cr, (w - lato) / 2, (h - lato) / 2);
    const double m = lato * 0.04, r = lato * 0.16;
    rettangoloArrotondato(cr, m, m * 1.5, lato - 2 * m, lato - 2.5 * m, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    // Holds the rounded clip for the cloth alone. It has to be gone before the rim is stroked, or
    // the rim's outer edge would be cut by it.
    cairo_save(cr);
    rettangoloArrotondato(cr, m, m, lato - 2 * m, lato - 2.5 * m, r);
    cairo_clip(cr);
    tappeto(cr, lato, lato);
    cairo_restore(cr);
    const double bordo = lato * 0.03;
    // A stroke straddles its path, so the path is inset by half the rim's width: the gold then
    // ends exactly at the cloth's edge. The corner radius shrinks by the same half, which keeps
    // the curves concentric.
    rettangoloArrotondato(cr, m + bordo / 2, m + bordo / 2, lato - 2 * m - bordo,
                          lato - 2.5 * m - bordo, r - bordo / 2);
    usa(cr, kOro);
    cairo_set_line_width(cr, bordo);
    cairo_stroke(cr);
    cairo_save(cr);
    rettangoloArrotondato(cr, m + bordo, m + bordo, lato - 2 * m - 2 * bordo,
                          lato - 2.5 * m - 2 * bordo, r - bordo);
    // Clips to the area inside the rim, so that the fan's outer cards cannot cover the gold.
    cairo_clip(cr);
    ventaglio(cr, lato / 2, lato * 0.44, lato * 0.3,
              {{1, Seme::Coppe, &stileNapoletane()},
               {1, Seme::Denari, &stileNapoletane()},
               {1, Seme::Spade, &stileSiciliane()}},
              0.4);
    cairo_restore(cr);
}

// The plate ends at 0.9 h and the shadow at h, so the strip between them reads as the button's
// thickness. The rim is 1.2 m wide, and the inset of m holds its outer half of 0.6 m.
void bottone(cairo_t* cr, double w, double h) {
    const double r = std::min(h * 0.35, w * 0.5);
    rettangoloArrotondato(cr, 0, h * 0.06, w, h * 0.94, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    const double m = std::min(w, h) * 0.04;
    rettangoloArrotondato(cr, m, m, w - 2 * m, h * 0.9 - m, r);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    aggiungiFermata(p, 0, rgb(0xc9473a));
    aggiungiFermata(p, 0.5, rgb(0xa52a22));
    aggiungiFermata(p, 1, rgb(0x6e1612));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    usa(cr, kOro);
    cairo_set_line_width(cr, m * 1.2);
    cairo_stroke(cr);
    // A gloss on the upper half.
    rettangoloArrotondato(cr, m * 3, m * 2.2, w - m * 6, h * 0.35, r * 0.7);
    // A thin white veil, ending at most about 0.44 h down, so the caption drawn over the middle
    // keeps its contrast.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.14);
    cairo_fill(cr);
}

// The tick is drawn in a centred square and stroked twice along one path, dark then green. At 50
// pixels the widths are 11 and 7, which leaves a dark edge of 2 around the green.
void spunta(cairo_t* cr, double w, double h) {
    const double s = std::min(w, h), x = (w - s) / 2, y = (h - s) / 2;
    cairo_move_to(cr, x + s * 0.16, y + s * 0.52);
    cairo_line_to(cr, x + s * 0.4, y + s * 0.76);
    cairo_line_to(cr, x + s * 0.84, y + s * 0.24);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    usa(cr, rgb(0x0e3a16));
    cairo_set_line_width(cr, s * 0.22);
    cairo_stroke_preserve(cr);
    usa(cr, rgb(0x4caf50));
    cairo_set_line_width(cr, s * 0.14);
    cairo_stroke(cr);
}

// A switch's track, on or off. The knob (a circle about h / 1.1 across) rests at one end or the
// other; in the place it leaves free the track shows its state in a sign as well as in colour:
// a bar when on, beside a knob at the right, a ring when off, beside a knob at the left.
void interruttore(cairo_t* cr, double w, double h, bool acceso) {
    const double m = std::min(w, h) * 0.06;
    // Half the track's inner height, which makes the two ends full half circles.
    const double r = (h - 2 * m) / 2;
    rettangoloArrotondato(cr, m, m, w - 2 * m, h - 2 * m, r);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, m, 0, h - m);
    aggiungiFermata(p, 0, acceso ? rgb(0x2e7d32) : rgb(0x9aa39c));
    aggiungiFermata(p, 1, acceso ? rgb(0x66bb6a) : rgb(0xdfe5df));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    usa(cr, acceso ? rgb(0x1b4d1f) : rgb(0x4a524c));
    cairo_set_line_width(cr, m);
    cairo_stroke(cr);
    // The inner shadow along the top edge.
    rettangoloArrotondato(cr, m * 2, m * 1.8, w - 4 * m, (h - 2 * m) * 0.35, r * 0.6);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.12);
    cairo_fill(cr);
    // Where the knob's other place is, about a knob's width in from that end.
    const double s = std::min(w, h), dentro = std::min(h * 0.59, w / 2), cy = h / 2;
    // At 120 x 60, `dentro` is 35.4: the bar of the on state stands at x = 35.4 and the ring of
    // the off state at 84.6, the mirrored place. On a track narrower than about 1.18 h the limit w
    // / 2 puts either sign in the middle.
    if (acceso) {
        barra(cr, dentro, cy - s * 0.18, dentro, cy + s * 0.18, s * 0.09);
        usa(cr, kBianco);
        cairo_fill(cr);
    } else {
        cairo_arc(cr, w - dentro, cy, s * 0.16, 0, 2 * M_PI);
        usa(cr, rgb(0x4a524c));
        cairo_set_line_width(cr, s * 0.065);
        cairo_stroke(cr);
    }
}

void manopola(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h / 2, m = std::min(w, h) / 2;
    // Lowered by 0.05 m with a radius of 0.95 m, the shadow just touches the picture's bottom
    // edge.
    cairo_arc(cr, cx, cy + m * 0.05, m * 0.95, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    sfera(cr, cx, cy, m * 0.88, rgb(0xf2f2ee));
    cairo_arc(cr, cx, cy, m * 0.88, 0, 2 * M_PI);
    usa(cr, rgb(0x8a8f8a));
    cairo_set_line_width(cr, m * 0.06);
    cairo_stroke(cr);
}

// The keyboard's focus ring, laid around a button: white in a dark line, so that it shows on the
// red buttons, the cream panels and the green cloth alike.
void fuoco(cairo_t* cr, double w, double h) {
    // The path is inset by half the line, so the dark stroke fills exactly to the box's edge. At
    // 64 pixels high t is about 8.3: a white line of 4.2 with 2.1 of dark on either side. The
    // middle is left unpainted, so the button shows through.
    const double t = std::min(w, h) * 0.13;
    rettangoloArrotondato(cr, t / 2, t / 2, w - t, h - t, std::min(h * 0.4, w * 0.5));
    cairo_set_source_rgba(cr, 0.04, 0.04, 0.08, 0.85);
    cairo_set_line_width(cr, t);
    cairo_stroke_preserve(cr);
    usa(cr, rgb(0xffffff));
    cairo_set_line_width(cr, t * 0.5);
    cairo_stroke(cr);
}

// The cream panel uses the same plate as the end panels; its height of 0.98 h leaves room for the
// shadow, lowered by less than 0.01 h.
void pannello(cairo_t* cr, double w, double h) {
    lastra(cr, 0, 0, w, h * 0.98, std::min(w, h) * 0.08, rgb(0xfbf3dc), rgb(0xead9b0),
           rgb(0x8a5a10));
}

}  // namespace

void registraInterfaccia(PictureLibrary& pictures) {
    // Names with the prefix figure:: are the keys pictures are looked up by, and the bare ones are
    // the painters above. Each lambda copies its n, so a painter keeps its own number after the
    // loop has moved on.
    for (int n = 0; n <= figure::kMaxUguali; ++n) {
        pictures.add(figure::uguali(n),
                     [n](cairo_t* cr, double w, double h) { uguali(cr, w, h, n); });
    }
    for (int n = 0; n <= figure::kMaxGiri; ++n) {
        pictures.add(figure::giri(n), [n](cairo_t* cr, double w, double h) { giri(cr, w, h, n); });
    }
    pictures.add(figure::bottoneRiavvolgi, bottoneRiavvolgi);
    pictures.add(figure::tappeto, tappeto);
    pictures.add(figure::palla, palla);
    pictures.add(figure::stella, stella);
    pictures.add(figure::sparisci, sparisci);
    // A panel a language, its heading painted on.
    for (const Lingua l : kLingue) {
        // The headings are looked up now and copied into the painters, so painting needs no access
        // to the language. A change of language therefore means asking for another picture name,
        // not repainting this one.
        const std::string perso = testo(l, "tavolo.haiPerso"), vinto = testo(l, "tavolo.haiVinto");
        pictures.add(
            figure::inLingua(figure::pannelloPerso, l),
            [perso](cairo_t* cr, double w, double h) { pannelloFinale(cr, w, h, false, perso); });
        pictures.add(
            figure::inLingua(figure::pannelloVittoria, l),
            [vinto](cairo_t* cr, double w, double h) { pannelloFinale(cr, w, h, true, vinto); });
    }
    pictures.add(figure::bannerVittoria, bannerVittoria);
    pictures.add(figure::bottoneMenu, bottoneMenu);
    pictures.add(figure::bottoneRiprova, bottoneRiprova);
    pictures.add(figure::copertura,
                 [](cairo_t* cr, double w, double h) { rettangolo(cr, w, h, rgb(0x0b0b0e)); });
    pictures.add(figure::scurisci,
                 [](cairo_t* cr, double w, double h) { rettangolo(cr, w, h, rgb(0x000000)); });
    pictures.add(figure::splash, splash);
    pictures.add(figure::logo, logo);
    pictures.add(figure::icona, icona);
    pictures.add(figure::bottone, bottone);
    pictures.add(figure::spunta, spunta);
    pictures.add(figure::interruttore,
                 [](cairo_t* cr, double w, double h) { interruttore(cr, w, h, false); });
    pictures.add(figure::interruttoreAcceso,
                 [](cairo_t* cr, double w, double h) { interruttore(cr, w, h, true); });
    pictures.add(figure::bottoneAltreOpzioni, bottoneAltreOpzioni);
    pictures.add(figure::manopola, manopola);
    pictures.add(figure::pannello, pannello);
    pictures.add(figure::fuoco, fuoco);
    // Wrapped in a lambda because sfondo has a fourth parameter: its default value applies in a
    // direct call, but not when the function is passed on as a painter.
    pictures.add(figure::sfondo, [](cairo_t* cr, double w, double h) { sfondo(cr, w, h); });
}

}  // namespace mz::arte
