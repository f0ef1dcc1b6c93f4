// The catalogues of texts, one per language: the same keys in each, every text there, and the
// language and the options read from the store as a fresh install and odd values want.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/MemoryStore.h"
#include "settings/Chiavi.h"
#include "settings/Opzioni.h"
#include "settings/Testi.h"

namespace mz {
namespace {

// Emplace keeps the first text of a repeated key and reports the failure, so the repeat goes into
// `doppie`. That list is only added to; the caller clears it between languages.
std::map<std::string, std::string> comeMappa(Lingua l, std::vector<std::string>& doppie) {
    std::map<std::string, std::string> m;
    for (const Voce& v : catalogo(l))
        if (!m.emplace(v.chiave, v.testo).second) doppie.push_back(v.chiave);
    return m;
}

TEST(CatalogoTest, EveryLanguageHasEveryKeyOnceAndATextForEach) {
    std::vector<std::string> doppie;
    // Italian is the reference for the other catalogues. Repeats found here are dropped by the
    // clear below, and found again when the loop reaches Italian itself.
    const auto italiano = comeMappa(Lingua::Italiano, doppie);
    ASSERT_FALSE(italiano.empty());
    for (const Lingua l : kLingue) {
        SCOPED_TRACE(codiceLingua(l));
        doppie.clear();
        const auto voci = comeMappa(l, doppie);
        EXPECT_EQ(doppie, std::vector<std::string>{}) << "keys given twice";
        // Collected first and compared with an empty set afterwards, so that one failure lists all
        // the keys at fault.
        std::set<std::string> mancanti, inPiu;
        for (const auto& [k, t] : italiano)
            if (!voci.count(k)) mancanti.insert(k);
        for (const auto& [k, t] : voci) {
            if (!italiano.count(k)) inPiu.insert(k);
            // Must stop the test here, because front and back are undefined on an empty string.
            ASSERT_FALSE(t.empty()) << k;
            EXPECT_TRUE(t.front() != ' ' && t.front() != '\n' && t.back() != ' ' &&
                        t.back() != '\n')
                << k << " starts or ends with a space or a break";
        }
        EXPECT_EQ(mancanti, std::set<std::string>{}) << "keys the language lacks";
        EXPECT_EQ(inPiu, std::set<std::string>{}) << "keys the Italian catalogue lacks";
        // Each language is offered by its own name, whatever the language on screen.
        EXPECT_EQ(voci.at("lingua.italiano"), "Italiano");
        EXPECT_EQ(voci.at("lingua.inglese"), "English");
    }
}

TEST(CatalogoTest, ATextIsLookedUpInTheLanguageAskedForOrTheOneChosen) {
    EXPECT_STREQ(testo(Lingua::Italiano, "menu.gioca"), "Gioca");
    EXPECT_STREQ(testo(Lingua::Inglese, "menu.gioca"), "Play");
    EXPECT_STREQ(testoItaliano("comune.indietro"), "Indietro");
    // An empty store stands for a fresh install, which reads as Italian until a 1 is written.
    MemoryStore store;
    EXPECT_STREQ(testo(store, "comune.indietro"), "Indietro");
    store.write(chiavi::Lingua, 1);
    EXPECT_STREQ(testo(store, "comune.indietro"), "Back");
    // The last line of each catalogue, which sit at different places in the two.
    EXPECT_STREQ(testo(Lingua::Inglese, "pagina.ancora"), "Play again");
    EXPECT_STREQ(testo(Lingua::Italiano, "pagina.ancora"), "Gioca ancora");
}

TEST(ChiaviOpzioniTest, TheOptionKeysKeepTheirSpellingApartFromTheDesignsTwelve) {
    const std::vector<std::string> attese = {"Suggerimento", "SoloVincibili", "Annulla",
                                             "ToccaPerSpostare", "Lingua"};
    // Compared as vectors, so the order of the keys counts as well as their spelling.
    const std::vector<std::string> chiavi(chiavi::opzioni.begin(), chiavi::opzioni.end());
    EXPECT_EQ(chiavi, attese);
    // Options and the other keys are names in the same kind of store, where a shared spelling
    // would make one value overwrite the other.
    for (const char* o : chiavi::opzioni)
        for (const char* d : chiavi::tutte) EXPECT_STRNE(o, d);
}

TEST(ChiaviOpzioniTest, AnOptionIsOnOnlyAtOneAndTheLanguageIsEnglishOnlyAtOne) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // Values other than 1 count as off, so a switch takes them to 1: a stored 2 becomes 1, where a
    // plain 1 - v would give -1.
    const struct {
        std::optional<std::int32_t> valore;  // nullopt: never written
        bool acceso;
        std::int32_t dopo;  // the value a switch writes next
    } casi[] = {{std::nullopt, false, 1}, {0, false, 1},   {1, true, 0}, {2, false, 1},
                {-1, false, 1},           {kMax, false, 1}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.valore ? std::to_string(*c.valore) : "missing");
        // A new store for each case keeps the missing one truly missing.
        MemoryStore store;
        for (const char* k : chiavi::opzioni)
            if (c.valore) store.write(k, *c.valore);
        // The language key is left out because it is read through linguaScelta below, by the same
        // rule that only 1 counts.
        for (const char* k : {chiavi::Suggerimento, chiavi::SoloVincibili, chiavi::Annulla,
                              chiavi::ToccaPerSpostare})
            EXPECT_EQ(opzioneAttiva(store, k), c.acceso) << k;
        EXPECT_EQ(linguaScelta(store), c.acceso ? Lingua::Inglese : Lingua::Italiano);
        EXPECT_EQ(opzioneCambiata(store.read(chiavi::Suggerimento)), c.dopo);
    }
    EXPECT_STREQ(codiceLingua(Lingua::Italiano), "it");
    EXPECT_STREQ(codiceLingua(Lingua::Inglese), "en");
}

}  // namespace
}  // namespace mz
