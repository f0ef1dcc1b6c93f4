#pragma once
// The texts the game shows, in the player's language. Each language has one catalogue, a table
// of keys and texts (TestiItaliano.h, TestiInglese.h); the code names a text by its key.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "TestiItaliano.h"
#include "Voce.h"
#include "platform/KeyValueStore.h"

namespace mz {

// The languages, by the value of the key "Lingua".
enum class Lingua : std::int32_t { Italiano = 0, Inglese = 1 };
inline constexpr Lingua kLingue[] = {Lingua::Italiano, Lingua::Inglese};

// The player's language, read now: English at 1, Italian (the default) for any other value.
Lingua linguaScelta(KeyValueStore& store);
// The language's code, as a web page names it: "it", "en".
const char* codiceLingua(Lingua lingua);

namespace testi {
// Named so that the compiler's message says what is wrong: called only by a key's check, at
// compile time, for a key that no line of the catalogue has.
void chiaveNonNelCatalogo();
}  // namespace testi

// A text's key, checked when the code is compiled: a string literal stands for one wherever a
// Chiave is taken, and a key that the Italian catalogue lacks does not compile.
class Chiave {
  public:
    consteval Chiave(const char* nome) : indice_(cerca(nome)) {}
    // Its line in the Italian catalogue.
    constexpr std::size_t indice() const { return indice_; }
    constexpr const char* nome() const { return testi::kItaliano[indice_].chiave; }

  private:
    static consteval std::size_t cerca(const char* nome) {
        const std::string_view n(nome);
        for (std::size_t i = 0; i < std::size(testi::kItaliano); ++i)
            if (n == testi::kItaliano[i].chiave) return i;
        testi::chiaveNonNelCatalogo();
        return 0;
    }
    std::size_t indice_;
};

// The text in that language. A key missing from a language's catalogue (the tests refuse one)
// shows its Italian text rather than nothing.
const char* testo(Lingua lingua, Chiave chiave);
// In the language the player has chosen, read now.
const char* testo(KeyValueStore& store, Chiave chiave);
// The Italian text, as a constant of the program.
consteval const char* testoItaliano(const char* chiave) {
    return testi::kItaliano[Chiave(chiave).indice()].testo;
}

// A language's whole catalogue, in its own order: for the tests and for the web page's texts.
std::vector<Voce> catalogo(Lingua lingua);

}  // namespace mz
