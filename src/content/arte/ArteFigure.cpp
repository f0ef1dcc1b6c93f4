// The three court figures: fante (a standing page), cavallo (a rider on a horse) and re (a king
// on his throne). Each is drawn in a box 1 wide and 1.69 tall and holds its suit in the hand on
// the viewer's right, clear of the top-left index.
#include <cmath>

#include "ArteComune.h"

namespace mz::arte {
namespace {

// Paints a card's court figure by stacking filled and outlined cairo paths from back to front, in
// fixed unit coordinates. disegnaFigura sets the transform, wraps context and style in a Pennello,
// lays the backdrop and picks one of the three figure painters by card value. The painters share
// testa, arto, mano and semeInMano, and finish with the raised arm and its suit so that these lie
// over the body. Order is the only depth there is: moving a block changes what covers what. Shapes
// also count on an empty path when they begin.
constexpr double kAltezza = 1.69;
// In box units, and scaled with the drawing: in a box 200 wide an outline comes out 2.2 wide.
constexpr double kLinea = 0.011;

// Borrows the context and the style for one disegnaFigura call and owns neither. riempi paints the
// path built just before it, so the shape comes first and the colour second.
struct Pennello {
    cairo_t* cr;
    const Stile& s;
    Colore contorno() const { return s.semi.contorno; }
    void riempi(Colore c) const { riempiEContorna(cr, c, contorno(), kLinea); }
    void arto(double x0, double y0, double x1, double y1, double spessore, Colore c) const {
        barra(cr, x0, y0, x1, y1, spessore);
        riempi(c);
    }
    // Starts without cairo_new_sub_path, so it needs a context with no current point; otherwise
    // cairo_arc would draw a line from there to the circle.
    void mano(double x, double y) const {
        cairo_arc(cr, x, y, 0.034, 0, 2 * M_PI);
        riempi(s.figure.pelle);
    }
};

// Also sets the height of the raised hand in the figure painters: long suits are held lower
// because they reach far above the fist.
bool semeLungo(Seme seme) {
    return seme == Seme::Bastoni || seme == Seme::Spade;
}

// The suit held in a fist at (mx, my): a sword or cudgel stands up from the fist, slightly
// slanted; a cup or a coin is shown on the raised hand.
void semeInMano(const Pennello& p, Seme seme, double mx, double my, double lunghezza) {
    if (semeLungo(seme)) {
        // presa is the distance from the fist to the symbol's centre, as a share of its length.
        // The offset follows the same 10 degrees the symbol is turned by, so the shaft passes
        // through the fist. For the page's sword, 0.78 long in a fist at (0.78, 0.8), the centre
        // lands near (0.825, 0.547).
        const double presa = (seme == Seme::Spade) ? 0.33 : 0.38;
        const double a = 10 * M_PI / 180;
        const double cx = mx + std::sin(a) * presa * lunghezza;
        const double cy = my - std::cos(a) * presa * lunghezza;
        disegnaSeme(p.cr, seme, p.s.semi, cx, cy, lunghezza, 10);
    } else {
        // Cups and coins ignore lunghezza and are 0.28 tall. Raising the centre by half of that
        // puts the lower edge at the fist's centre.
        const double d = 0.28;
        disegnaSeme(p.cr, seme, p.s.semi, mx, my - d * 0.5, d, 0);
    }
    p.mano(mx, my);
}

// Face, hair, eyes; `barba` gives the king his beard.
void testa(const Pennello& p, double cx, double cy, double r, bool barba) {
    // The face covers the lower part of the larger hair ellipse, leaving hair at the top and
    // sides. Hair reaches up to cy - 1.35 r and the chin down to cy + 1.1 r, which hats and
    // collars have to fit.
    cairo_t* cr = p.cr;
    ellisse(cr, cx, cy - r * 0.15, r * 1.25, r * 1.2);
    p.riempi(p.s.figure.capelli);
    ellisse(cr, cx, cy + r * 0.1, r * 0.9, r);
    p.riempi(p.s.figure.pelle);
    if (barba) {
        // A crescent from cheek to cheek: the outer curve dips to about cy + 1.29 r, the inner one
        // to about cy + 0.58 r. It covers the mouth's place, so only beardless faces get a mouth
        // below.
        cairo_move_to(cr, cx - r * 0.9, cy + r * 0.05);
        cairo_curve_to(cr, cx - r * 0.95, cy + r * 1.7, cx + r * 0.95, cy + r * 1.7, cx + r * 0.9,
                       cy + r * 0.05);
        cairo_curve_to(cr, cx + r * 0.5, cy + r * 0.75, cx - r * 0.5, cy + r * 0.75, cx - r * 0.9,
                       cy + r * 0.05);
        cairo_close_path(cr);
        p.riempi(p.s.figure.barba);
    }
    usa(cr, p.contorno());
    for (int lato = -1; lato <= 1; lato += 2) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + lato * r * 0.35, cy, r * 0.1, 0, 2 * M_PI);
    }
    cairo_fill(cr);
    if (!barba) {
        cairo_move_to(cr, cx - r * 0.25, cy + r * 0.55);
        cairo_curve_to(cr, cx - r * 0.1, cy + r * 0.65, cx + r * 0.1, cy + r * 0.65, cx + r * 0.25,
                       cy + r * 0.55);
        usa(cr, p.s.semi.accento);
        cairo_set_line_width(cr, kLinea * 0.8);
        cairo_stroke(cr);
    }
}

// (x, y) is the root and a turns the feather about it; negative angles lift the tip. With length
// 0.2 and a = -0.6 from (0.55, 0.3), the tip ends near (0.676, 0.129).
void piuma(const Pennello& p, double x, double y, double lunghezza, double a) {
    cairo_t* cr = p.cr;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, a);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, lunghezza * 0.3, -lunghezza * 0.25, lunghezza * 0.8, -lunghezza * 0.2,
                   lunghezza, -lunghezza * 0.35);
    cairo_curve_to(cr, lunghezza * 0.7, 0, lunghezza * 0.3, 0.02, 0, 0);
    cairo_close_path(cr);
    // cairo_restore brings back the transform but keeps the path, so the feather stays turned when
    // riempi paints it.
    cairo_restore(cr);
    p.riempi(schiarisci(p.s.figure.calze, 0.25));
}

void sfondo(const Pennello& p) {
    cairo_t* cr = p.cr;
    if (p.s.figure.sfondoArco) {
        cairo_move_to(cr, 0.1, kAltezza - 0.06);
        cairo_line_to(cr, 0.1, 0.5);
        // With y pointing down, the angles from pi to 2 pi run over the top, from (0.1, 0.5) to
        // (0.9, 0.5), so the arc joins both uprights.
        cairo_arc(cr, 0.5, 0.5, 0.4, M_PI, 2 * M_PI);
        cairo_line_to(cr, 0.9, kAltezza - 0.06);
        cairo_close_path(cr);
        usa(cr, conAlfa(p.s.figure.sfondo, 0.75));
        cairo_fill_preserve(cr);
        usa(cr, p.s.cornice);
        cairo_set_line_width(cr, kLinea);
        cairo_stroke(cr);
    }
    ellisse(cr, 0.5, kAltezza - 0.07, 0.42, 0.055);
    usa(cr, p.s.figure.sfondoArco ? conAlfa(p.s.cornice, 0.5) : p.s.figure.sfondo);
    cairo_fill(cr);
}

void fante(const Pennello& p, Seme seme, Colore veste) {
    cairo_t* cr = p.cr;
    const auto& f = p.s.figure;
    // Legs and shoes.
    cairo_rectangle(cr, 0.4, 1.08, 0.075, 0.5);
    cairo_rectangle(cr, 0.525, 1.08, 0.075, 0.5);
    p.riempi(f.calze);
    ellisse(cr, 0.43, 1.595, 0.065, 0.028);
    ellisse(cr, 0.575, 1.595, 0.065, 0.028);
    p.riempi(p.contorno());
    // Arm on the hip, behind the tunic.
    p.arto(0.36, 0.62, 0.27, 0.95, 0.09, scurisci(veste, 0.2));
    p.mano(0.27, 0.97);
    // Tunic with a hem, a belt and buttons.
    cairo_move_to(cr, 0.34, 0.56);
    cairo_line_to(cr, 0.66, 0.56);
    cairo_line_to(cr, 0.75, 1.13);
    cairo_line_to(cr, 0.25, 1.13);
    cairo_close_path(cr);
    p.riempi(veste);
    cairo_move_to(cr, 0.265, 1.05);
    cairo_line_to(cr, 0.735, 1.05);
    cairo_line_to(cr, 0.75, 1.13);
    cairo_line_to(cr, 0.25, 1.13);
    cairo_close_path(cr);
    p.riempi(f.seconda);
    cairo_rectangle(cr, 0.3, 0.82, 0.4, 0.045);
    p.riempi(f.seconda);
    for (int i = 0; i < 3; ++i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0.5, 0.64 + i * 0.06, 0.012, 0, 2 * M_PI);
    }
    usa(cr, f.seconda);
    cairo_fill(cr);
    // Neck, ruff, head, beret with a feather.
    cairo_rectangle(cr, 0.47, 0.48, 0.06, 0.09);
    p.riempi(f.pelle);
    ellisse(cr, 0.5, 0.565, 0.12, 0.032);
    p.riempi(rgb(0xfbf8ee));
    testa(p, 0.5, 0.41, 0.085, false);
    // The feather goes before the beret, which then hides its root.
    piuma(p, 0.55, 0.3, 0.2, -0.6);
    ellisse(cr, 0.48, 0.315, 0.145, 0.048);
    p.riempi(f.calze);
    // The raised arm with the suit.
    p.arto(0.64, 0.6, 0.78, semeLungo(seme) ? 0.8 : 0.68, 0.09, scurisci(veste, 0.2));
    // The fist must repeat the end point given to the arm above, or the hand floats off the
    // sleeve.
    semeInMano(p, seme, 0.78, semeLungo(seme) ? 0.8 : 0.68, 0.78);
}

void re(const Pennello& p, Seme seme, Colore veste) {
    cairo_t* cr = p.cr;
    const auto& f = p.s.figure;
    // Throne.
    rettangoloArrotondato(cr, 0.17, 0.24, 0.66, 1.2, 0.12);
    p.riempi(mescola(f.seconda, p.contorno(), 0.55));
    rettangoloArrotondato(cr, 0.22, 0.29, 0.56, 1.1, 0.09);
    usa(cr, f.seconda);
    cairo_set_line_width(cr, kLinea);
    cairo_stroke(cr);
    for (int lato = 0; lato < 2; ++lato) {
        cairo_arc(cr, lato ? 0.8 : 0.2, 0.25, 0.045, 0, 2 * M_PI);
        p.riempi(f.seconda);
    }
    // Mantle, then the long robe with an ermine stripe and hem.
    cairo_move_to(cr, 0.32, 0.54);
    cairo_curve_to(cr, 0.1, 0.8, 0.1, 1.2, 0.15, 1.5);
    cairo_line_to(cr, 0.85, 1.5);
    cairo_curve_to(cr, 0.9, 1.2, 0.9, 0.8, 0.68, 0.54);
    cairo_close_path(cr);
    p.riempi(f.calze);
    ellisse(cr, 0.42, 1.6, 0.06, 0.025);
    ellisse(cr, 0.58, 1.6, 0.06, 0.025);
    p.riempi(p.contorno());
    cairo_move_to(cr, 0.35, 0.54);
    cairo_line_to(cr, 0.65, 0.54);
    cairo_line_to(cr, 0.8, 1.58);
    cairo_line_to(cr, 0.2, 1.58);
    cairo_close_path(cr);
    p.riempi(veste);
    const Colore ermellino = rgb(0xfbf8ee);
    cairo_rectangle(cr, 0.455, 0.56, 0.09, 1.02);
    cairo_rectangle(cr, 0.2, 1.5, 0.6, 0.08);
    p.riempi(ermellino);
    usa(cr, p.contorno());
    for (int i = 0; i < 8; ++i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0.5, 0.62 + i * 0.11, 0.01, 0, 2 * M_PI);
    }
    for (int i = 0; i < 6; ++i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0.25 + i * 0.1, 1.54, 0.01, 0, 2 * M_PI);
    }
    cairo_fill(cr);
    // The arm resting in the lap.
    p.arto(0.36, 0.6, 0.38, 0.95, 0.09, scurisci(veste, 0.2));
    p.mano(0.41, 0.97);
    // Head, beard, crown.
    testa(p, 0.5, 0.42, 0.08, true);
    cairo_move_to(cr, 0.405, 0.37);
    cairo_line_to(cr, 0.4, 0.255);
    cairo_line_to(cr, 0.45, 0.3);
    cairo_line_to(cr, 0.5, 0.225);
    cairo_line_to(cr, 0.55, 0.3);
    cairo_line_to(cr, 0.6, 0.255);
    cairo_line_to(cr, 0.595, 0.37);
    cairo_close_path(cr);
    p.riempi(p.s.semi.oro);
    usa(cr, p.s.semi.accento);
    for (auto [x, y] : {std::pair{0.4, 0.255}, {0.5, 0.225}, {0.6, 0.255}, std::pair{0.5, 0.34}}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, 0.016, 0, 2 * M_PI);
    }
    cairo_fill(cr);
    // The raised arm with the suit.
    p.arto(0.64, 0.6, 0.77, semeLungo(seme) ? 0.82 : 0.7, 0.09, scurisci(veste, 0.2));
    semeInMano(p, seme, 0.77, semeLungo(seme) ? 0.82 : 0.7, 0.78);
}

void cavallo(const Pennello& p, Seme seme, Colore veste) {
    cairo_t* cr = p.cr;
    const auto& f = p.s.figure;
    const Colore manto = f.cavallo, scuro = f.cavalloScuro;
    // Far legs first, then the body over them.
    p.arto(0.7, 1.08, 0.76, 1.54, 0.055, scurisci(manto, 0.15));
    p.arto(0.3, 1.08, 0.36, 1.3, 0.055, scurisci(manto, 0.15));
    p.arto(0.36, 1.3, 0.3, 1.42, 0.05, scurisci(manto, 0.15));
    // Tail.
    cairo_move_to(cr, 0.77, 0.96);
    cairo_curve_to(cr, 0.92, 0.98, 0.95, 1.2, 0.9, 1.38);
    usa(cr, p.contorno());
    cairo_set_line_width(cr, 0.07);
    // The tail is a line, not a filled shape, so its rim comes from stroking one curve twice: 0.07
    // in the line colour, then 0.05 on top, leaving 0.01 on either side.
    cairo_stroke_preserve(cr);
    usa(cr, scuro);
    cairo_set_line_width(cr, 0.05);
    cairo_stroke(cr);
    // Body, neck and head.
    ellisse(cr, 0.52, 1.02, 0.28, 0.14);
    p.riempi(manto);
    cairo_move_to(cr, 0.27, 1.0);
    cairo_curve_to(cr, 0.22, 0.86, 0.2, 0.76, 0.21, 0.66);
    cairo_line_to(cr, 0.33, 0.68);
    cairo_curve_to(cr, 0.34, 0.8, 0.38, 0.9, 0.44, 0.94);
    cairo_close_path(cr);
    p.riempi(manto);
    // Head: poll, forehead down to the muzzle, jaw back to the throat.
    cairo_move_to(cr, 0.23, 0.6);
    cairo_curve_to(cr, 0.16, 0.63, 0.1, 0.72, 0.065, 0.8);
    cairo_curve_to(cr, 0.05, 0.84, 0.09, 0.88, 0.14, 0.865);
    cairo_curve_to(cr, 0.2, 0.84, 0.27, 0.78, 0.32, 0.71);
    cairo_close_path(cr);
    p.riempi(manto);
    cairo_move_to(cr, 0.2, 0.63);
    cairo_line_to(cr, 0.24, 0.52);
    cairo_line_to(cr, 0.26, 0.63);
    cairo_close_path(cr);
    p.riempi(manto);
    usa(cr, p.contorno());
    cairo_arc(cr, 0.18, 0.68, 0.013, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 0.09, 0.83, 0.008, 0, 2 * M_PI);
    cairo_fill(cr);
    // Mane.
    cairo_move_to(cr, 0.26, 0.64);
    cairo_curve_to(cr, 0.3, 0.74, 0.33, 0.84, 0.42, 0.92);
    usa(cr, scuro);
    cairo_set_line_width(cr, 0.04);
    cairo_stroke(cr);
    // Near legs with hooves.
    p.arto(0.32, 1.08, 0.3, 1.56, 0.06, manto);
    p.arto(0.66, 1.08, 0.68, 1.56, 0.06, manto);
    cairo_rectangle(cr, 0.26, 1.55, 0.08, 0.04);
    cairo_rectangle(cr, 0.64, 1.55, 0.08, 0.04);
    // This third hoof belongs to the far hind leg and sits a little higher than the near ones; the
    // lifted foreleg has none.
    cairo_rectangle(cr, 0.72, 1.53, 0.08, 0.035);
    p.riempi(scuro);
    // Saddle cloth.
    cairo_move_to(cr, 0.42, 0.9);
    cairo_line_to(cr, 0.66, 0.9);
    cairo_line_to(cr, 0.7, 1.15);
    cairo_line_to(cr, 0.4, 1.15);
    cairo_close_path(cr);
    p.riempi(f.calze);
    cairo_move_to(cr, 0.405, 1.11);
    cairo_line_to(cr, 0.695, 1.11);
    usa(cr, f.seconda);
    cairo_set_line_width(cr, 0.025);
    cairo_stroke(cr);
    // The rider: torso, leg over the flank, head and hat.
    cairo_move_to(cr, 0.43, 0.6);
    cairo_line_to(cr, 0.61, 0.6);
    cairo_line_to(cr, 0.63, 0.94);
    cairo_line_to(cr, 0.41, 0.94);
    cairo_close_path(cr);
    p.riempi(veste);
    cairo_rectangle(cr, 0.41, 0.86, 0.22, 0.035);
    p.riempi(f.seconda);
    p.arto(0.52, 0.9, 0.48, 1.1, 0.075, scurisci(veste, 0.25));
    p.arto(0.48, 1.1, 0.5, 1.22, 0.065, p.contorno());
    // Reins in the near hand.
    p.arto(0.45, 0.64, 0.34, 0.8, 0.075, scurisci(veste, 0.2));
    cairo_move_to(cr, 0.33, 0.81);
    cairo_line_to(cr, 0.12, 0.8);
    usa(cr, p.contorno());
    cairo_set_line_width(cr, kLinea);
    cairo_stroke(cr);
    p.mano(0.33, 0.81);
    testa(p, 0.52, 0.49, 0.072, false);
    piuma(p, 0.56, 0.4, 0.17, -0.5);
    ellisse(cr, 0.52, 0.41, 0.065, 0.05);
    p.riempi(f.seconda);
    ellisse(cr, 0.52, 0.44, 0.13, 0.025);
    p.riempi(f.seconda);
    p.arto(0.6, 0.64, 0.76, semeLungo(seme) ? 0.7 : 0.6, 0.075, scurisci(veste, 0.2));
    // The rider's hand is higher than the page's, so the symbol is 0.66 long instead of 0.78; a
    // sword's tip then ends near y = 0.16.
    semeInMano(p, seme, 0.76, semeLungo(seme) ? 0.7 : 0.6, 0.66);
}

}  // namespace

void disegnaFigura(cairo_t* cr, int valore, Seme seme, const Stile& s, double x, double y, double w,
                   double h) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Maps the 1 by 1.69 box onto w by h. The two factors are equal only when h is 1.69 w, as for
    // 100 by 169; other shapes stretch the figure and its outlines.
    cairo_scale(cr, w, h / kAltezza);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const Pennello p{cr, s};
    // vesti is indexed by the enum's value, so its entries have to stay in the order of Seme.
    const Colore veste = s.figure.vesti[static_cast<int>(seme)];
    sfondo(p);
    switch (valore) {
        case 8:
            fante(p, seme, veste);
            break;
        case 9:
            cavallo(p, seme, veste);
            break;
        // Every value other than 8 and 9 gets the king, so callers have to pass court values only.
        default:
            re(p, seme, veste);
            break;
    }
    cairo_restore(cr);
}

}  // namespace mz::arte
