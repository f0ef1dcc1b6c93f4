/*
 * Paints pictures by name into off-screen cairo surfaces and judges the resulting pixels by
 * thresholds instead of stored reference images. The fixture fills a picture library before each
 * test; dipingi looks a painter up there, runs it and copies the pixels into an Immagine, which
 * the tests then measure for coverage, alpha at chosen points, or difference from another picture.
 * Names come from nomiCondivisi, from nomeCarta or straight from a test, and have to match the
 * registered ones exactly. The limits are tied to the sizes painted, so changing a size can mean
 * choosing its limit again.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/Contenuto.h"
#include "platform/Pictures.h"

namespace mz {
namespace {

// A style added here reaches the loops over kStili, but the test that compares styles with each
// other spells out its three names and has to be extended by hand.
const char* const kStili[] = {"napoletane", "lombarde", "siciliane"};
const char* const kSemi[] = {"B", "C", "D", "S"};

// Value and suit are joined without a separator, so ("napoletane", 10, "S") gives
// "carta_napoletane_10S".
std::string nomeCarta(const std::string& stile, int valore, const std::string& seme) {
    return "carta_" + stile + "_" + std::to_string(valore) + seme;
}

// Every picture name the rest of the game asks for, written out here independently of the
// painters' own registration.
std::vector<std::string> nomiCondivisi() {
    // The loops add 3 x 40 cards and 3 backs, 123 names, before the single pictures are appended.
    std::vector<std::string> nomi;
    for (const char* stile : kStili) {
        for (int v = 1; v <= 10; ++v) {
            for (const char* seme : kSemi) nomi.push_back(nomeCarta(stile, v, seme));
        }
        nomi.push_back(std::string("dorso_") + stile);
    }
    for (const char* n : {"ombra_carta",
                          "0",
                          "1",
                          "2",
                          "3",
                          "4",
                          "giri0",
                          "giri1",
                          "giri2",
                          "giri3",
                          "giri4",
                          "giri5",
                          "giri6",
                          "bottone_riavvolgi",
                          "tappeto",
                          "palla",
                          "stella",
                          "sparisci",
                          "pannello_perso",
                          "pannello_vittoria",
                          "banner_vittoria",
                          "bottone_menu",
                          "bottone_riprova",
                          "copertura",
                          "scurisci",
                          "splash",
                          "logo",
                          "bottone",
                          "spunta",
                          "interruttore",
                          "manopola",
                          "pannello",
                          "sfondo",
                          "icona"}) {
        nomi.push_back(n);
    }
    return nomi;
}

// rfind with start position 0 can match only at the beginning, which makes it a prefix test. The
// result decides which box sizes a picture is tried at, so a new card-shaped picture with another
// prefix has to be added here or it is painted in square and wide boxes.
bool eCarta(const std::string& nome) {
    return nome.rfind("carta_", 0) == 0 || nome.rfind("dorso_", 0) == 0 || nome == "ombra_carta";
}

// A painted picture: premultiplied ARGB pixels of a (w + 2m) x (h + 2m) surface where the
// painter was given the w x h box at (m, m), so paint spilling out of its box shows in the margin.
struct Immagine {
    // w and h leave the margin out, while px includes it and is packed without row padding. A 48 x
    // 48 picture with m = 6 therefore holds 60 x 60 pixels.
    int w = 0, h = 0, m = 0;
    std::vector<std::uint32_t> px;
    // Takes box coordinates, so the margin is reached with values from -m up. With w = 48 and m =
    // 6, at(0, 0) reads index 6 * 60 + 6 = 366, while raw(0, 0) reads index 0. Neither checks its
    // range.
    std::uint32_t at(int x, int y) const { return px[(y + m) * (w + 2 * m) + (x + m)]; }
    std::uint32_t raw(int x, int y) const { return px[y * (w + 2 * m) + x]; }
    static int alfa(std::uint32_t p) { return static_cast<int>(p >> 24); }
    // Averages alpha over the box alone, from 0 to 1, so a half-transparent pixel counts as half
    // covered. The box must not be empty, as its area is the divisor.
    double coperturaMedia() const {
        double somma = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) somma += alfa(at(x, y));
        }
        return somma / (255.0 * w * h);
    }
};

class ArteTest : public ::testing::Test {
  protected:
    void SetUp() override { registraArte(lib_); }

    // An unknown name records a failure but still returns a fully transparent picture of the
    // requested size, so callers can index the result without checking it.
    Immagine dipingi(const std::string& nome, int w, int h, int m = 0) const {
        const PictureLibrary::Painter* p = lib_.find(nome);
        EXPECT_NE(p, nullptr) << nome;
        Immagine img;
        img.w = w;
        img.h = h;
        img.m = m;
        const int W = w + 2 * m, H = h + 2 * m;
        // Cairo hands out a new image surface cleared to transparent, so any alpha found later was
        // put there by the painter.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
        if (p) {
            cairo_t* cr = cairo_create(s);
            // Moves the painter's origin to the box corner without clipping, which is what lets
            // stray paint land in the margin and be counted.
            cairo_translate(cr, m, m);
            (*p)(cr, w, h);
            // A cairo context keeps its first error, so one check after the painter has run covers
            // all of its drawing calls.
            EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS) << nome;
            cairo_destroy(cr);
        }
        // Cairo requires a flush before the pixel memory is read directly.
        cairo_surface_flush(s);
        // The stride is in bytes and may exceed W * 4, so rows are located through it and copied
        // one by one. The copy has to finish before the surface is destroyed, because dati points
        // into it.
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* dati = cairo_image_surface_get_data(s);
        img.px.resize(static_cast<std::size_t>(W) * H);
        for (int y = 0; y < H; ++y) {
            const auto* riga = reinterpret_cast<const std::uint32_t*>(dati + y * stride);
            for (int x = 0; x < W; ++x) img.px[y * W + x] = riga[x];
        }
        cairo_surface_destroy(s);
        return img;
    }

    // Share of pixels of the region [x0, x1) x [y0, y1) where the two pictures differ visibly.
    static double differenza(const Immagine& a, const Immagine& b, int x0, int y0, int x1, int y1) {
        int diversi = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t p = a.at(x, y), q = b.at(x, y);
                // Walks the four 8-bit channels. A gap of 41 in one of them is enough, a gap of 40
                // is not, and the break keeps a pixel from being counted twice.
                for (int c = 0; c < 32; c += 8) {
                    if (std::abs(static_cast<int>((p >> c) & 0xff) -
                                 static_cast<int>((q >> c) & 0xff)) > 40) {
                        ++diversi;
                        break;
                    }
                }
            }
        }
        return static_cast<double>(diversi) / ((x1 - x0) * (y1 - y0));
    }
    // Uses the extent of a for both pictures, so they must have been painted at the same size.
    static double differenza(const Immagine& a, const Immagine& b) {
        return differenza(a, b, 0, 0, a.w, a.h);
    }

    // A card about as wide as on a 360 x 640 phone, with the sprites' 2.2 x 3.5 aspect.
    static constexpr int kW = 75, kH = 119;

    PictureLibrary lib_;
};

TEST_F(ArteTest, EverySharedPictureNameHasAPainter) {
    for (const std::string& nome : nomiCondivisi()) EXPECT_TRUE(lib_.contains(nome)) << nome;
}

TEST_F(ArteTest, EveryPainterDrawsInsideItsBoxAtEverySize) {
    // Card-shaped pictures at phone and start-up sizes; the others square, wide and tall.
    const int margine = 6;
    for (const std::string& nome : nomiCondivisi()) {
        const std::vector<std::pair<int, int>> misure =
            eCarta(nome) ? std::vector<std::pair<int, int>>{{kW, kH}, {250, 398}}
                         : std::vector<std::pair<int, int>>{{48, 48}, {300, 120}, {135, 240}};
        for (auto [w, h] : misure) {
            const Immagine img = dipingi(nome, w, h, margine);
            int fuori = 0;
            for (int y = 0; y < h + 2 * margine; ++y) {
                for (int x = 0; x < w + 2 * margine; ++x) {
                    const bool dentro =
                        x >= margine && x < w + margine && y >= margine && y < h + margine;
                    // Even a faint antialiased pixel in the margin counts, since the limit is zero
                    // alpha and not a visible level.
                    if (!dentro && Immagine::alfa(img.raw(x, y)) != 0) ++fuori;
                }
            }
            EXPECT_EQ(fuori, 0) << nome << " paints outside its " << w << "x" << h << " box";
            // A painter that draws nothing would pass the margin check, so a minimum coverage is
            // required as well.
            EXPECT_GT(img.coperturaMedia(), 0.03) << nome << " at " << w << "x" << h;
        }
    }
}

TEST_F(ArteTest, GeometryScalesWithTheBoxNotWithPixels) {
    // A painter that uses pixel units somewhere would cover a very different share of a larger
    // box; the share of covered area must stay about the same from 75 to 250 pixels wide.
    for (const std::string& nome : nomiCondivisi()) {
        const bool carta = eCarta(nome);
        // Both sizes of a pair keep practically the same proportions, 75 x 119 against 250 x 398
        // or 60 against 200 square, so scale is the only thing that changes.
        const Immagine piccola = carta ? dipingi(nome, kW, kH) : dipingi(nome, 60, 60);
        const Immagine grande = carta ? dipingi(nome, 250, 398) : dipingi(nome, 200, 200);
        EXPECT_NEAR(piccola.coperturaMedia(), grande.coperturaMedia(), 0.04) << nome;
    }
}

TEST_F(ArteTest, CardsHaveRoundedTransparentCornersAndAnOpaqueBody) {
    for (const char* stile : kStili) {
        for (const std::string& nome :
             {nomeCarta(stile, 1, "D"), nomeCarta(stile, 10, "S"), std::string("dorso_") + stile}) {
            const Immagine img = dipingi(nome, 250, 398);
            // At least one element has to spell out std::pair, because the type cannot be deduced
            // from bare braces.
            for (auto [x, y] : {std::pair{0, 0}, {249, 0}, {0, 397}, std::pair{249, 397}}) {
                EXPECT_EQ(Immagine::alfa(img.at(x, y)), 0) << nome << " corner " << x << "," << y;
            }
            int trasparenti = 0;
            // The body is the box less 20 pixels on each side, x 20 to 229 and y 20 to 377, which
            // keeps the rounded corners out of the count.
            for (int y = 20; y < 378; ++y) {
                for (int x = 20; x < 230; ++x) trasparenti += Immagine::alfa(img.at(x, y)) < 255;
            }
            EXPECT_EQ(trasparenti, 0) << nome << " has holes in its body";
        }
    }
}

TEST_F(ArteTest, TheThreeStylesLookDifferentForEveryCard) {
    for (int v = 1; v <= 10; ++v) {
        for (const char* seme : kSemi) {
            const Immagine a = dipingi(nomeCarta("napoletane", v, seme), kW, kH);
            const Immagine b = dipingi(nomeCarta("lombarde", v, seme), kW, kH);
            const Immagine c = dipingi(nomeCarta("siciliane", v, seme), kW, kH);
            // At 75 x 119 there are 8925 pixels, so more than 0.15 means at least 1339 that differ
            // visibly.
            EXPECT_GT(differenza(a, b), 0.15) << v << seme << " napoletane vs lombarde";
            EXPECT_GT(differenza(a, c), 0.15) << v << seme << " napoletane vs siciliane";
            EXPECT_GT(differenza(b, c), 0.15) << v << seme << " lombarde vs siciliane";
        }
    }
    const Immagine dn = dipingi("dorso_napoletane", kW, kH);
    const Immagine dl = dipingi("dorso_lombarde", kW, kH);
    const Immagine ds = dipingi("dorso_siciliane", kW, kH);
    EXPECT_GT(differenza(dn, dl), 0.3);
    EXPECT_GT(differenza(dn, ds), 0.3);
    EXPECT_GT(differenza(dl, ds), 0.3);
}

TEST_F(ArteTest, EveryCardOfAStyleDiffersAndShowsItsValueAndSuitInTheCorner) {
    // The top-left corner alone (the index) must tell any two cards of a style apart, since
    // piles overlap and the corner is what a player reads at phone size.
    const int angoloW = kW * 24 / 100, angoloH = kH * 27 / 100;
    for (const char* stile : kStili) {
        // carte and nomi share their indices. Painting the 40 cards once up front avoids
        // repainting them for each of the 780 pairs.
        std::vector<Immagine> carte;
        std::vector<std::string> nomi;
        for (int v = 1; v <= 10; ++v) {
            for (const char* seme : kSemi) {
                nomi.push_back(nomeCarta(stile, v, seme));
                carte.push_back(dipingi(nomi.back(), kW, kH));
            }
        }
        for (std::size_t i = 0; i < carte.size(); ++i) {
            for (std::size_t j = i + 1; j < carte.size(); ++j) {
                EXPECT_GT(differenza(carte[i], carte[j]), 0.01) << nomi[i] << " vs " << nomi[j];
                // The corner is 18 x 32 pixels after integer division, 576 in all, so at least 12
                // of them must differ.
                EXPECT_GT(differenza(carte[i], carte[j], 0, 0, angoloW, angoloH), 0.02)
                    << nomi[i] << " vs " << nomi[j] << " in the index corner";
            }
        }
    }
}

TEST_F(ArteTest, BadgesOfDifferentCountsDiffer) {
    for (const std::string& prefisso : {std::string(""), std::string("giri")}) {
        // The last number of each series must follow the names listed in nomiCondivisi; a number
        // without a painter would compare as a blank picture.
        const int ultimo = prefisso.empty() ? 4 : 6;
        for (int i = 0; i <= ultimo; ++i) {
            for (int j = i + 1; j <= ultimo; ++j) {
                const Immagine a = dipingi(prefisso + std::to_string(i), 48, 48);
                const Immagine b = dipingi(prefisso + std::to_string(j), 48, 48);
                EXPECT_GT(differenza(a, b), 0.03) << prefisso << i << " vs " << prefisso << j;
            }
        }
    }
    // The empty run is faint all over; the full one glows out beyond where a badge ends.
    const Immagine zero = dipingi("0", 48, 48), uno = dipingi("1", 48, 48),
                   quattro = dipingi("4", 48, 48);
    int piuOpaco = 0;
    for (std::uint32_t p : zero.px) piuOpaco = std::max(piuOpaco, Immagine::alfa(p));
    EXPECT_LT(piuOpaco, 160);
    EXPECT_EQ(Immagine::alfa(uno.at(24, 24)), 255);
    // (40, 40) lies on the diagonal, about 22.6 pixels from the centre of the 48-pixel box.
    EXPECT_GT(Immagine::alfa(quattro.at(40, 40)), 10);
    EXPECT_GT(Immagine::alfa(quattro.at(40, 40)), Immagine::alfa(uno.at(40, 40)));
}

TEST_F(ArteTest, TheIconIsAnOpaquePlateWithClearCornersAtEverySize) {
    // The desktop lays icons on any background: the rounded corners must let it through, the
    // plate must hide it, and the fanned cards must stand out light on the green cloth.
    for (int lato : {48, 64, 192, 512}) {
        const Immagine img = dipingi("icona", lato, lato);
        for (auto [x, y] : {std::pair{0, 0}, {lato - 1, 0}, {0, lato - 1}, {lato - 1, lato - 1}})
            EXPECT_EQ(Immagine::alfa(img.at(x, y)), 0) << lato << " corner " << x << "," << y;
        int buchi = 0, chiari = 0;
        // Looks at the middle two thirds each way, which for 48 is 8 to 39.
        for (int y = lato / 6; y < lato * 5 / 6; ++y) {
            for (int x = lato / 6; x < lato * 5 / 6; ++x) {
                const std::uint32_t p = img.at(x, y);
                buchi += Immagine::alfa(p) < 255;
                // Blue is not tested, so warm light tints count too. The colours are
                // premultiplied, but that changes nothing where alpha is 255, as the buchi check
                // demands.
                chiari += ((p >> 16) & 0xff) > 200 && ((p >> 8) & 0xff) > 180;
            }
        }
        EXPECT_EQ(buchi, 0) << lato << " px icon has holes in its plate";
        // About 40 % of the middle is card today.
        const double quota = chiari / (lato * lato * 4.0 / 9.0);
        EXPECT_GT(quota, 0.2) << lato << " px icon: too little card";
        EXPECT_LT(quota, 0.7) << lato << " px icon: too little cloth";
    }
}

TEST_F(ArteTest, PlainPicturesAreWhatTheGameExpects) {
    const Immagine copertura = dipingi("copertura", 40, 70);
    const Immagine scurisci = dipingi("scurisci", 40, 70);
    for (int y = 0; y < 70; ++y) {
        for (int x = 0; x < 40; ++x) {
            const std::uint32_t c = copertura.at(x, y), s = scurisci.at(x, y);
            // ASSERT ends the test at the first bad pixel, where EXPECT could report up to 2800 of
            // them.
            ASSERT_EQ(Immagine::alfa(c), 255);
            ASSERT_LT(c & 0xff, 32u);
            ASSERT_LT((c >> 8) & 0xff, 32u);
            ASSERT_LT((c >> 16) & 0xff, 32u);
            ASSERT_EQ(s, 0xff000000u) << "scurisci is plain opaque black; the game sets alpha";
        }
    }
    // The shadow is soft: about a third dark in the middle, fading to nothing at the edge.
    const Immagine ombra = dipingi("ombra_carta", 250, 398);
    // The tolerance accepts alpha values from 69 to 109 at the centre.
    EXPECT_NEAR(Immagine::alfa(ombra.at(125, 199)) / 255.0, 0.35, 0.08);
    // Both points are on the middle row, so only their distance from the left edge differs.
    EXPECT_LT(Immagine::alfa(ombra.at(2, 199)), Immagine::alfa(ombra.at(20, 199)));
    EXPECT_EQ(Immagine::alfa(ombra.at(0, 0)), 0);
}

}  // namespace
}  // namespace mz
