#include <gtest/gtest.h>

#include "table/Regole.h"

namespace mz::test {
namespace {

using regole::Azione;
using regole::Esito;

Posizione pos(const char* testo) {
    const auto p = Posizione::leggi(testo);
    if (!p) throw std::invalid_argument(std::string("not a position: ") + testo);
    return *p;
}

std::vector<CartaDaGioco> carte(const char* nomi) {
    return *leggiCarte(nomi);
}

TEST(Regole, LaCorsaContaSoloLeCarteUgualiInCima) {
    struct Caso {
        const char* pila;  // bottom to top
        int uguali;
    };
    for (const Caso& c : {Caso{"", 0}, Caso{"5B", 1}, Caso{"5B 9B 5C 5D", 2}, Caso{"8B 8C 8D", 3},
                          Caso{"2B 8B 8C 8D", 3}, Caso{"8B 8C 2B", 1}, Caso{"1B 7B 7C 7D 7S", 4}}) {
        EXPECT_EQ(regole::uguali(carte(c.pila)), c.uguali) << c.pila;
        EXPECT_EQ(regole::quattro(carte(c.pila)), c.uguali == 4) << c.pila;
    }
}

TEST(Regole, SiPosaSoloVersoSinistraSuUnaCartaUguale) {
    struct Caso {
        const char* posizione;
        int da, a;
        bool lecita;
    };
    const char* base = "3B | 5B | 3C | 5C ; ; 0/2";
    for (const Caso& c : {
             Caso{base, 2, 0, true},   // two piles left: the pile between plays no part
             Caso{base, 3, 1, true},   //
             Caso{base, 0, 2, false},  // rightwards
             Caso{base, 1, 3, false},  //
             Caso{base, 1, 0, false},  // unequal
             Caso{base, 2, 2, false},  // onto itself
             Caso{base, 4, 0, false},  // no such pile
             Caso{base, 0, -1, false},
             Caso{"3B | | 3C | ; ; 0/2", 2, 1, false},  // onto an empty pile
             Caso{"3B | | 3C | ; ; 0/2", 1, 0, false},  // from an empty pile
             Caso{"3B | 3C | | ; ; 0/2", 1, 0, true},
         }) {
        const Posizione p = pos(c.posizione);
        EXPECT_EQ(regole::puoSpostare(p, c.da, c.a), c.lecita) << c.posizione << " " << c.da;
        EXPECT_EQ(regole::lecita(p, Azione::spostamento(c.da, c.a)), c.lecita);
        if (!c.lecita) {
            EXPECT_THROW(regole::sposta(p, c.da, c.a), std::invalid_argument) << c.da << c.a;
        }
    }
    EXPECT_FALSE(regole::spostamentoPossibile(pos("3B | 5B | | 4C ; ; 0/2")));
    EXPECT_FALSE(regole::spostamentoPossibile(pos(" | | | ; ; 0/2")));
    EXPECT_TRUE(regole::spostamentoPossibile(pos("3B | 5B | | 3C ; ; 0/2")));
}

TEST(Regole, UnaPosaPuoFareQuattroCheVaViaSubito) {
    struct Caso {
        const char* prima;
        int da, a;
        const char* dopo;
    };
    for (const Caso& c : {
             Caso{"7B | 2B 7C | | ; 1B ; 1/2", 1, 0, "7B 7C | 2B | | ; 1B ; 1/2"},
             // The fourth equal card: the four leaves, and what it covered is on top again.
             Caso{"2B 9B 7B 7C 7D | | 1B 7S | ; ; 0/2", 2, 0, "2B 9B | | 1B | ; ; 0/2"},
             // A pile of exactly four ends empty.
             Caso{"| 7B 7C 7D | | 7S ; ; 0/2", 3, 1, "| | | ; ; 0/2"},
             // Equal cards lower down do not count.
             Caso{"7B 7C 1B 7D | | 7S | ; ; 0/2", 2, 0, "7B 7C 1B 7D 7S | | | ; ; 0/2"},
         })
        EXPECT_EQ(regole::sposta(pos(c.prima), c.da, c.a), pos(c.dopo)) << c.prima;
}

TEST(Regole, LaDistribuzioneDaUnaCartaAOgniPilaFinoAQuandoIlMazzoBasta) {
    struct Caso {
        const char* prima;
        const char* dopo;
    };
    for (const Caso& c : {
             Caso{"| | | ; 1B 2B 3B 4B 5B ; 1/2", "1B | 2B | 3B | 4B ; 5B ; 1/2"},
             Caso{"9B | | | 9C ; 1B 2B 3B 4B ; 1/2", "9B 1B | 2B | 3B | 9C 4B ; ; 1/2"},
             // Three cards left: pile 4 gets none.
             Caso{"| | | 9C ; 1B 2B 3B ; 0/2", "1B | 2B | 3B | 9C ; ; 0/2"},
             Caso{"| | | ; 1B ; 0/2", "1B | | | ; ; 0/2"},
             // A four on each of two piles in one deal: each leaves as its card arrives.
             Caso{"5B 6B 6C 6D | 1C 1D 1S | | ; 6S 1B 2B 3B 4B ; 0/2", "5B | | 2B | 3B ; 4B ; 0/2"},
             // A four made on the last pile by the last card of the deck.
             Caso{"| | | 4B 4C 4D ; 1B 2B 3B 4S ; 0/2", "1B | 2B | 3B | ; ; 0/2"},
         })
        EXPECT_EQ(regole::distribuisci(pos(c.prima)), pos(c.dopo)) << c.prima;
    EXPECT_THROW(regole::distribuisci(pos("1B | | | ; ; 2/2")), std::invalid_argument);
}

TEST(Regole, LaRaccoltaRestituiscePilaUnoDalFondoPoiLeAltre) {
    // Piles, bottom to top: A B C, D E, F G H I, J.
    const Posizione p = pos("1B 2B 3B | 4B 5B | 6B 7B 8B 9B | 10B ; ; 2/4");
    ASSERT_TRUE(regole::puoRaccogliere(p));
    const Posizione r = regole::raccogli(p);
    EXPECT_EQ(r, pos("| | | ; 1B 2B 3B 4B 5B 6B 7B 8B 9B 10B ; 1/4"));
    EXPECT_EQ(regole::ordineRaccolta(p.mazzetti), r.mazzo);
    // The redeal is the gather and the deal it starts: A to pile 1, B, C, D to piles 2 to 4.
    EXPECT_EQ(regole::applica(p, Azione::ridistribuzione()),
              pos("1B | 2B | 3B | 4B ; 5B 6B 7B 8B 9B 10B ; 1/4"));
    // Empty piles hand back nothing and shift nothing.
    EXPECT_EQ(regole::raccogli(pos("| 4B 5B | | 6B ; ; 1/4")), pos("| | | ; 4B 5B 6B ; 0/4"));

    EXPECT_FALSE(regole::puoRaccogliere(pos("1B | | | ; 2B ; 2/4")));  // the deck is not spent
    EXPECT_FALSE(regole::puoRaccogliere(pos("1B | | | ; ; 0/4")));     // no redeal left
    EXPECT_THROW(regole::raccogli(pos("1B | | | ; ; 0/4")), std::invalid_argument);
    EXPECT_THROW(regole::raccogli(pos("1B | | | ; 2B ; 2/4")), std::invalid_argument);
}

TEST(Regole, LaPartitaFinisceSoloAMazzoVuoto) {
    struct Caso {
        const char* posizione;
        Esito esito;
    };
    for (const Caso& c : {
             Caso{"| | | ; ; 0/2", Esito::Vinta},
             Caso{"| | | ; ; 2/2", Esito::Vinta},
             Caso{"| | | ; 1B ; 0/2", Esito::InCorso},           // cards still to deal
             Caso{"3B | 5B | 7B | 3C ; ; 0/2", Esito::InCorso},  // a drop is left (piles 1, 4)
             Caso{"3B | 5B | 7B | 4C ; ; 1/2", Esito::InCorso},  // a redeal is left
             Caso{"3B | 5B | 7B | 4C ; ; 0/2", Esito::Persa},
             Caso{"3B | | | ; ; 0/2", Esito::Persa},  // empty piles never match
             Caso{"3B | 5B | 7B | 4C ; 3C ; 0/2", Esito::InCorso},
         }) {
        const Posizione p = pos(c.posizione);
        EXPECT_EQ(regole::esito(p), c.esito) << c.posizione;
        EXPECT_EQ(regole::azioni(p).empty(), c.esito != Esito::InCorso) << c.posizione;
    }
}

TEST(Regole, LeAzioniSonoLePoseEPoiIlMazzoOIlBottone) {
    struct Caso {
        const char* posizione;
        std::vector<Azione> azioni;
    };
    const Azione d = Azione::distribuzione(), r = Azione::ridistribuzione();
    auto s = Azione::spostamento;
    for (const Caso& c : {
             Caso{"3B | 3C | 3D | 3S ; 1B ; 0/2",
                  {s(1, 0), s(2, 1), s(2, 0), s(3, 2), s(3, 1), s(3, 0), d}},
             Caso{"3B | 5B | | 3C ; ; 1/2", {s(3, 0), r}},
             Caso{"3B | 5B | | 4C ; ; 1/2", {r}},
             Caso{"3B | 5B | | 3C ; ; 0/2", {s(3, 0)}},
             Caso{"| | | ; 1B ; 2/2", {d}},
         }) {
        const Posizione p = pos(c.posizione);
        EXPECT_EQ(regole::azioni(p), c.azioni) << c.posizione;
        for (const Azione& a : c.azioni) EXPECT_TRUE(regole::lecita(p, a));
    }
    EXPECT_FALSE(regole::lecita(pos("| | | ; ; 2/2"), r));  // won: the button is gone
    EXPECT_FALSE(regole::lecita(pos("1B | | | ; 2B ; 2/2"), r));
    EXPECT_FALSE(regole::lecita(pos("1B | | | ; ; 2/2"), d));
    EXPECT_THROW(regole::applica(pos("1B | | | ; ; 0/2"), r), std::invalid_argument);
}

TEST(Regole, LAperturaFaLaPrimaDistribuzione) {
    const Posizione p = regole::apertura(carte("1B 2B 3B 4B 5B 6B"), 4);
    EXPECT_EQ(p, pos("1B | 2B | 3B | 4B ; 5B 6B ; 4/4"));
}

TEST(Regole, OgniAzioneSiDescriveComeUnGiocatoreLaSegue) {
    const Posizione p = pos("3B 7D | 5B | 7C | 3C ; 1B 2B 10S ; 1/2");
    EXPECT_EQ(regole::descrivi(p, Azione::spostamento(2, 0)), "move 7C from pile 3 to pile 1");
    EXPECT_EQ(regole::descrivi(p, Azione::distribuzione()), "deal 1B 2B 10S");
    EXPECT_EQ(regole::descrivi(pos("3B 7D | 5B | | 3C ; ; 1/2"), Azione::ridistribuzione()),
              "redeal (0 left), deal 3B 7D 5B 3C");
}

}  // namespace
}  // namespace mz::test
