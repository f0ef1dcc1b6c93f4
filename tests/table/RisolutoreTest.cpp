#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <thread>

#include "table/Regole.h"
#include "table/Risolutore.h"

namespace mz::test {
namespace {

using regole::Azione;
using regole::Esito;
using Verdetto = Risolutore::Verdetto;

Posizione pos(const char* testo) {
    const auto p = Posizione::leggi(testo);
    if (!p) throw std::invalid_argument(std::string("not a position: ") + testo);
    return *p;
}

// A uniform integer in [0, n) from the generator's own words, so that the cases are the same
// with every standard library.
int tira(std::mt19937& g, int n) {
    const std::uint32_t limite = std::uint32_t(-1) - std::uint32_t(-1) % std::uint32_t(n);
    std::uint32_t x;
    do x = g();
    while (x >= limite);
    return static_cast<int>(x % std::uint32_t(n));
}

// The cards of the values 1..valori, shuffled.
std::vector<CartaDaGioco> mescolato(std::mt19937& g, int valori) {
    std::vector<CartaDaGioco> m;
    for (int v = 1; v <= valori; ++v)
        for (int s = 0; s < CartaDaGioco::kSemi; ++s) m.emplace_back(v, s);
    for (int i = static_cast<int>(m.size()) - 1; i > 0; --i) std::swap(m[i], m[tira(g, i + 1)]);
    return m;
}

// Every line of play, the whole tree, with no table and no shortcut: the yardstick.
bool vincibile(const Posizione& p, std::uint64_t& nodi) {
    ++nodi;
    const Esito e = regole::esito(p);
    if (e != Esito::InCorso) return e == Esito::Vinta;
    for (const Azione& a : regole::azioni(p))
        if (vincibile(regole::applica(p, a), nodi)) return true;
    return false;
}

// The line is played by the rules from p, and wins.
::testing::AssertionResult vince(const Posizione& p, const std::vector<Azione>& linea) {
    Posizione q = p;
    for (std::size_t i = 0; i < linea.size(); ++i) {
        if (!regole::lecita(q, linea[i]))
            return ::testing::AssertionFailure()
                   << "action " << i << " not allowed at " << q.testo();
        q = regole::applica(q, linea[i]);
    }
    if (regole::esito(q) != Esito::Vinta)
        return ::testing::AssertionFailure() << "the line ends at " << q.testo();
    return ::testing::AssertionSuccess();
}

// A position some random actions into a game.
Posizione avanti(std::mt19937& g, Posizione p, int azioni) {
    for (int i = 0; i < azioni && regole::esito(p) == Esito::InCorso; ++i) {
        const auto a = regole::azioni(p);
        p = regole::applica(p, a[static_cast<std::size_t>(tira(g, static_cast<int>(a.size())))]);
    }
    return p;
}

// How many positions the comparison with the whole tree takes: a few thousand in every test run
// (a few seconds), any number through MZ_RISOLUTORE_CASI for a longer run.
int casi(int base) {
    if (const char* n = std::getenv("MZ_RISOLUTORE_CASI")) return std::max(1, std::atoi(n));
    return base;
}

void confronta(Risolutore& r, const Posizione& p, int& vinte) {
    std::uint64_t nodi = 0;
    const bool atteso = vincibile(p, nodi);
    const Risolutore::Risposta a = r.risolvi(p);
    ASSERT_EQ(a.verdetto, atteso ? Verdetto::Vinta : Verdetto::Persa) << p.testo();
    if (atteso) {
        EXPECT_TRUE(vince(p, a.linea)) << p.testo();
        ++vinte;
    }
}

TEST(Risolutore, DaLaStessaRispostaDellAlberoInteroSuPartiteDiPocheCarte) {
    // Decks of two or three values with an allowance from 0 to 3, of four values with up to 2,
    // or of five values with none (larger whole trees take too long for a test run), from the
    // opening and from random points of the game.
    std::mt19937 g(20261223);
    Risolutore r(1 << 12);  // small, so that entries give way often
    const int n = casi(2000);
    int vinte = 0;
    for (int i = 0; i < n; ++i) {
        const bool cinque = tira(g, 4) == 0;
        const int valori = cinque ? 5 : 2 + tira(g, 3);
        const int concessi = cinque ? 0 : tira(g, valori == 4 ? 3 : 4);
        Posizione p = regole::apertura(mescolato(g, valori), concessi);
        p = avanti(g, p, tira(g, 3) == 0 ? 0 : tira(g, 4 * valori));
        confronta(r, p, vinte);
        if (HasFatalFailure()) return;
    }
    // Both answers come up often enough for the comparison to mean something.
    EXPECT_GT(vinte, n / 10);
    EXPECT_LT(vinte, n - n / 10);
}

TEST(Risolutore, DaLaStessaRispostaDellAlberoInteroSulFinireDiPartiteVere) {
    // Whole 40-card deals, taken late: along a winning line to where at most 16 cards are left,
    // then a few random actions, which often lose.
    std::mt19937 g(7);
    Risolutore r;
    const int n = casi(600);
    int vinte = 0;
    for (int i = 0; i < n; ++i) {
        const Posizione inizio = regole::apertura(mescolato(g, CartaDaGioco::kValori), 6);
        const Risolutore::Risposta a = r.risolvi(inizio);
        ASSERT_EQ(a.verdetto, Verdetto::Vinta);
        Posizione p = inizio;
        for (const Azione& azione : a.linea) {
            if (p.carte() <= 12 + tira(g, 5)) break;
            p = regole::applica(p, azione);
        }
        p.giri = std::min(p.giri, tira(g, 3));
        p = avanti(g, p, tira(g, 6));
        confronta(r, p, vinte);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(vinte, n / 10);
    EXPECT_LT(vinte, n - n / 10);
}

TEST(Risolutore, UnaPosizioneGiaDecisaOSbagliata) {
    Risolutore r;
    r.inizia(pos("| | | ; ; 1/2"));
    EXPECT_EQ(r.verdetto(), Verdetto::Vinta);
    EXPECT_TRUE(r.linea().empty());
    EXPECT_EQ(r.primaAzione(), std::nullopt);

    r.inizia(pos("3B | 5B | 7B | 4C ; ; 0/2"));
    EXPECT_EQ(r.verdetto(), Verdetto::Persa);
    EXPECT_EQ(r.primaAzione(), std::nullopt);

    // Lost, though drops are left: the 7s on pile 1 cover the 2 that the 2s need, and the 2s
    // on pile 2 the 7 that the 7s need.
    const Risolutore::Risposta a = r.risolvi(pos("2B 7B 7C 7D | 7S 2C | 2D 2S | ; ; 0/2"));
    EXPECT_EQ(a.verdetto, Verdetto::Persa);

    EXPECT_THROW(r.inizia(pos("7D | 7D | | ; ; 0/2")), std::invalid_argument);
    EXPECT_THROW(r.inizia(pos("| | | ; ; 3/2")), std::invalid_argument);
}

TEST(Risolutore, LaPrimaAzioneVinceDaUnaPartitaInCorso) {
    // Pile 1's 5 must wait: laid on pile 0's 5 now, the 8s on pile 2 are covered by the 5s
    // of the last deal for good.
    const Posizione p = pos("5B | 5C | 8S 8B | ; 3S 3B 3C 3D 8C 8D 5S 5D ; 0/2");
    Risolutore r;
    const Risolutore::Risposta a = r.risolvi(p);
    ASSERT_EQ(a.verdetto, Verdetto::Vinta);
    EXPECT_TRUE(vince(p, a.linea));
    EXPECT_EQ(r.primaAzione(), Azione::distribuzione());
    EXPECT_EQ(r.risolvi(regole::sposta(p, 1, 0)).verdetto, Verdetto::Persa);
}

TEST(Risolutore, ARateRispondeComeInUnaVolta) {
    std::mt19937 g(3);
    for (int giri : {2, 4}) {
        // A deal that takes some thousands of steps.
        Posizione p;
        Risolutore::Risposta a;
        Risolutore::Limiti limiti;
        limiti.passi = 30000;
        Risolutore cerca(1 << 14);
        do {
            p = regole::apertura(mescolato(g, CartaDaGioco::kValori), giri);
            cerca.dimentica();
            a = cerca.risolvi(p, limiti);
        } while (a.passi < 2000 || a.verdetto == Verdetto::Ignoto);
        for (std::uint64_t fetta : {1, 7, 1000}) {
            Risolutore r(1 << 14);
            r.inizia(p);
            std::uint64_t chiamate = 0;
            while (r.prosegui(fetta) == Verdetto::Ignoto) {
                ASSERT_TRUE(r.linea().empty());
                ++chiamate;
            }
            EXPECT_EQ(r.verdetto(), a.verdetto);
            EXPECT_EQ(r.linea(), a.linea);
            EXPECT_EQ(r.passi(), a.passi);
            EXPECT_GE(chiamate, (a.passi - 1) / fetta);
        }
    }
}

TEST(Risolutore, FuoriDaiLimitiNonSa) {
    std::mt19937 g(11);
    // A deal that takes more than a few steps to decide.
    Posizione p;
    Risolutore r;
    do p = regole::apertura(mescolato(g, CartaDaGioco::kValori), 2);
    while (r.risolvi(p).passi < 5000);

    Risolutore::Limiti pochi;
    pochi.passi = 100;
    const Risolutore::Risposta a = r.risolvi(p, pochi);
    EXPECT_EQ(a.verdetto, Verdetto::Ignoto);
    EXPECT_EQ(a.passi, 100u);
    EXPECT_TRUE(a.linea.empty());
    EXPECT_EQ(r.primaAzione(), std::nullopt);
    // Carried on from where it stopped.
    while (r.prosegui(1000) == Verdetto::Ignoto) {
    }
    EXPECT_NE(r.verdetto(), Verdetto::Ignoto);

    const std::atomic<bool> ferma{true};
    Risolutore::Limiti fermato;
    fermato.ferma = &ferma;
    EXPECT_EQ(r.risolvi(p, fermato).verdetto, Verdetto::Ignoto);
    Risolutore::Limiti subito;
    subito.secondi = 0;
    EXPECT_EQ(r.risolvi(p, subito).verdetto, Verdetto::Ignoto);
}

TEST(Risolutore, OgniFiloIlSuo) {
    // Solvers on threads of their own answer as one alone does.
    std::mt19937 g(5);
    std::vector<Posizione> mani;
    for (int i = 0; i < 8; ++i)
        mani.push_back(regole::apertura(mescolato(g, CartaDaGioco::kValori), 2 + 2 * (i % 3)));
    std::vector<Risolutore::Risposta> attese;
    Risolutore solo;
    for (const Posizione& p : mani) attese.push_back(solo.risolvi(p));
    std::vector<std::vector<Risolutore::Risposta>> risposte(4);
    std::vector<std::thread> fili;
    for (auto& mie : risposte)
        fili.emplace_back([&mani, &mie] {
            Risolutore r(1 << 14);
            for (const Posizione& p : mani) mie.push_back(r.risolvi(p));
        });
    for (std::thread& f : fili) f.join();
    for (const auto& mie : risposte)
        for (std::size_t i = 0; i < mani.size(); ++i) {
            EXPECT_EQ(mie[i].verdetto, attese[i].verdetto);
            if (mie[i].verdetto == Verdetto::Vinta) {
                EXPECT_TRUE(vince(mani[i], mie[i].linea));
            }
        }
}

}  // namespace
}  // namespace mz::test
