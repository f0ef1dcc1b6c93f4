/*
 * Checks the text forms of cards and positions: a card to its name, its code and back, a list of
 * names split on blanks, and a whole position with its four piles, deck and redeal counts. The
 * parsers answer bad input with an empty optional, while the card constructor throws. A text can
 * be readable and still describe an impossible position, so the last test parses each case first
 * and only then asks for its validity.
 */
#include <gtest/gtest.h>

#include "table/Posizione.h"

namespace mz::test {
namespace {

TEST(CartaDaGioco, OgniCartaHaUnNomeEUnCodiceCheSiRileggono) {
    // One flag per code: ten values by four suits make 40 cards, so two cards sharing a code would
    // find the flag already set.
    std::array<bool, CartaDaGioco::kCarte> visti{};
    for (int v = 1; v <= 10; ++v)
        for (int s = 0; s < 4; ++s) {
            const CartaDaGioco c(v, s);
            EXPECT_EQ(c.valore(), v);
            EXPECT_EQ(c.seme(), s);
            EXPECT_EQ(CartaDaGioco::leggi(c.nome()), c) << c.nome();
            EXPECT_EQ(CartaDaGioco::daCodice(c.codice()), c);
            // The range is asserted, not just expected, because the code indexes the array below.
            ASSERT_GE(c.codice(), 0);
            ASSERT_LT(c.codice(), CartaDaGioco::kCarte);
            EXPECT_FALSE(visti[static_cast<std::size_t>(c.codice())]) << c.nome();
            visti[static_cast<std::size_t>(c.codice())] = true;
        }
    EXPECT_EQ(CartaDaGioco(10, 3).nome(), "10S");
    EXPECT_EQ(CartaDaGioco(7, 2).nome(), "7D");
    EXPECT_EQ(CartaDaGioco(1, 0).nome(), "1B");
    EXPECT_EQ(CartaDaGioco::daCodice(40), std::nullopt);
    EXPECT_EQ(CartaDaGioco::daCodice(-1), std::nullopt);
    EXPECT_THROW(CartaDaGioco(11, 0), std::invalid_argument);
    EXPECT_THROW(CartaDaGioco(0, 0), std::invalid_argument);
    EXPECT_THROW(CartaDaGioco(5, 4), std::invalid_argument);
}

TEST(CartaDaGioco, RifiutaCioCheNonEUnNome) {
    // Only the exact spelling counts: no leading zero, sign, blank or lowercase suit, and "1OS"
    // has a letter O for the zero.
    for (const char* nome : {"", "B", "7", "10", "0B", "11C", "07D", "7d", " 7D", "7D ", "7DD",
                             "+7D", "-1B", "1OS", "10X", "100S"})
        EXPECT_EQ(CartaDaGioco::leggi(nome), std::nullopt) << '"' << nome << '"';
}

TEST(CartaDaGioco, UnaListaDiNomiSiLeggeOSiDiceDoveSbaglia) {
    const auto carte = leggiCarte("  1B 7D\t10S ");
    ASSERT_TRUE(carte);
    EXPECT_EQ(scriviCarte(*carte), "1B 7D 10S");
    std::string sbagliata;
    EXPECT_EQ(leggiCarte("1B 7E 10S", &sbagliata), std::nullopt);
    EXPECT_EQ(sbagliata, "7E");
    // No names at all is a good, empty list, not a failure.
    EXPECT_EQ(leggiCarte(""), std::vector<CartaDaGioco>{});
}

TEST(Posizione, IlTestoSiRilegge) {
    const auto p = Posizione::leggi("7D 7C | 3B |  | 5S ; 1B 2B ; 2/4");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->mazzetti[0].size(), 2u);
    EXPECT_EQ(p->mazzetti[0].back().nome(), "7C");  // the top card comes last
    EXPECT_TRUE(p->mazzetti[2].empty());
    EXPECT_EQ(p->mazzo.front().nome(), "1B");  // the next card to be dealt comes first
    EXPECT_EQ(p->giri, 2);
    EXPECT_EQ(p->concessi, 4);
    // Piles and deck together: 2 + 1 + 0 + 1 on the piles and 2 in the deck.
    EXPECT_EQ(p->carte(), 6);
    EXPECT_EQ(p->testo(), "7D 7C | 3B |  | 5S ; 1B 2B ; 2/4");
    EXPECT_EQ(Posizione::leggi(p->testo()), p);
    for (const char* testo :
         {"", "1B | | ; ; 0/0", "| | | | ; ; 0/0", "| | | ; ; 0", "| | | ; 1Q ; 0/0",
          "| | | ; ; 0/0 ; ", "| | | ; ; x/2", "| | | ; ; 1 / 2"})
        EXPECT_EQ(Posizione::leggi(testo), std::nullopt) << testo;
}

TEST(Posizione, ValidaSoloCioCheUnaPartitaRaggiunge) {
    struct Caso {
        const char* testo;
        bool valida;
    };
    for (const Caso& c :
         {Caso{"7D 7C | 3B | | 5S ; 1B 2B ; 2/4", true}, Caso{"| | | ; ; 0/0", true},
          Caso{"7D | 7D | | ; ; 0/2", false},           // a card twice
          Caso{"7D | | | ; 7D ; 0/2", false},           // on a pile and in the deck
          Caso{"1B 7D 7C 7B 7S | | | ; ; 0/2", false},  // a four left on top
          Caso{"7D 7C 7B 1B 7S | | | ; ; 0/2", true},   // four, not on top
          Caso{"| | | ; ; 3/2", false}, Caso{"| | | ; ; 8/8", false}}) {
        // Fresh for each case, so a reason left by an earlier one cannot pass for this one's.
        std::string perche;
        EXPECT_EQ(Posizione::leggi(c.testo)->valida(&perche), c.valida) << c.testo;
        EXPECT_EQ(perche.empty(), c.valida) << c.testo << ": " << perche;
    }
}

}  // namespace
}  // namespace mz::test
