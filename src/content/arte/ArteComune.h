#pragma once
// Shared pieces of the game's painted art: colours, shape helpers, the three deck styles and the
// entry points of the painters of suits, figures, cards and interface pictures.
#include <cairo.h>

#include <array>
#include <functional>
#include <string>

#include "platform/Fonts.h"
#include "platform/Pictures.h"

namespace mz::arte {

struct Colore {
    double r = 0, g = 0, b = 0, a = 1;
};

inline constexpr Colore rgb(unsigned esadecimale, double a = 1) {
    return {((esadecimale >> 16) & 0xff) / 255.0, ((esadecimale >> 8) & 0xff) / 255.0,
            (esadecimale & 0xff) / 255.0, a};
}
Colore mescola(Colore a, Colore b, double t);
inline Colore schiarisci(Colore c, double t) {
    return mescola(c, {1, 1, 1, c.a}, t);
}
inline Colore scurisci(Colore c, double t) {
    return mescola(c, {0, 0, 0, c.a}, t);
}
inline Colore conAlfa(Colore c, double a) {
    return {c.r, c.g, c.b, a};
}

void usa(cairo_t* cr, Colore c);
void aggiungiFermata(cairo_pattern_t* p, double offset, Colore c);
// Fills the current path with `riempi`, then strokes it with `bordo` at line width `spessore`.
void riempiEContorna(cairo_t* cr, Colore riempi, Colore bordo, double spessore);
// A smooth shading (gradients, vignettes) made cheap on large surfaces: `disegna` paints it in
// the caller's units over (0, 0, w, h) into a surface about `pixel` pixels on its long side,
// which the returned pattern stretches back with bilinear filtering. Destroy it after use.
cairo_pattern_t* sfumato(double w, double h, int pixel,
                         const std::function<void(cairo_t*)>& disegna);
void rettangoloArrotondato(cairo_t* cr, double x, double y, double w, double h, double r);
void ellisse(cairo_t* cr, double cx, double cy, double rx, double ry);
// A bar of width `spessore` from (x0, y0) to (x1, y1) with round ends, as a path.
void barra(cairo_t* cr, double x0, double y0, double x1, double y1, double spessore);
// A star with `punte` points, outer radius r and inner radius ri, as a path.
void stellaPath(cairo_t* cr, double cx, double cy, double r, double ri, int punte, double rot);
// Text centred on (cx, cy) whose capital height is about `altezza`, shrunk to fit `larghezzaMax`.
void testoCentrato(cairo_t* cr, const std::string& testo, double cx, double cy, double altezza,
                   double larghezzaMax, FontFamily famiglia, bool grassetto);
// The same text as a path (for outlined headings).
void testoCentratoPath(cairo_t* cr, const std::string& testo, double cx, double cy, double altezza,
                       double larghezzaMax, FontFamily famiglia, bool grassetto);

enum class Seme { Bastoni, Coppe, Denari, Spade };
inline constexpr std::array<Seme, 4> kSemi = {Seme::Bastoni, Seme::Coppe, Seme::Denari,
                                              Seme::Spade};
char letteraSeme(Seme s);

enum class Cornice { Arrotondata, DoppiaLinea, Ornata };
enum class Dorso { Losanghe, Scacchi, Rosoni };

// The colours a style paints its suits with.
struct TavolozzaSemi {
    Colore oro, oroScuro, accento, secondo, legno, legnoScuro, lama, contorno;
    bool spadeCurve = false;  // the Lombard habit of curved blades
};

// The colours of a style's court figures.
struct TavolozzaFigure {
    std::array<Colore, 4> vesti;  // the main garment colour, turned by suit
    Colore seconda, calze, pelle, capelli, barba, cavallo, cavalloScuro, sfondo;
    bool sfondoArco = false;  // an arch behind the figure (else a ground strip)
};

struct Stile {
    const char* nome;
    Colore carta, cartaBordo, cornice, cornice2;
    Cornice cornicetipo;
    std::array<Colore, 4> indici;  // index colour per suit, in kSemi order
    FontFamily font;
    TavolozzaSemi semi;
    TavolozzaFigure figure;
    Dorso dorsotipo;
    Colore dorso1, dorso2, dorso3;
};

const Stile& stileNapoletane();
const Stile& stileLombarde();
const Stile& stileSiciliane();
inline const std::array<const Stile*, 3> stili() {
    return {&stileNapoletane(), &stileLombarde(), &stileSiciliane()};
}

// A suit symbol centred on (cx, cy), `altezza` tall (a coin: its diameter), turned by `gradi`.
// The ace draws the more ornate version used alone in the middle of a card.
void disegnaSeme(cairo_t* cr, Seme seme, const TavolozzaSemi& t, double cx, double cy,
                 double altezza, double gradi, bool asso = false);

// A court figure (8 fante, 9 cavallo, 10 re) filling the box (x, y, w, h), holding its suit.
void disegnaFigura(cairo_t* cr, int valore, Seme seme, const Stile& s, double x, double y, double w,
                   double h);

// A whole card face or back, filling w x h pixels.
void disegnaCarta(cairo_t* cr, int valore, Seme seme, const Stile& s, double w, double h);
void disegnaDorso(cairo_t* cr, const Stile& s, double w, double h);

void registraCarte(PictureLibrary& pictures);
void registraInterfaccia(PictureLibrary& pictures);

}  // namespace mz::arte
