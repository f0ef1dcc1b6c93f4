#include "Testi.h"

#include <array>

#include "Chiavi.h"
#include "TestiInglese.h"

namespace mz {

namespace testi {
void chiaveNonNelCatalogo() {}
}  // namespace testi

namespace {

constexpr std::size_t kVoci = std::size(testi::kItaliano);

// Where each Italian line's key is in the English catalogue; -1 where it is missing. Worked out
// when the program is compiled, so that a text costs an index at run time.
constexpr std::array<std::ptrdiff_t, kVoci> kPosizioniInglesi = [] {
    std::array<std::ptrdiff_t, kVoci> posizioni{};
    for (std::size_t i = 0; i < kVoci; ++i) {
        posizioni[i] = -1;
        for (std::size_t j = 0; j < std::size(testi::kInglese); ++j)
            if (std::string_view(testi::kItaliano[i].chiave) == testi::kInglese[j].chiave)
                posizioni[i] = static_cast<std::ptrdiff_t>(j);
    }
    return posizioni;
}();

}  // namespace

Lingua linguaScelta(KeyValueStore& store) {
    return store.read(chiavi::Lingua) == 1 ? Lingua::Inglese : Lingua::Italiano;
}

const char* codiceLingua(Lingua lingua) {
    return lingua == Lingua::Inglese ? "en" : "it";
}

const char* testo(Lingua lingua, Chiave chiave) {
    const std::size_t i = chiave.indice();
    if (lingua == Lingua::Inglese && kPosizioniInglesi[i] >= 0)
        return testi::kInglese[static_cast<std::size_t>(kPosizioniInglesi[i])].testo;
    return testi::kItaliano[i].testo;
}

const char* testo(KeyValueStore& store, Chiave chiave) {
    return testo(linguaScelta(store), chiave);
}

std::vector<Voce> catalogo(Lingua lingua) {
    if (lingua == Lingua::Inglese) return {std::begin(testi::kInglese), std::end(testi::kInglese)};
    return {std::begin(testi::kItaliano), std::end(testi::kItaliano)};
}

}  // namespace mz
