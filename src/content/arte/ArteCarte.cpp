// Card faces and backs. A card is painted in card units: the width is 1 and the height is h / w
// (about 1.59), so every line and every pip keeps its proportions at any size.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ArteComune.h"
#include "table/NomiFigure.h"
#include "table/NomiModelli.h"

namespace mz::arte {
namespace {

// In card units: a card 200 pixels wide gets corners of 15 pixels. carta and disegnaDorso both use
// it, so face and back share one outline.
constexpr double kRaggioCarta = 0.075;

// One pip: offset from the card centre, turn, and height (all in card units).
struct Seme1 {
    // semi adds x and y to (0.5, H / 2), and y grows downwards, so a negative y lies in the upper
    // half. Entries are painted in order: later pips cover earlier ones.
    double x, y, gradi, altezza;
};
using Disposizione = std::vector<Seme1>;

// Coins and cups stand in rows; the traditional diagonal three of coins.
const Disposizione& disposizioneTonda(int valore, Seme seme) {
    // Indexed by the card value itself, which is why entry 0 is empty. The last entry is 7;
    // disegnaCarta sends 8 and above to disegnaFigura instead.
    static const std::vector<Disposizione> tabella = {
        {},
        {{0, 0, 0, 0.62}},
        {{0, -0.34, 0, 0.34}, {0, 0.34, 0, 0.34}},
        {{0, -0.46, 0, 0.3}, {0, 0, 0, 0.3}, {0, 0.46, 0, 0.3}},
        {{-0.14, -0.3, 0, 0.27},
         {0.14, -0.3, 0, 0.27},
         {-0.14, 0.3, 0, 0.27},
         {0.14, 0.3, 0, 0.27}},
        {{-0.14, -0.38, 0, 0.25},
         {0.14, -0.38, 0, 0.25},
         {0, 0, 0, 0.25},
         {-0.14, 0.38, 0, 0.25},
         {0.14, 0.38, 0, 0.25}},
        {{-0.14, -0.46, 0, 0.24},
         {0.14, -0.46, 0, 0.24},
         {-0.14, 0, 0, 0.24},
         {0.14, 0, 0, 0.24},
         {-0.14, 0.46, 0, 0.24},
         {0.14, 0.46, 0, 0.24}},
        {{-0.14, -0.5, 0, 0.22},
         {0.14, -0.5, 0, 0.22},
         {0, -0.25, 0, 0.22},
         {-0.14, 0, 0, 0.22},
         {0.14, 0, 0, 0.22},
         {-0.14, 0.5, 0, 0.22},
         {0.14, 0.5, 0, 0.22}},
    };
    static const Disposizione treDenari = {
        {-0.13, -0.44, 0, 0.3}, {0, 0, 0, 0.3}, {0.13, 0.44, 0, 0.3}};
    if (valore == 3 && seme == Seme::Denari) return treDenari;
    return tabella[valore];
}

// Swords and cudgels cross: one long pair, or a column of short crossed pairs, with a long one
// standing behind them for the odd values.
const Disposizione& disposizioneLunga(int valore) {
    // Entry order decides what overlaps what: the five and the seven list the long upright first,
    // so the crossed pairs cover it, while the three lists it last and it lands on top. The index
    // is the value, up to 7.
    static const std::vector<Disposizione> tabella = {
        {},
        {{0, 0, 0, 1.2}},
        {{0, 0, 24, 1.05}, {0, 0, -24, 1.05}},
        {{0, 0, 26, 1.0}, {0, 0, -26, 1.0}, {0, 0, 0, 1.1}},
        {{0, -0.33, 34, 0.68}, {0, -0.33, -34, 0.68}, {0, 0.33, 34, 0.68}, {0, 0.33, -34, 0.68}},
        {{0, 0, 0, 1.24},
         {0, -0.33, 40, 0.66},
         {0, -0.33, -40, 0.66},
         {0, 0.33, 40, 0.66},
         {0, 0.33, -40, 0.66}},
        {{0, -0.46, 40, 0.5},
         {0, -0.46, -40, 0.5},
         {0, 0, 40, 0.5},
         {0, 0, -40, 0.5},
         {0, 0.46, 40, 0.5},
         {0, 0.46, -40, 0.5}},
        {{0, 0, 0, 1.26},
         {0, -0.46, 46, 0.48},
         {0, -0.46, -46, 0.48},
         {0, 0, 46, 0.48},
         {0, 0, -46, 0.48},
         {0, 0.46, 46, 0.48},
         {0, 0.46, -46, 0.48}},
    };
    return tabella[valore];
}

// The number picks from s.indici, so a style must list those colours in the order of the Seme
// enumerators.
int indiceSeme(Seme s) {
    return static_cast<int>(s);
}

void carta(cairo_t* cr, const Stile& s, double H) {
    // The inset of 0.004 is half the width of the border stroked below, so the outer edge of that
    // stroke falls on the card's edge.
    rettangoloArrotondato(cr, 0.004, 0.004, 0.992, H - 0.008, kRaggioCarta);
    // The gradient is painted into a small raster, 48 pixels on the long side, and then stretched
    // over the card. The callback still draws in card units because sfumato sets the scale.
    cairo_pattern_t* p = sfumato(1, H, 48, [&](cairo_t* c) {
        // The outer circle reaches past the corners: at H = 1.59 its radius is 1.19 and a corner
        // lies 0.94 from the centre, so the last stop is approached but not reached.
        cairo_pattern_t* r =
            cairo_pattern_create_radial(0.5, H * 0.45, 0.1, 0.5, H * 0.5, H * 0.75);
        aggiungiFermata(r, 0, schiarisci(s.carta, 0.3));
        aggiungiFermata(r, 0.6, s.carta);
        aggiungiFermata(r, 1, mescola(s.carta, s.cartaBordo, 0.18));
        cairo_set_source(c, r);
        cairo_paint(c);
        cairo_pattern_destroy(r);
    });
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    usa(cr, conAlfa(s.cartaBordo, 0.9));
    cairo_set_line_width(cr, 0.008);
    cairo_stroke(cr);
}

// A small fleuron at a frame corner, pointing into the card along (dx, dy).
void fiorone(cairo_t* cr, const Stile& s, double x, double y, double dx, double dy) {
    // One drawing serves the four corners, mirrored by dx and dy of 1 or -1. Cairo stores path
    // points already transformed, so the shape stays put after the restore. At (0.938, 0.062) with
    // dx = -1 and dy = 1, the local point (0.09, 0.05) lands on (0.848, 0.112).
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, dx, dy);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, 0.1, 0.0, 0.11, 0.03, 0.09, 0.05);
    cairo_curve_to(cr, 0.06, 0.02, 0.03, 0.03, 0.0, 0.0);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, 0.0, 0.1, 0.03, 0.11, 0.05, 0.09);
    cairo_curve_to(cr, 0.02, 0.06, 0.03, 0.03, 0.0, 0.0);
    cairo_restore(cr);
    riempiEContorna(cr, s.cornice2, s.semi.contorno, 0.004);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, dx, dy);
    cairo_move_to(cr, 0.0, 0.0);
    cairo_line_to(cr, 0.045, 0.02);
    cairo_line_to(cr, 0.06, 0.06);
    cairo_line_to(cr, 0.02, 0.045);
    cairo_close_path(cr);
    cairo_restore(cr);
    riempiEContorna(cr, s.cornice, s.semi.contorno, 0.004);
}

void cornice(cairo_t* cr, const Stile& s, double H) {
    switch (s.cornicetipo) {
        case Cornice::Arrotondata:
            rettangoloArrotondato(cr, 0.045, 0.045, 0.91, H - 0.09, 0.07);
            usa(cr, s.cornice);
            cairo_set_line_width(cr, 0.016);
            cairo_stroke(cr);
            rettangoloArrotondato(cr, 0.066, 0.066, 0.868, H - 0.132, 0.05);
            usa(cr, s.cornice2);
            cairo_set_line_width(cr, 0.007);
            cairo_stroke(cr);
            break;
        case Cornice::DoppiaLinea:
            cairo_rectangle(cr, 0.04, 0.04, 0.92, H - 0.08);
            usa(cr, s.cornice);
            cairo_set_line_width(cr, 0.012);
            cairo_stroke(cr);
            cairo_rectangle(cr, 0.062, 0.062, 0.876, H - 0.124);
            cairo_set_line_width(cr, 0.005);
            cairo_stroke(cr);
            // Red dots on the middle of each side.
            for (auto [x, y] : {std::pair{0.5, 0.051},
                                {0.5, H - 0.051},
                                {0.051, H / 2},
                                std::pair{0.949, H / 2}}) {
                // Without a new sub-path a straight line would join each arc to the previous dot.
                // A dot spans 0.037 to 0.065 from the edge and so covers both lines.
                cairo_new_sub_path(cr);
                cairo_arc(cr, x, y, 0.014, 0, 2 * M_PI);
            }
            usa(cr, s.cornice2);
            cairo_fill(cr);
            break;
        case Cornice::Ornata: {
            cairo_rectangle(cr, 0.042, 0.042, 0.916, H - 0.084);
            usa(cr, s.cornice);
            cairo_set_line_width(cr, 0.014);
            cairo_stroke(cr);
            cairo_rectangle(cr, 0.062, 0.062, 0.876, H - 0.124);
            usa(cr, s.semi.contorno);
            cairo_set_line_width(cr, 0.004);
            cairo_stroke(cr);
            // Ochre beads along the long sides between the lines.
            for (int i = 1; i < 12; ++i) {
                // The height less 0.05 at each end is cut into twelve parts; i = 6 falls on H / 2,
                // so the beads match when the card is turned.
                const double y = 0.05 + (H - 0.1) * i / 12.0;
                cairo_new_sub_path(cr);
                cairo_arc(cr, 0.052, y, 0.006, 0, 2 * M_PI);
                cairo_new_sub_path(cr);
                cairo_arc(cr, 0.948, y, 0.006, 0, 2 * M_PI);
            }
            usa(cr, s.cornice2);
            cairo_fill(cr);
            fiorone(cr, s, 0.062, 0.062, 1, 1);
            fiorone(cr, s, 0.938, 0.062, -1, 1);
            fiorone(cr, s, 0.062, H - 0.062, 1, -1);
            fiorone(cr, s, 0.938, H - 0.062, -1, -1);
            break;
        }
    }
}

// The value and a small suit in the top-left corner (the caller turns the card for the other).
void indice(cairo_t* cr, int valore, Seme seme, const Stile& s) {
    // A nearly opaque plate mutes the frame lines running under the number, so the index has to be
    // painted after the frame.
    rettangoloArrotondato(cr, 0.025, 0.07, 0.215, 0.36, 0.04);
    usa(cr, conAlfa(schiarisci(s.carta, 0.2), 0.92));
    cairo_fill(cr);
    usa(cr, s.indici[indiceSeme(seme)]);
    const std::string testo = std::to_string(valore);
    testoCentrato(cr, testo, 0.13, 0.175, 0.18, 0.2, s.font, true);
    // Swords and cudgels are slim: widen the small one so it still reads at phone size.
    const bool lungo = (seme == Seme::Bastoni || seme == Seme::Spade);
    const double altezza = (seme == Seme::Denari) ? 0.12 : (seme == Seme::Coppe ? 0.14 : 0.16);
    cairo_save(cr);
    // Moving the origin first lets the stretch below act around the pip's own centre instead of
    // pushing it to the right.
    cairo_translate(cr, 0.13, 0.35);
    if (lungo) cairo_scale(cr, 1.8, 1);
    disegnaSeme(cr, seme, s.semi, 0, 0, altezza, 0);
    cairo_restore(cr);
}

// A pip painted once into a small surface under the card's own transform, then stamped at each
// place it recurs: a seven of coins costs one coin and seven copies. Copies land on whole device
// pixels, so they stay as sharp as the first.
class Timbro {
  public:
    Timbro(cairo_t* cr, Seme seme, const TavolozzaSemi& t, double altezza, double gradi) {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        // Device pixels per card unit, taken from the longer of the two transformed axes so the
        // surface is big enough if they differ.
        const double scala = std::max(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy));
        // Half the side of the square surface, with two spare pixels. For a pip of 0.22 on a card
        // 200 pixels wide, 0.22 * 0.62 * 200 = 27.28 rounds up to 28, plus 2 gives 30: a surface
        // of 60 by 60.
        raggio_ = static_cast<int>(std::ceil(altezza * 0.62 * scala)) + 2;
        superficie_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2 * raggio_, 2 * raggio_);
        cairo_t* c = cairo_create(superficie_);
        // Keeping the card's scale and turn but replacing the translation puts the pip's centre in
        // the middle of the surface, at the size it will have on the card.
        cairo_matrix_t lineare = m;
        lineare.x0 = raggio_;
        lineare.y0 = raggio_;
        cairo_set_matrix(c, &lineare);
        disegnaSeme(c, seme, t, 0, 0, altezza, gradi);
        cairo_destroy(c);
    }
    ~Timbro() { cairo_surface_destroy(superficie_); }
    // The stamp owns its surface, and a copy would destroy it a second time.
    Timbro(const Timbro&) = delete;
    Timbro& operator=(const Timbro&) = delete;

    void stampa(cairo_t* cr, double x, double y) const {
        // The position must be converted before the identity replaces the card's transform. That
        // transform must have the scale the stamp was built under, or the pip comes out at the
        // wrong size.
        cairo_user_to_device(cr, &x, &y);
        cairo_save(cr);
        cairo_identity_matrix(cr);
        // Rounding lines the stamp up with the device pixels, so nothing is resampled; a pip
        // shifts by at most half a pixel along each axis.
        const double dx = std::round(x) - raggio_, dy = std::round(y) - raggio_;
        cairo_set_source_surface(cr, superficie_, dx, dy);
        cairo_rectangle(cr, dx, dy, 2 * raggio_, 2 * raggio_);
        cairo_fill(cr);
        cairo_restore(cr);
    }

  private:
    cairo_surface_t* superficie_ = nullptr;
    int raggio_ = 0;
};

void semi(cairo_t* cr, int valore, Seme seme, const Stile& s, double H) {
    const bool lungo = (seme == Seme::Bastoni || seme == Seme::Spade);
    const Disposizione& d = lungo ? disposizioneLunga(valore) : disposizioneTonda(valore, seme);
    if (valore == 1) {
        disegnaSeme(cr, seme, s.semi, 0.5 + d[0].x, H / 2 + d[0].y, d[0].altezza, d[0].gradi, true);
        return;
    }
    // One stamp per distinct size and turn, in the order the layout first uses them.
    std::vector<std::pair<const Seme1*, std::unique_ptr<Timbro>>> timbri;
    for (const Seme1& p : d) {
        const Timbro* timbro = nullptr;
        // Exact comparison of doubles is enough because matching entries come from equal literals
        // in the tables. The five of swords needs three stamps for its five pips: the upright and
        // the two slants.
        for (const auto& [modello, t] : timbri) {
            if (modello->altezza == p.altezza && modello->gradi == p.gradi) timbro = t.get();
        }
        if (!timbro) {
            // &p points into a static table and stays valid. The unique_ptr keeps each Timbro,
            // which can be neither copied nor moved, at one address while the vector grows.
            timbri.emplace_back(&p, std::make_unique<Timbro>(cr, seme, s.semi, p.altezza, p.gradi));
            timbro = timbri.back().second.get();
        }
        timbro->stampa(cr, 0.5 + p.x, H / 2 + p.y);
    }
}

}  // namespace

// Paper, frame, middle and indices are painted in that order, each over the last. Both axes are
// scaled by w, so shapes are not distorted; w must not be zero.
void disegnaCarta(cairo_t* cr, int valore, Seme seme, const Stile& s, double w, double h) {
    cairo_save(cr);
    cairo_scale(cr, w, w);
    const double H = h / w;
    carta(cr, s, H);
    cornice(cr, s, H);
    if (valore >= 8) {
        disegnaFigura(cr, valore, seme, s, 0.075, 0.075, 0.85, H - 0.15);
    } else {
        semi(cr, valore, seme, s, H);
    }
    indice(cr, valore, seme, s);
    // Shift and half turn together map (x, y) to (1 - x, H - y), so the number centred at (0.13,
    // 0.175) appears upside down at (0.87, H - 0.175).
    cairo_translate(cr, 1, H);
    cairo_rotate(cr, M_PI);
    indice(cr, valore, seme, s);
    cairo_restore(cr);
}

namespace {

void dorsoLosanghe(cairo_t* cr, const Stile& s, double H) {
    // A gold diamond lattice on red, a cream medallion with a rosette in the middle.
    const double passo = 0.125;
    usa(cr, s.dorso2);
    cairo_set_line_width(cr, 0.012);
    // From each k on the top edge one line leans right and one left, drifting 0.6 H over the
    // height. Running k from -H to 1 + H leaves no bare wedge at the sides.
    for (double k = -H; k < 1 + H; k += passo) {
        cairo_move_to(cr, k, 0);
        cairo_line_to(cr, k + H * 0.6, H);
        cairo_move_to(cr, k, 0);
        cairo_line_to(cr, k - H * 0.6, H);
    }
    cairo_stroke(cr);
    for (double y = passo / 2; y < H; y += passo / 0.6 / 2) {
        for (double x = 0; x < 1.05; x += passo) {
            // Alternate rows move by half a step. Rows are passo / 1.2 = 0.104 apart, so y =
            // 0.0625 gives 0.6, rounded to 1, and a shift of 0.0625; the next row gives 1.6,
            // rounded to 2, and no shift.
            const double dx = std::fmod(std::round(y / (passo / 1.2)), 2.0) * passo / 2;
            cairo_new_sub_path(cr);
            cairo_arc(cr, x + dx, y, 0.012, 0, 2 * M_PI);
        }
    }
    usa(cr, conAlfa(s.dorso3, 0.8));
    cairo_fill(cr);
    ellisse(cr, 0.5, H / 2, 0.24, 0.32);
    riempiEContorna(cr, s.carta, s.dorso2, 0.022);
    ellisse(cr, 0.5, H / 2, 0.2, 0.28);
    usa(cr, s.dorso1);
    cairo_set_line_width(cr, 0.008);
    cairo_stroke(cr);
    for (int i = 0; i < 8; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 0.5, H / 2);
        cairo_rotate(cr, i * M_PI / 4);
        ellisse(cr, 0, -0.1, 0.035, 0.09);
        cairo_restore(cr);
        riempiEContorna(cr, s.dorso1, s.dorso3, 0.006);
    }
    cairo_arc(cr, 0.5, H / 2, 0.05, 0, 2 * M_PI);
    riempiEContorna(cr, s.dorso2, s.dorso3, 0.008);
}

void dorsoScacchi(cairo_t* cr, const Stile& s, double H) {
    // Small white crosses on a blue checker, the Lombard plaid.
    const double passo = 0.09;
    usa(cr, schiarisci(s.dorso1, 0.18));
    int riga = 0;
    for (double y = 0; y < H; y += passo, ++riga) {
        for (double x = (riga % 2) * passo; x < 1; x += 2 * passo) {
            cairo_rectangle(cr, x, y, passo, passo);
        }
    }
    cairo_fill(cr);
    usa(cr, s.dorso2);
    cairo_set_line_width(cr, 0.008);
    // Both loops run a step beyond the field so that crosses cut by the right and bottom edges are
    // drawn too; the clip in disegnaDorso trims them.
    for (double y = 0; y < H + passo; y += passo) {
        for (double x = 0; x < 1 + passo; x += passo) {
            cairo_move_to(cr, x - 0.018, y);
            cairo_line_to(cr, x + 0.018, y);
            cairo_move_to(cr, x, y - 0.018);
            cairo_line_to(cr, x, y + 0.018);
        }
    }
    cairo_stroke(cr);
    usa(cr, conAlfa(s.dorso3, 0.85));
    cairo_set_line_width(cr, 0.006);
    for (double x = passo / 2; x < 1; x += passo * 2) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, H);
    }
    for (double y = passo / 2; y < H; y += passo * 2) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, 1, y);
    }
    cairo_stroke(cr);
    // A white lozenge with a red star in the middle.
    cairo_move_to(cr, 0.5, H / 2 - 0.2);
    cairo_line_to(cr, 0.68, H / 2);
    cairo_line_to(cr, 0.5, H / 2 + 0.2);
    cairo_line_to(cr, 0.32, H / 2);
    cairo_close_path(cr);
    riempiEContorna(cr, s.dorso2, s.dorso3, 0.012);
    stellaPath(cr, 0.5, H / 2, 0.1, 0.045, 8, 0);
    riempiEContorna(cr, s.dorso3, s.dorso1, 0.006);
}

void rosone(cairo_t* cr, const Stile& s, double x, double y, double r) {
    for (int i = 0; i < 8; ++i) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, i * M_PI / 4);
        ellisse(cr, 0, -r * 0.55, r * 0.2, r * 0.45);
        cairo_restore(cr);
    }
    usa(cr, s.dorso2);
    cairo_fill(cr);
    cairo_arc(cr, x, y, r * 0.28, 0, 2 * M_PI);
    usa(cr, s.dorso3);
    cairo_fill(cr);
}

void dorsoRosoni(cairo_t* cr, const Stile& s, double H) {
    // Ochre rosettes in a staggered grid on black, with red diamonds between them.
    const double passo = 0.2;
    int riga = 0;
    for (double y = 0.02; y < H + passo; y += passo * 0.8, ++riga) {
        const double dx = (riga % 2) * passo / 2;
        // Starting one step left of the card keeps the left edge filled when odd rows are shifted
        // by half a step.
        for (double x = -passo; x < 1 + passo; x += passo) {
            rosone(cr, s, x + dx, y, 0.07);
            cairo_move_to(cr, x + dx + passo / 2, y - 0.03);
            cairo_line_to(cr, x + dx + passo / 2 + 0.022, y);
            cairo_line_to(cr, x + dx + passo / 2, y + 0.03);
            cairo_line_to(cr, x + dx + passo / 2 - 0.022, y);
            cairo_close_path(cr);
            usa(cr, s.dorso3);
            cairo_fill(cr);
        }
    }
    // A deep red band frames the field.
    cairo_rectangle(cr, 0.02, 0.02, 0.96, H - 0.04);
    // Under the even-odd rule this inner rectangle becomes a hole. With the winding rule both
    // rectangles run the same way, and the fill would cover the rosettes as well.
    cairo_rectangle(cr, 0.085, 0.085, 0.83, H - 0.17);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    usa(cr, s.dorso3);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_rectangle(cr, 0.085, 0.085, 0.83, H - 0.17);
    usa(cr, s.dorso2);
    cairo_set_line_width(cr, 0.008);
    cairo_stroke(cr);
}

}  // namespace

void disegnaDorso(cairo_t* cr, const Stile& s, double w, double h) {
    cairo_save(cr);
    cairo_scale(cr, w, w);
    const double H = h / w;
    rettangoloArrotondato(cr, 0.004, 0.004, 0.992, H - 0.008, kRaggioCarta);
    // Fill and clip use up the current path, so the outline is copied for the borderless clip and
    // the final stroke. It is in card units and must be appended under this same scale.
    cairo_path_t* bordo = cairo_copy_path(cr);
    const bool bordoBianco = s.dorsotipo != Dorso::Rosoni;
    usa(cr, bordoBianco ? s.carta : s.dorso1);
    cairo_fill(cr);
    // The pattern lives inside a paper margin (none for the Sicilian back, which bleeds).
    const double m = bordoBianco ? 0.06 : 0.0;
    cairo_save(cr);
    if (bordoBianco) {
        rettangoloArrotondato(cr, m, m, 1 - 2 * m, H - 2 * m, 0.04);
    } else {
        cairo_append_path(cr, bordo);
    }
    cairo_clip(cr);
    usa(cr, s.dorso1);
    cairo_paint(cr);
    cairo_translate(cr, m, m);
    cairo_scale(cr, 1 - 2 * m, 1 - 2 * m);
    // Inside the margin the pattern sees a card of width 1 and height Hi. With m = 0.06 and H =
    // 1.59 that is 1.47 / 0.88 = 1.67; with no margin Hi equals H.
    const double Hi = (H - 2 * m) / (1 - 2 * m);
    switch (s.dorsotipo) {
        case Dorso::Losanghe:
            dorsoLosanghe(cr, s, Hi);
            break;
        case Dorso::Scacchi:
            dorsoScacchi(cr, s, Hi);
            break;
        case Dorso::Rosoni:
            dorsoRosoni(cr, s, Hi);
            break;
    }
    // Lifts the clip and the inner scale, so the strokes below are in card units again and are not
    // cut along the clip edge.
    cairo_restore(cr);
    if (bordoBianco) {
        rettangoloArrotondato(cr, m, m, 1 - 2 * m, H - 2 * m, 0.04);
        usa(cr, s.dorso3);
        cairo_set_line_width(cr, 0.01);
        cairo_stroke(cr);
    }
    cairo_append_path(cr, bordo);
    usa(cr, s.cartaBordo);
    cairo_set_line_width(cr, 0.008);
    cairo_stroke(cr);
    cairo_path_destroy(bordo);
    cairo_restore(cr);
}

namespace {

// A soft shadow: nested rounded rectangles, each a little darker, fake a blur cheaply.
void ombraCarta(cairo_t* cr, double w, double h) {
    const int strati = 12;
    const double sfumatura = 0.08 * std::min(w, h);
    // The layers add up: the outer rim gets one coat of 0.035, the middle all twelve, 1 - 0.965^12
    // or about 0.35. Here w and h are plain sizes, not card units.
    for (int i = 0; i < strati; ++i) {
        const double d = sfumatura * i / strati;
        rettangoloArrotondato(cr, d, d, w - 2 * d, h - 2 * d, 0.1 * w + sfumatura - d);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.035);
        cairo_fill(cr);
    }
}

}  // namespace

void registraCarte(PictureLibrary& pictures) {
    for (const Stile* s : stili()) {
        for (int v = 1; v <= 10; ++v) {
            for (Seme seme : kSemi) {
                const std::string nome =
                    figure::carta(s->nome, modelli::carta(v, letteraSeme(seme)));
                // Value and suit are captured by copy, so the painter does not depend on the loop
                // variables. The style is captured as a pointer and must outlive the painter.
                pictures.add(nome, [s, v, seme](cairo_t* cr, double w, double h) {
                    disegnaCarta(cr, v, seme, *s, w, h);
                });
            }
        }
        pictures.add(figure::dorso(s->nome),
                     [s](cairo_t* cr, double w, double h) { disegnaDorso(cr, *s, w, h); });
    }
    pictures.add(figure::ombraCarta, ombraCarta);
}

}  // namespace mz::arte
