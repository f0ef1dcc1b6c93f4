#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mz {

// One of the 40 cards: a value from 1 to 10 and a suit, B, C, D or S. The rules compare values
// only; the suit tells the cards apart and names their pictures. A card is one byte, its code
// (value − 1) × 4 + suit, 0 to 39, which orders the cards by value and then by suit.
class CartaDaGioco {
  public:
    static constexpr int kValori = 10;
    static constexpr int kSemi = 4;
    static constexpr int kCarte = kValori * kSemi;
    static constexpr std::array<char, kSemi> kLettere = {'B', 'C', 'D', 'S'};

    // The ace of B (code 0).
    constexpr CartaDaGioco() = default;
    // valore 1 to 10, seme 0 to 3 (the index of its letter in kLettere); anything else throws
    // std::invalid_argument.
    CartaDaGioco(int valore, int seme);

    // The card of that code, if it is 0 to 39.
    static std::optional<CartaDaGioco> daCodice(int codice);
    // The card of that name: its value in decimal digits, then its suit letter ("7D", "10S").
    // Nothing else: no spaces, lower-case letters, leading zeros or signs.
    static std::optional<CartaDaGioco> leggi(std::string_view nome);

    int valore() const { return codice_ / kSemi + 1; }
    int seme() const { return codice_ % kSemi; }
    char lettera() const { return kLettere[static_cast<std::size_t>(seme())]; }
    int codice() const { return codice_; }
    // "7D", "10S": what leggi reads back, and the name of the card's template.
    std::string nome() const;

    auto operator<=>(const CartaDaGioco&) const = default;

  private:
    std::uint8_t codice_ = 0;
};

// A moment of a game at the table, apart from any scene: what lies on the four piles, what is
// left in the deck and in which order it will come out, and how many redeals are left. Nothing
// here checks that the cards are the 40 of one deck; the rules (Regole.h) say what follows from
// a position, and valida() whether a game could have reached it.
struct Posizione {
    static constexpr int kPile = 4;

    // Piles 0 to 3, left to right; each from its bottom card to its top card.
    std::array<std::vector<CartaDaGioco>, kPile> mazzetti;
    // The deck in dealing order: the next card to be dealt first.
    std::vector<CartaDaGioco> mazzo;
    int giri = 0;      // redeals left
    int concessi = 0;  // redeals the game allows (2, 4 or 6): what the game was started with

    bool operator==(const Posizione&) const = default;

    // Every card on the piles and in the deck.
    int carte() const;

    // Whether a game could be at this position: no card twice, a redeal count from 0 to the
    // allowance, an allowance from 0 to kMaxConcessi, and no pile with four equal cards on top
    // (they would have been taken off). `perche` gets the reason when it is not.
    static constexpr int kMaxConcessi = 6;
    bool valida(std::string* perche = nullptr) const;

    // A line of text that leggi reads back: the four piles bottom to top, split by "|", then the
    // deck in dealing order, then the redeals left and allowed, the parts split by ";":
    //   "7D 7C | 3B | | 5S ; 1B 2B ; 2/4"
    std::string testo() const;
    // The position that line writes, if it is one: four piles, card names as
    // CartaDaGioco::leggi reads them, any amount of spaces between the words.
    static std::optional<Posizione> leggi(std::string_view testo);
};

// A list of card names split by spaces ("1B 7D 10S"), as CartaDaGioco::leggi reads them. On a
// word that is no card it returns nothing and puts that word in `sbagliata`.
std::optional<std::vector<CartaDaGioco>> leggiCarte(std::string_view testo,
                                                    std::string* sbagliata = nullptr);
// The names split by single spaces.
std::string scriviCarte(const std::vector<CartaDaGioco>& carte);

}  // namespace mz
