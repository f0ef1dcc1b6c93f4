/*
 * Checks that a game number alone fixes the order of the forty cards, first through the partita
 * functions and then on a running table. The table tests open a scene with a seed and a number,
 * where 0 leaves the number to the seeded run. They then play the deck out or retry, and compare
 * what the table shows with what partita gives for that number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "table/NumeroPartita.h"
#include "table/TavoloFixture.h"

namespace mz::test {
namespace {

TEST(NumeroPartita, ANumberDealsEachOfTheFortyCardsOnce) {
    for (std::int32_t numero : {partita::kPrimo, 123456789, 987654321, partita::kUltimo}) {
        std::vector<std::string> carte = partita::carte(numero);
        ASSERT_EQ(carte.size(), 40u) << numero;
        EXPECT_EQ(carte, partita::carte(numero)) << "the same number, the same deal";
        // Sorting comes after the repeat check because it discards the deal order. Two equal
        // sorted lists then rule out both a missing and a doubled card.
        std::sort(carte.begin(), carte.end());
        std::vector<std::string> mazzo = modelli::carte();
        std::sort(mazzo.begin(), mazzo.end());
        EXPECT_EQ(carte, mazzo) << numero;
    }
    EXPECT_NE(partita::carte(123456789), partita::carte(123456790));
}

TEST(NumeroPartita, EveryCardIsAsLikelyToComeFirst) {
    // Neighbouring numbers are unrelated deals: over 4000 of them each card leads about 100
    // times (a standard deviation is about 10).
    std::map<std::string, int> prime;
    for (std::int32_t n = 0; n < 4000; ++n) ++prime[partita::carte(partita::kPrimo + n * 7919)[0]];
    // A card that never leads has no entry in the map, so the loop below would not notice it.
    ASSERT_EQ(prime.size(), 40u);
    for (const auto& [carta, volte] : prime) {
        EXPECT_GT(volte, 50) << carta;
        EXPECT_LT(volte, 150) << carta;
    }
}

TEST(NumeroPartita, ANewNumberComesFromTheRunsStream) {
    Random a(5), b(5), c(6);
    std::set<std::int32_t> visti;
    for (int i = 0; i < 50; ++i) {
        const std::int32_t n = partita::nuovo(a);
        EXPECT_TRUE(partita::valido(n)) << n;
        EXPECT_EQ(n, partita::nuovo(b)) << "a seeded run draws the same numbers";
        visti.insert(n);
    }
    EXPECT_EQ(visti.size(), 50u);
    // a and b are 50 draws along by now, so a fresh stream is needed to compare first draw with
    // first draw.
    Random d(5);
    EXPECT_NE(partita::nuovo(d), partita::nuovo(c));
}

class NumeroSulTavoloTest : public TavoloFixture {
  protected:
    // Plays the first pass to its end, tapping the deck whenever a player could, and returns the
    // cards in the order they left the deck (a card appears on its pile in the frame it is
    // dealt; fours that form are taken off meanwhile).
    std::vector<std::string> primoGiro() {
        std::vector<std::string> usciti;
        std::set<const GameObject*> visti;
        auto guarda = [&] {
            for (int p = 0; p < 4; ++p)
                for (int i = 0; i < pila(p)->childCount(); ++i)
                    if (const GameObject* c = pila(p)->child(i); visti.insert(c).second)
                        usciti.emplace_back(Engine::originalName(c->name()));
        };
        auto passoGuardando = [&] {
            passo();
            guarda();
        };
        // Two minutes of game time bound the loop: a deal that stalls returns a short list, which
        // fails the caller's comparison instead of hanging.
        const double fine = e->gameTime() + 120;
        guarda();
        while (mazzo().n > 0 && e->gameTime() < fine) {
            const auto* collider = trova("Mazzo")->get<BoxCollider>();
            if (gestore().comandi && mazzo().finedistribuzione && collider->enabled) {
                e->pointerPressed(schermo(trova("Mazzo")->position()));
                passoGuardando();
                e->pointerReleased(schermo(trova("Mazzo")->position()));
            }
            passoGuardando();
        }
        return usciti;
    }
};

TEST_F(NumeroSulTavoloTest, TheTableDealsItsNumbersCardsInOrderWhateverTheRunDrewBefore) {
    struct Caso {
        std::int32_t numero;
        std::uint32_t seme;
    };
    // The first two cases change only the seed and must deal alike; the first and third change
    // only the number.
    for (const Caso c : {Caso{123456789, 7}, Caso{123456789, 99}, Caso{555000111, 7}}) {
        apri(4, c.seme, c.numero);
        EXPECT_EQ(mazzo().numero, c.numero);
        EXPECT_EQ(trova("NumeroPartita")->get<UiText>()->text, std::to_string(c.numero));
        EXPECT_EQ(primoGiro(), partita::carte(c.numero)) << c.numero << " seed " << c.seme;
    }
}

TEST_F(NumeroSulTavoloTest, EachGameHasANewNumberAndASeededRunTheSameOnes) {
    auto numeri = [this](std::int32_t chiesta) {
        apri(4, 7, chiesta);
        std::vector<std::int32_t> n = {mazzo().numero};
        for (int g = 0; g < 2; ++g) {
            gestore().Riprova();
            // Waits until the number differs from the last one stored, so drawing the same number
            // again would time out. EXPECT is used because ASSERT cannot leave a lambda that
            // returns a value.
            EXPECT_TRUE(finche([&] { return mazzo().numero != n.back(); }, 3)) << "a new game";
            n.push_back(mazzo().numero);
        }
        return n;
    };
    const std::vector<std::int32_t> seminata = numeri(0);
    for (std::int32_t n : seminata) EXPECT_TRUE(partita::valido(n)) << n;
    EXPECT_EQ(numeri(0), seminata) << "the same seed, the same games";
    EXPECT_EQ(std::set<std::int32_t>(seminata.begin(), seminata.end()).size(), 3u);

    // A deal asked for is the first table's only: a retry deals a new one.
    const std::vector<std::int32_t> chiesta = numeri(444555666);
    EXPECT_EQ(chiesta[0], 444555666);
    EXPECT_NE(chiesta[1], 444555666);
    EXPECT_NE(chiesta[2], 444555666);
    EXPECT_EQ(trova(oggetti::PartitaScelta), nullptr);
}

}  // namespace
}  // namespace mz::test
