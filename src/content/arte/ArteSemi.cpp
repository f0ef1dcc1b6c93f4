// The four Italian suits, each drawn in a unit box (height 1, centred on the origin) and then
// placed by disegnaSeme. Outlines are in the same units, so a suit looks the same at any size.
#include <cmath>

#include "ArteComune.h"

namespace mz::arte {
namespace {

// Being in suit heights, the width grows with the suit: at a height of 100 units the outline is
// 2.2 units wide. Finer lines below are written as fractions of it so that they keep their
// proportion.
constexpr double kLinea = 0.022;  // outline width, in suit heights

// A leaf: a pointed ellipse along the angle `a`, starting at (x, y).
void foglia(cairo_t* cr, double x, double y, double lunghezza, double larghezza, double a) {
    // Only adds the leaf to the current path; the caller fills it. Cairo transforms points as they
    // are added, so the leaf stays placed and turned after the restore. The control points sit at
    // larghezza, but the curve reaches just three quarters of that on either side.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, a);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, lunghezza * 0.3, -larghezza, lunghezza * 0.7, -larghezza, lunghezza, 0);
    cairo_curve_to(cr, lunghezza * 0.7, larghezza, lunghezza * 0.3, larghezza, 0, 0);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// A horizontal metal gradient across [x0, x1]: dark edge, highlight, body, dark edge.
cairo_pattern_t* metallo(double x0, double x1, Colore base, Colore scuro) {
    // Both ends share y = 0, so the colour varies along x only. Beyond x0 and x1 cairo repeats the
    // end colours. The caller owns the returned pattern, and riempiPattern is what releases it
    // here.
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
    aggiungiFermata(p, 0.0, scuro);
    aggiungiFermata(p, 0.3, schiarisci(base, 0.55));
    aggiungiFermata(p, 0.55, base);
    aggiungiFermata(p, 1.0, scuro);
    return p;
}

// Fills and outlines the current path, and takes ownership of p: the pattern is destroyed at the
// end, so a caller can pass metallo(...) inline but must not use the pattern again. The fill has
// to preserve the path, or nothing would be left to stroke; the stroke then clears it.
void riempiPattern(cairo_t* cr, cairo_pattern_t* p, Colore bordo, double spessore) {
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    usa(cr, bordo);
    cairo_set_line_width(cr, spessore);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
}

// A wreath of leaves on a circle of radius r, used by the ornate aces.
void ghirlanda(cairo_t* cr, const TavolozzaSemi& t, double r, int foglie) {
    for (int i = 0; i < foglie; ++i) {
        // The leaf roots are spaced evenly. Adding M_PI / 2 to a gives the tangent of the circle,
        // and the further 0.5 radians turn the tip inwards. With r = 0.43 and 18 leaves the roots
        // are about 0.15 apart and each leaf is about 0.14 long, so the ring looks nearly
        // continuous.
        const double a = i * 2 * M_PI / foglie;
        const double x = r * std::cos(a), y = r * std::sin(a);
        foglia(cr, x, y, r * 0.32, r * 0.09, a + M_PI / 2 + 0.5);
        riempiEContorna(cr, t.secondo, t.contorno, kLinea * 0.6);
    }
}

void denaro(cairo_t* cr, const TavolozzaSemi& t, bool asso, bool piccolo) {
    // A plain coin takes off half the outline, 0.5 - 0.011 = 0.489, so that the outer edge of the
    // stroke just touches the unit box. The ace shrinks to 0.36 to leave room for the wreath at
    // 0.43 and for ray tips at 0.5.
    const double R = asso ? 0.36 : 0.5 - kLinea / 2;
    if (asso) {
        ghirlanda(cr, t, 0.43, 18);
        // Four rays between the wreath and the coin, as on the ornate coin aces.
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4 + M_PI / 8;
            cairo_save(cr);
            cairo_rotate(cr, a);
            // The base lies at 0.95 R, inside the coin, so the disc painted later hides it and the
            // ray seems to come from behind.
            cairo_move_to(cr, R * 0.95, -0.035);
            cairo_line_to(cr, 0.5, 0);
            cairo_line_to(cr, R * 0.95, 0.035);
            cairo_close_path(cr);
            cairo_restore(cr);
            riempiEContorna(cr, t.accento, t.contorno, kLinea * 0.5);
        }
    }
    // Lit from the top left (a linear ramp: radial ones cost far more on small shapes).
    cairo_pattern_t* p = cairo_pattern_create_linear(-R * 0.7, -R * 0.7, R * 0.7, R * 0.7);
    // The stops run along the diagonal set by R, so the light falls the same way on the small ace
    // coin and on the full-size one.
    aggiungiFermata(p, 0.0, schiarisci(t.oro, 0.6));
    aggiungiFermata(p, 0.45, t.oro);
    aggiungiFermata(p, 1.0, mescola(t.oro, t.oroScuro, 0.7));
    cairo_arc(cr, 0, 0, R, 0, 2 * M_PI);
    riempiPattern(cr, p, t.contorno, kLinea);
    cairo_arc(cr, 0, 0, R * 0.76, 0, 2 * M_PI);
    usa(cr, t.oroScuro);
    cairo_set_line_width(cr, kLinea);
    cairo_stroke(cr);
    if (!piccolo) {
        // Beads around the rim.
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 6;
            // Starts a separate subpath; otherwise cairo would join each bead to the previous one
            // with a straight line. All twelve are then painted in one call.
            cairo_new_sub_path(cr);
            cairo_arc(cr, R * 0.88 * std::cos(a), R * 0.88 * std::sin(a), R * 0.055, 0, 2 * M_PI);
        }
        riempiEContorna(cr, schiarisci(t.oro, 0.5), t.oroScuro, kLinea * 0.5);
    }
    // The central rosette.
    for (int i = 0; i < 8; ++i) {
        cairo_save(cr);
        cairo_rotate(cr, i * M_PI / 4);
        // Each petal starts at the centre and reaches 0.62 R, short of the ring at 0.76 R. The
        // rotation is undone every turn but the points stay in the path, so the eight petals are
        // painted together after the loop.
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, R * 0.12, -R * 0.2, R * 0.1, -R * 0.5, 0, -R * 0.62);
        cairo_curve_to(cr, -R * 0.1, -R * 0.5, -R * 0.12, -R * 0.2, 0, 0);
        cairo_close_path(cr);
        cairo_restore(cr);
    }
    riempiEContorna(cr, t.accento, t.contorno, kLinea * 0.6);
    cairo_arc(cr, 0, 0, R * 0.17, 0, 2 * M_PI);
    // A small coin ends here with a flat hub: no outline round it and no dot in the middle.
    if (piccolo) {
        usa(cr, t.oro);
        cairo_fill(cr);
        return;
    }
    riempiEContorna(cr, t.oro, t.contorno, kLinea * 0.6);
    cairo_arc(cr, 0, 0, R * 0.06, 0, 2 * M_PI);
    usa(cr, t.secondo);
    cairo_fill(cr);
}

void coppa(cairo_t* cr, const TavolozzaSemi& t, bool asso, bool piccolo) {
    if (asso) {
        // Room for the lid and the handles.
        cairo_translate(cr, 0, 0.09);
        // Maps y to 0.09 + 0.8 y: the top of the finial at -0.715 lands at about -0.48 and the
        // foot at 0.47 lands at about 0.47, so the taller ace still fits the box. There is no save
        // here; the change lasts until disegnaSeme restores the context.
        cairo_scale(cr, 0.8, 0.8);
        // Scroll handles either side of the bowl.
        for (int lato = -1; lato <= 1; lato += 2) {
            cairo_save(cr);
            // A scale of -1 mirrors the handle for the left side. The bowl is painted later and
            // covers the inner ends.
            cairo_scale(cr, lato, 1);
            cairo_move_to(cr, 0.26, -0.35);
            cairo_curve_to(cr, 0.52, -0.42, 0.52, -0.1, 0.22, -0.1);
            usa(cr, t.contorno);
            // Two strokes on one path make an outlined tube: the dark one is 0.03 wider than the
            // gold one, which leaves 0.015 showing on each side. The first must preserve the path
            // for the second.
            cairo_set_line_width(cr, 0.075);
            cairo_stroke_preserve(cr);
            usa(cr, t.oro);
            cairo_set_line_width(cr, 0.045);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
        // Lid and finial.
        cairo_move_to(cr, -0.3, -0.46);
        // The straight lower edge of the lid ends up under the rim, which is painted after it.
        cairo_curve_to(cr, -0.28, -0.64, 0.28, -0.64, 0.3, -0.46);
        cairo_close_path(cr);
        riempiPattern(cr, metallo(-0.3, 0.3, t.oro, t.oroScuro), t.contorno, kLinea);
        cairo_arc(cr, 0, -0.66, 0.055, 0, 2 * M_PI);
        riempiEContorna(cr, t.accento, t.contorno, kLinea);
    }
    // Bowl.
    cairo_move_to(cr, -0.33, -0.45);
    cairo_curve_to(cr, -0.33, -0.1, -0.16, 0.06, 0, 0.06);
    cairo_curve_to(cr, 0.16, 0.06, 0.33, -0.1, 0.33, -0.45);
    cairo_close_path(cr);
    // The stroke in riempiPattern clears the path, so a copy is kept for the clip below. The copy
    // is in user coordinates and must be appended under the same transformation; it belongs to
    // this function and is destroyed after the band.
    cairo_path_t* coppaPath = cairo_copy_path(cr);
    riempiPattern(cr, metallo(-0.33, 0.33, t.oro, t.oroScuro), t.contorno, kLinea);
    // A coloured band round the bowl, clipped to it.
    cairo_save(cr);
    cairo_append_path(cr, coppaPath);
    cairo_clip(cr);
    // Deliberately wider than the bowl, 0.8 against 0.66: the clip trims the band to the curved
    // sides and hides its vertical outlines. The beads sit at -0.265, halfway between -0.31 and
    // -0.22.
    cairo_rectangle(cr, -0.4, -0.31, 0.8, 0.09);
    riempiEContorna(cr, t.accento, t.contorno, kLinea * 0.6);
    for (int i = -2; i <= 2 && !piccolo; ++i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, i * 0.12, -0.265, 0.022, 0, 2 * M_PI);
    }
    usa(cr, schiarisci(t.oro, 0.4));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_path_destroy(coppaPath);
    // Rim, seen from slightly above.
    ellisse(cr, 0, -0.45, 0.33, 0.06);
    riempiEContorna(cr, scurisci(t.accento, 0.35), t.contorno, kLinea);
    // Stem with a knot.
    cairo_rectangle(cr, -0.035, 0.05, 0.07, 0.3);
    // The stem spans 0.05 to 0.35, overlapping the bowl, which ends at 0.06, and the foot, which
    // starts at 0.33, so no gap shows at either joint.
    riempiPattern(cr, metallo(-0.035, 0.035, t.oro, t.oroScuro), t.contorno, kLinea);
    ellisse(cr, 0, 0.19, 0.095, 0.05);
    riempiEContorna(cr, t.accento, t.contorno, kLinea);
    // Foot.
    cairo_move_to(cr, -0.06, 0.33);
    cairo_curve_to(cr, -0.12, 0.41, -0.26, 0.42, -0.26, 0.47);
    cairo_line_to(cr, 0.26, 0.47);
    cairo_curve_to(cr, 0.26, 0.42, 0.12, 0.41, 0.06, 0.33);
    cairo_close_path(cr);
    riempiPattern(cr, metallo(-0.26, 0.26, t.oro, t.oroScuro), t.contorno, kLinea);
    if (asso) {
        for (int i = -1; i <= 1; ++i) {
            cairo_new_sub_path(cr);
            // The outer two studs sit 0.03 higher than the middle one, at -0.19 against -0.16, to
            // echo the curve of the bowl.
            cairo_arc(cr, i * 0.15, -0.16 + std::abs(i) * -0.03, 0.035, 0, 2 * M_PI);
        }
        riempiEContorna(cr, t.secondo, t.contorno, kLinea * 0.6);
    }
}

// Half width of the cudgel at height y: thick at the head, thin at the handle.
double mezzaLarghezzaBastone(double y) {
    // A straight line from 0.09 at y = -0.4 to 0.035 at y = 0.5; at 0.06 it gives about 0.062.
    // Nothing is clamped, so y should stay within the trunk. The trunk outline in bastone uses the
    // same two widths: change them together, or the knots will come away from the edge.
    return 0.09 + (0.035 - 0.09) * (y + 0.4) / 0.9;
}

void bastone(cairo_t* cr, const TavolozzaSemi& t, bool asso, bool piccolo) {
    if (asso) {
        // Sprouting leaves at the head, the ace's flourish.
        const double a[] = {-2.2, -1.57, -0.95};
        for (double ang : a) {
            // Angles are in radians with y pointing down, so -1.57 is straight up and the other
            // two lean to either side. The leaves come before the scaling below, which would
            // distort them.
            foglia(cr, 0, -0.38, 0.2, 0.055, ang);
            riempiEContorna(cr, t.secondo, t.contorno, kLinea * 0.7);
        }
        // Makes the ace's cudgel shorter and stouter. The shift is in scaled units, so y becomes
        // 0.86 (y + 0.05): the rounded tip at -0.49 moves to about -0.38, where the leaves are
        // rooted. As in coppa, disegnaSeme undoes this.
        cairo_scale(cr, 1.4, 0.86);
        cairo_translate(cr, 0, 0.05);
    }
    // Knots first, so the trunk overlaps their roots.
    struct Nodo {
        double y;
        int lato;
    };
    const Nodo nodi[] = {{-0.27, -1}, {-0.1, 1}, {0.06, -1}, {0.21, 1}, {0.34, -1}};
    for (const Nodo& n : nodi) {
        // Drops just the lowest knot, at 0.34, when the suit is small.
        if (piccolo && n.y > 0.3) continue;
        const double hw = mezzaLarghezzaBastone(n.y);
        cairo_save(cr);
        // Puts the origin on the edge of the trunk, so the inner half of the stub is later hidden
        // by it. The sign of lato picks the side and makes the stub tilt upwards on both.
        cairo_translate(cr, n.lato * hw, n.y);
        cairo_rotate(cr, n.lato * -0.6);
        cairo_rectangle(cr, -0.03 + n.lato * 0.0, -0.022, 0.06, 0.044);
        cairo_restore(cr);
        riempiEContorna(cr, t.legno, t.contorno, kLinea * 0.7);
        cairo_save(cr);
        // Places the pale cut face on the end of the stub: 0.03 along a 0.6 radian tilt is about
        // 0.025 outwards and 0.017 up, which these offsets follow closely.
        cairo_translate(cr, n.lato * (hw + 0.024), n.y - 0.018);
        cairo_rotate(cr, n.lato * -0.6);
        ellisse(cr, 0, 0, 0.014, 0.024);
        cairo_restore(cr);
        riempiEContorna(cr, schiarisci(t.legno, 0.5), t.contorno, kLinea * 0.5);
    }
    cairo_move_to(cr, -0.035, 0.48);
    cairo_line_to(cr, -0.09, -0.4);
    cairo_curve_to(cr, -0.09, -0.52, 0.09, -0.52, 0.09, -0.4);
    cairo_line_to(cr, 0.035, 0.48);
    cairo_curve_to(cr, 0.035, 0.505, -0.035, 0.505, -0.035, 0.48);
    cairo_close_path(cr);
    // Copied before painting clears it, to clip the grain and the bands to the trunk.
    cairo_path_t* tronco = cairo_copy_path(cr);
    riempiPattern(cr, metallo(-0.09, 0.09, t.legno, t.legnoScuro), t.contorno, kLinea);
    cairo_save(cr);
    cairo_append_path(cr, tronco);
    cairo_clip(cr);
    // Grain.
    usa(cr, conAlfa(t.legnoScuro, piccolo ? 0 : 0.7));
    // For small suits the colour set above has zero alpha, so the strokes are still made but leave
    // no mark.
    cairo_set_line_width(cr, kLinea * 0.6);
    cairo_move_to(cr, -0.02, -0.3);
    cairo_curve_to(cr, 0.02, -0.15, -0.03, 0.0, 0.0, 0.15);
    cairo_move_to(cr, 0.04, -0.42);
    cairo_curve_to(cr, 0.05, -0.3, 0.02, -0.25, 0.03, -0.15);
    cairo_stroke(cr);
    // Bands: gold near the head, coloured at the grip.
    cairo_rectangle(cr, -0.2, -0.37, 0.4, 0.035);
    riempiEContorna(cr, t.oro, t.contorno, kLinea * 0.6);
    // Like the gold band, far wider than the trunk, so the clip gives it the right width at this
    // height.
    cairo_rectangle(cr, -0.2, 0.33, 0.4, 0.05);
    riempiEContorna(cr, t.accento, t.contorno, kLinea * 0.6);
    cairo_restore(cr);
    cairo_path_destroy(tronco);
}

void spada(cairo_t* cr, const TavolozzaSemi& t, bool asso, bool piccolo) {
    if (asso) {
        // Two laurel branches crossing behind the blade.
        for (int lato = -1; lato <= 1; lato += 2) {
            cairo_save(cr);
            cairo_scale(cr, lato, 1);
            cairo_move_to(cr, 0.02, 0.3);
            cairo_curve_to(cr, 0.2, 0.1, 0.26, -0.1, 0.2, -0.3);
            usa(cr, t.legnoScuro);
            cairo_set_line_width(cr, kLinea);
            cairo_stroke(cr);
            for (int i = 0; i < 5; ++i) {
                const double s = i / 4.0;
                // Walks the leaves up the stem drawn above, s going from 0 to 1. The last pair
                // lands at about (0.196, -0.28), next to the stem's end at (0.2, -0.3). If the
                // stem curve changes, this formula must follow it.
                const double x = 0.05 + 0.18 * std::sin(s * 2.2), y = 0.27 - s * 0.55;
                foglia(cr, x, y, 0.1, 0.028, -0.6 - s * 0.5);
                riempiEContorna(cr, t.secondo, t.contorno, kLinea * 0.5);
                foglia(cr, x, y, 0.1, 0.028, -2.4 - s * 0.3);
                riempiEContorna(cr, t.secondo, t.contorno, kLinea * 0.5);
            }
            cairo_restore(cr);
        }
        // Widens the sword alone, since the branches are already painted. It also stretches the
        // outlines sideways, and lasts until disegnaSeme restores the context.
        cairo_scale(cr, 1.25, 1);
    }
    // Blade.
    if (t.spadeCurve) {
        // Both shapes start or end at the base corners, y = 0.2, and leave the last side to the
        // shared close_path. The curved one puts its tip at x = 0.08, to the right of the axis.
        cairo_move_to(cr, -0.042, 0.2);
        cairo_curve_to(cr, -0.06, -0.1, -0.02, -0.33, 0.08, -0.5);
        cairo_curve_to(cr, 0.07, -0.3, 0.05, -0.1, 0.042, 0.2);
    } else {
        cairo_move_to(cr, 0, -0.5);
        cairo_line_to(cr, 0.047, -0.38);
        cairo_line_to(cr, 0.042, 0.2);
        cairo_line_to(cr, -0.042, 0.2);
        cairo_line_to(cr, -0.047, -0.38);
    }
    cairo_close_path(cr);
    riempiPattern(cr, metallo(-0.05, 0.05, t.lama, scurisci(t.lama, 0.45)), t.contorno, kLinea);
    usa(cr, scurisci(t.lama, 0.4));
    cairo_set_line_width(cr, kLinea * 0.6);
    if (t.spadeCurve) {
        // The groove bends with the curved blade and stops short of the tip.
        cairo_move_to(cr, 0, 0.18);
        cairo_curve_to(cr, -0.01, -0.1, 0.01, -0.3, 0.06, -0.44);
    } else {
        cairo_move_to(cr, 0, -0.44);
        cairo_line_to(cr, 0, 0.18);
    }
    cairo_stroke(cr);
    // Cross guard with curled ends.
    for (int lato = -1; lato <= 1; lato += 2) {
        cairo_arc(cr, lato * 0.16, 0.19, 0.03, 0, 2 * M_PI);
        riempiEContorna(cr, t.oro, t.contorno, kLinea * 0.8);
    }
    barra(cr, -0.16, 0.22, 0.16, 0.22, 0.045);
    riempiPattern(cr, metallo(-0.16, 0.16, t.oro, t.oroScuro), t.contorno, kLinea);
    // Grip, wrapped.
    cairo_rectangle(cr, -0.026, 0.245, 0.052, 0.175);
    riempiEContorna(cr, t.accento, t.contorno, kLinea);
    usa(cr, scurisci(t.accento, 0.4));
    cairo_set_line_width(cr, kLinea * 0.5);
    for (int i = 1; i < 5 && !piccolo; ++i) {
        // Four slanted turns, starting at y = 0.28 to 0.385 and rising 0.02 to the right, all
        // within the grip, which ends at 0.42.
        cairo_move_to(cr, -0.026, 0.245 + i * 0.035);
        cairo_line_to(cr, 0.026, 0.245 + i * 0.035 - 0.02);
    }
    cairo_stroke(cr);
    // The pommel overlaps the end of the grip; with its outline it reaches 0.45 + 0.038 + 0.011 =
    // 0.499, the bottom of the box.
    cairo_arc(cr, 0, 0.45, 0.038, 0, 2 * M_PI);
    riempiEContorna(cr, t.oro, t.contorno, kLinea);
}

}  // namespace

void disegnaSeme(cairo_t* cr, Seme seme, const TavolozzaSemi& t, double cx, double cy,
                 double altezza, double gradi, bool asso) {
    cairo_save(cr);
    // Cairo applies the latest transformation to the points first, so the suit is scaled, then
    // turned about its own centre, then moved to (cx, cy). Another order would swing or scale the
    // position as well. altezza must not be zero, since cairo goes into an error state on a matrix
    // it cannot invert.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, gradi * M_PI / 180);
    cairo_scale(cr, altezza, altezza);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Below about 40 device pixels the finest details would be mush: leave them out.
    double dx = 0, dy = 1;
    // Measures one suit height after every transformation in force, the caller's included; the
    // hypotenuse makes the result independent of rotation. A height of 30 on a context scaled by 2
    // gives 60, so the details are kept.
    cairo_user_to_device_distance(cr, &dx, &dy);
    const bool piccolo = std::hypot(dx, dy) < 40;
    switch (seme) {
        case Seme::Bastoni:
            bastone(cr, t, asso, piccolo);
            break;
        case Seme::Coppe:
            coppa(cr, t, asso, piccolo);
            break;
        case Seme::Denari:
            denaro(cr, t, asso, piccolo);
            break;
        case Seme::Spade:
            spada(cr, t, asso, piccolo);
            break;
    }
    cairo_restore(cr);
}

}  // namespace mz::arte
