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

// Where each Italian line's key is in another language's catalogue; -1 where it is missing.
// Worked out when the program is compiled, so that a text costs an index at run time.
template <std::size_t N>
constexpr std::array<std::ptrdiff_t, kVoci> posizioni(const Voce (&voci)[N]) {
    std::array<std::ptrdiff_t, kVoci> p{};
    for (std::size_t i = 0; i < kVoci; ++i) {
        p[i] = -1;
        for (std::size_t j = 0; j < N; ++j)
            if (std::string_view(testi::kItaliano[i].chiave) == voci[j].chiave)
                p[i] = static_cast<std::ptrdiff_t>(j);
    }
    return p;
}

// Every language but Italian: its catalogue and where its lines are.
struct Traduzione {
    const Voce* voci;
    std::size_t n;
    std::array<std::ptrdiff_t, kVoci> posizioni;
};
constexpr Traduzione kTraduzioneInglese{testi::kInglese, std::size(testi::kInglese),
                                        posizioni(testi::kInglese)};

const Traduzione* traduzione(Lingua lingua) {
    return lingua == Lingua::Inglese ? &kTraduzioneInglese : nullptr;
}

}  // namespace

Lingua linguaScelta(KeyValueStore& store) {
    return store.read(chiavi::Lingua) == 1 ? Lingua::Inglese : Lingua::Italiano;
}

const char* codiceLingua(Lingua lingua) {
    return lingua == Lingua::Inglese ? "en" : "it";
}

const char* testo(Lingua lingua, Chiave chiave) {
    const std::size_t i = chiave.indice();
    if (const Traduzione* t = traduzione(lingua); t && t->posizioni[i] >= 0)
        return t->voci[static_cast<std::size_t>(t->posizioni[i])].testo;
    return testi::kItaliano[i].testo;
}

const char* testo(KeyValueStore& store, Chiave chiave) {
    return testo(linguaScelta(store), chiave);
}

std::vector<Voce> catalogo(Lingua lingua) {
    if (const Traduzione* t = traduzione(lingua)) return {t->voci, t->voci + t->n};
    return {std::begin(testi::kItaliano), std::end(testi::kItaliano)};
}

}  // namespace mz
