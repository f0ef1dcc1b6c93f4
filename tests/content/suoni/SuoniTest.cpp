#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "content/Contenuto.h"
#include "content/NomiClip.h"
#include "content/suoni/SuoniBrani.h"

namespace mz {
namespace {

// Synthesis takes a moment; the clips are made once for the whole suite.
const AudioLibrary& libreria() {
    static const AudioLibrary lib = [] {
        AudioLibrary l;
        registraSuoni(l);
        return l;
    }();
    return lib;
}

struct Atteso {
    const char* nome;
    double minimo, massimo;  // seconds
    long battuta;            // frames per bar for a loop, 0 otherwise
};

const Atteso kEffetti[] = {
    {"sposta", 0.05, 0.8, 0},     {"corretto", 0.05, 0.8, 0},   {"annulla", 0.05, 0.8, 0},
    {"suonoruota", 0.05, 0.8, 0}, {"suonocarta", 0.05, 0.8, 0}, {"suonomazzo", 0.05, 0.8, 0},
    {"quattro", 0.05, 0.8, 0},    {"distruggi", 0.05, 0.8, 0},  {"mazzetto", 0.05, 0.8, 0},
    {"riavvolgi", 0.05, 0.8, 0},  {"click", 0.05, 0.8, 0},
};
const Atteso kMusiche[] = {
    {"musica_menu", 20, 40, suoni::kBattutaMenu},
    {"musica_gioco", 30, 60, suoni::kBattutaGioco},
    {"musica_vittoria", 3, 6, 0},
    {"musica_perso", 3, 5, 0},
};

// A clip's samples, held whole or read from its stream once it is ready.
std::vector<std::int16_t> campioni(const AudioClip& c) {
    if (!c.streamed()) return c.samples;
    std::unique_ptr<AudioStream> s = c.stream();
    while (!s->ready()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::vector<std::int16_t> out(c.frames() * 2);
    EXPECT_EQ(s->read(out.data(), c.frames()), c.frames());
    std::int16_t oltre[8];
    EXPECT_EQ(s->read(oltre, 4), 0u) << "more than its length";
    return out;
}

int piccoDi(const std::vector<std::int16_t>& s, std::size_t da, std::size_t a) {
    int m = 0;
    for (std::size_t i = da; i < a; ++i) m = std::max(m, std::abs(int(s[i])));
    return m;
}

// Loudest 20 ms RMS, as a fraction of full scale.
double rmsMassimo(const AudioClip& c) {
    const std::size_t finestra = 2 * 882;
    double somma = 0, massimo = 0;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        somma += double(c.samples[i]) * c.samples[i];
        if (i >= finestra) somma -= double(c.samples[i - finestra]) * c.samples[i - finestra];
        massimo = std::max(massimo, somma);
    }
    return std::sqrt(massimo / double(finestra)) / 32768.0;
}

// A loop's seam is smooth when the step from its last frame to its first is no larger than the
// steps inside it usually are (their 99.9th percentile), on both channels; with a bar length,
// also no larger than the largest step across its inner bar lines, where the same downbeat meets
// the ringing of the bar before (a seam that drops those tails jumps by their whole level).
struct Cucitura {
    bool liscia;
    int passo, tipico, battute;
};
Cucitura cucitura(const std::vector<std::int16_t>& s, long battuta = 0) {
    Cucitura esito{true, 0, 0, 0};
    const std::size_t frames = s.size() / 2;
    for (std::size_t ch = 0; ch < 2; ++ch) {
        auto passoA = [&](std::size_t i) {  // step into frame i from the one before, cyclically
            const std::size_t prima = (i + frames - 1) % frames;
            return std::abs(int(s[2 * i + ch]) - int(s[2 * prima + ch]));
        };
        std::vector<int> passi;
        passi.reserve(frames);
        for (std::size_t i = 1; i < frames; ++i) passi.push_back(passoA(i));
        std::nth_element(passi.begin(), passi.begin() + long(passi.size() * 999 / 1000),
                         passi.end());
        const int tipico = passi[passi.size() * 999 / 1000];
        int battute = tipico;
        if (battuta > 0) {
            battute = 0;
            for (std::size_t i = std::size_t(battuta); i < frames; i += std::size_t(battuta))
                battute = std::max(battute, passoA(i));
        }
        const int passo = passoA(0);
        if (passo > tipico || passo > battute) esito.liscia = false;
        esito.passo = std::max(esito.passo, passo);
        esito.tipico = std::max(esito.tipico, tipico);
        esito.battute = std::max(esito.battute, battute);
    }
    return esito;
}

TEST(SuoniTest, EveryClipExistsWithAPlausibleLengthAndNoClipping) {
    std::vector<Atteso> tutti(std::begin(kEffetti), std::end(kEffetti));
    tutti.insert(tutti.end(), std::begin(kMusiche), std::end(kMusiche));
    for (const Atteso& a : tutti) {
        SCOPED_TRACE(a.nome);
        const AudioClip* c = libreria().find(a.nome);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->name, a.nome);
        const std::vector<std::int16_t> s = campioni(*c);
        EXPECT_EQ(s.size(), 2 * c->frames());
        EXPECT_GE(c->seconds(), a.minimo);
        EXPECT_LE(c->seconds(), a.massimo);
        const int p = piccoDi(s, 0, s.size());
        EXPECT_LT(p, int(0.9 * 32767)) << "too close to clipping";
        EXPECT_GT(p, int(0.1 * 32767)) << "barely audible";
    }
}

// The clips the scenes play are all made, and each of them is measured above.
TEST(SuoniTest, EveryNamedClipIsMadeAndMeasured) {
    std::set<std::string> misurati;
    for (const Atteso& a : kEffetti) misurati.insert(a.nome);
    for (const Atteso& a : kMusiche) misurati.insert(a.nome);
    EXPECT_EQ(misurati, std::set<std::string>(clip::tutti.begin(), clip::tutti.end()));
    for (const char* nome : clip::tutti) EXPECT_TRUE(libreria().contains(nome)) << nome;
}

TEST(SuoniTest, EffectsStartAndEndInSilence) {
    // A tap may be loud 2 ms in, but it must rise from silence, not jump: the first third of a
    // millisecond stays quiet. Every tail has died away by the last 2 ms.
    const std::size_t salita = 2 * 14, bordo = 2 * 88;
    for (const Atteso& a : kEffetti) {
        SCOPED_TRACE(a.nome);
        const auto s = campioni(*libreria().find(a.nome));
        ASSERT_GT(s.size(), 4 * bordo);
        EXPECT_LE(std::abs(int(s[0])) + std::abs(int(s[1])), 64);
        EXPECT_LE(std::abs(int(s[s.size() - 1])) + std::abs(int(s[s.size() - 2])), 64);
        EXPECT_LT(piccoDi(s, 0, salita), 0.1 * 32767) << "clicks at the start";
        EXPECT_LT(piccoDi(s, s.size() - bordo, s.size()), 0.02 * 32767) << "clicks at the end";
    }
}

TEST(SuoniTest, EffectsAreBalancedAgainstEachOther) {
    std::vector<double> livelli;
    for (const Atteso& a : kEffetti) livelli.push_back(rmsMassimo(*libreria().find(a.nome)));
    std::vector<double> ordinati = livelli;
    std::sort(ordinati.begin(), ordinati.end());
    const double mediana = ordinati[ordinati.size() / 2];
    for (std::size_t i = 0; i < livelli.size(); ++i) {
        SCOPED_TRACE(kEffetti[i].nome);
        // Within about 8 dB of the middle one: none lost under the others, none startling.
        EXPECT_GT(livelli[i], mediana / 2.5);
        EXPECT_LT(livelli[i], mediana * 2.5);
    }
}

TEST(SuoniTest, LoopsAreWholeBarsWithASmoothSeam) {
    for (const Atteso& a : kMusiche) {
        if (a.battuta == 0) continue;
        SCOPED_TRACE(a.nome);
        const auto s = campioni(*libreria().find(a.nome));
        const long frames = long(s.size() / 2);
        EXPECT_EQ(frames % a.battuta, 0) << "not a whole number of bars";
        const Cucitura c = cucitura(s, a.battuta);
        EXPECT_TRUE(c.liscia) << "seam step " << c.passo << " against typical " << c.tipico
                              << " and bar lines " << c.battute;
        // And no fade hides the seam: the music plays on through the last and first bars.
        const std::size_t mezzo = std::size_t(AudioClip::kRate);  // half a second, stereo
        EXPECT_GT(piccoDi(s, 0, mezzo), 0.1 * 32767);
        EXPECT_GT(piccoDi(s, s.size() - mezzo, s.size()), 0.1 * 32767);
    }
}

TEST(SuoniTest, SeamCheckTellsACutWaveFromAWholeOne) {
    auto seno = [](double periodi, std::size_t frames) {
        std::vector<std::int16_t> s(2 * frames);
        for (std::size_t i = 0; i < frames; ++i)
            s[2 * i] = s[2 * i + 1] = std::int16_t(
                std::lround(12000 * std::sin(2 * M_PI * periodi * double(i) / double(frames))));
        return s;
    };
    EXPECT_TRUE(cucitura(seno(100, 44100)).liscia);
    EXPECT_FALSE(cucitura(seno(100.4, 44100)).liscia);
    // Bars of 441 frames (a whole number of periods each): smooth, then cut at the seam.
    EXPECT_TRUE(cucitura(seno(100, 44100), 441).liscia);
    auto tagliato = seno(100, 44100);
    tagliato.resize(tagliato.size() - 2 * 20);
    EXPECT_FALSE(cucitura(tagliato, 441).liscia);
}

TEST(SuoniTest, MusicIsPannedInStereo) {
    for (const Atteso& a : kMusiche) {
        SCOPED_TRACE(a.nome);
        const auto s = campioni(*libreria().find(a.nome));
        double differenza = 0, somma = 0;
        for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
            differenza += std::abs(int(s[i]) - int(s[i + 1]));
            somma += std::abs(int(s[i])) + std::abs(int(s[i + 1]));
        }
        EXPECT_GT(differenza, 0.05 * somma);
    }
}

// The music is made as it plays, into a small buffer: read in blocks of any size, across its
// loop's seam and round again, it is the piece rendered whole, sample for sample.
TEST(SuoniTest, StreamedMusicIsTheWholePieceSampleForSample) {
    for (const suoni::Spartito& brano : suoni::brani()) {
        SCOPED_TRACE(brano.nome);
        auto partitura = std::make_shared<const suoni::Partitura>(brano.scrivi());
        const AudioClip intero = suoni::clipIntero(brano.nome, *partitura);
        const std::size_t n = intero.samples.size() / 2;
        ASSERT_GT(n, 0u);
        // Prepared on its own thread, when first read, or in slices: the same samples.
        using suoni::Preparazione;
        for (const Preparazione modo :
             {Preparazione::SuUnFilo, Preparazione::AllaPrimaLettura, Preparazione::AFette}) {
            SCOPED_TRACE(modo == Preparazione::SuUnFilo           ? "prepared on a thread"
                         : modo == Preparazione::AllaPrimaLettura ? "prepared when read"
                                                                  : "prepared in slices");
            const AudioClip flusso = suoni::clipInFlusso(brano.nome, partitura, modo);
            ASSERT_TRUE(flusso.streamed());
            EXPECT_EQ(flusso.frames(), n);
            EXPECT_TRUE(flusso.samples.empty()) << "the piece is not held whole";
            std::unique_ptr<AudioStream> s = flusso.stream();
            ASSERT_EQ(static_cast<bool>(flusso.prepare), modo == Preparazione::AFette);
            if (flusso.prepare) {
                int fette = 1;
                EXPECT_FALSE(s->ready());
                while (!flusso.prepare()) ++fette;
                EXPECT_GT(fette, 1) << "a slice is a small part of the piece";
                EXPECT_TRUE(flusso.prepare()) << "nothing more once done";
            }
            while (!s->ready()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const bool giro = partitura->giro > 0;
            const std::size_t blocchi[] = {1, 3, 64, 1000, 4097, 17, 512, 2};
            std::vector<std::int16_t> buf(2 * 4097);
            std::size_t letti = 0, diversi = 0, primo = 0, k = 0;
            const std::size_t fino = giro ? 2 * n + n / 3 : n;  // twice round a loop, and on
            while (letti < fino) {
                const std::size_t voluti = std::min(blocchi[k++ % 8], fino - letti);
                const std::size_t avuti = s->read(buf.data(), voluti);
                for (std::size_t i = 0; i < 2 * avuti; ++i) {
                    const std::size_t f = (letti + i / 2) % n;
                    if (buf[i] != intero.samples[2 * f + i % 2] && diversi++ == 0)
                        primo = letti + i / 2;
                }
                letti += avuti;
                if (avuti < voluti) {
                    ASSERT_EQ(letti % n, 0u) << "ended before its end";
                    if (!giro) break;
                    s->rewind();
                }
            }
            EXPECT_EQ(letti, fino);
            EXPECT_EQ(diversi, 0u) << "first differs at frame " << primo;
            if (!giro) {
                EXPECT_EQ(s->read(buf.data(), 10), 0u) << "more after its end";
            }
        }
    }
}

// Without threads the page asks for the music's preparation between frames; a piece played
// before it is done plays silence, does a slice with each read, and then starts at its start.
TEST(SuoniTest, MusicPreparedInSlicesPlaysSilenceThenFromItsFirstFrame) {
    const std::vector<suoni::Spartito> tutti = suoni::brani();
    const suoni::Spartito& brano = tutti.back();
    auto partitura = std::make_shared<const suoni::Partitura>(brano.scrivi());
    const AudioClip intero = suoni::clipIntero(brano.nome, *partitura);
    const AudioClip flusso =
        suoni::clipInFlusso(brano.nome, partitura, suoni::Preparazione::AFette);
    std::unique_ptr<AudioStream> s = flusso.stream();
    std::vector<std::int16_t> buf(2 * 256, 1);
    int letture = 0;
    for (;;) {
        ASSERT_LT(++letture, 10000) << "reading alone never finishes the preparation";
        ASSERT_EQ(s->read(buf.data(), 256), 256u);
        if (s->ready()) break;  // that read did the last slice, and played the first frames
        ASSERT_TRUE(std::all_of(buf.begin(), buf.end(), [](std::int16_t v) { return v == 0; }));
    }
    EXPECT_GT(letture, 1);
    EXPECT_TRUE(std::equal(buf.begin(), buf.end(), intero.samples.begin()));
    EXPECT_TRUE(flusso.prepare()) << "the reads did the preparation";
}

TEST(SuoniTest, ClipsAreIdenticalOnEveryRun) {
    AudioLibrary di_nuovo;
    registraSuoni(di_nuovo);
    std::vector<Atteso> tutti(std::begin(kEffetti), std::end(kEffetti));
    tutti.insert(tutti.end(), std::begin(kMusiche), std::end(kMusiche));
    for (const Atteso& a : tutti) {
        SCOPED_TRACE(a.nome);
        const AudioClip* c = di_nuovo.find(a.nome);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(campioni(*c) == campioni(*libreria().find(a.nome)));
    }
}

// Each clip's samples as they were when last heard and approved, as a digest: making the
// synthesis faster must not change one of them. A change meant to be heard changes this table
// with it. Two effects round a few samples differently in clang's debug build than in g++'s
// optimised one (so in the old synthesis as in the new); clang's build is checked against its own.
std::uint64_t impronta(const std::vector<std::int16_t>& s) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a, a byte at a time
    for (std::int16_t v : s) {
        const auto u = std::uint16_t(v);
        for (int b : {u & 0xff, u >> 8}) h = (h ^ std::uint64_t(b)) * 1099511628211ull;
    }
    return h;
}

TEST(SuoniTest, ClipsKeepTheirApprovedSamples) {
    struct Approvato {
        const char* nome;
        std::uint64_t impronta;
        std::uint64_t diClang = 0;  // 0: the same
    };
    const Approvato kApprovati[] = {
        {"sposta", 0x2d2d3c2cf19a88b3ull},
        {"corretto", 0xebd99b7ec8ee965dull},
        {"annulla", 0x3d0eaa2255194695ull},
        {"suonoruota", 0x4ca520bc6358753dull},
        {"suonocarta", 0x02ccc68a695eb8b3ull},
        {"suonomazzo", 0xb85c19c36f2e60fdull},
        {"quattro", 0xc997eb1931a1a41eull},
        {"distruggi", 0xc25efcc17651fd6full, 0xf21df991b6519e1full},
        {"mazzetto", 0x8ae11c3fabe0ec77ull, 0xca88647840e7e818ull},
        {"riavvolgi", 0x4195df17bc77358bull},
        {"click", 0xf60fe851107f7191ull},
        {"musica_menu", 0x2ac9296588d9b255ull},
        {"musica_gioco", 0x83ec6279d5569ecdull},
        {"musica_vittoria", 0x96ec8cfba67fb40eull},
        {"musica_perso", 0x7cd5ab190007622cull},
    };
    std::set<std::string> visti;
    for (const Approvato& a : kApprovati) {
        SCOPED_TRACE(a.nome);
        visti.insert(a.nome);
        const AudioClip* c = libreria().find(a.nome);
        ASSERT_NE(c, nullptr);
#ifdef __clang__
        const std::uint64_t atteso = a.diClang ? a.diClang : a.impronta;
#else
        const std::uint64_t atteso = a.impronta;
#endif
        const std::uint64_t h = impronta(campioni(*c));
        EXPECT_EQ(h, atteso) << "now 0x" << std::hex << h;
    }
    EXPECT_EQ(visti, std::set<std::string>(clip::tutti.begin(), clip::tutti.end()));
}

}  // namespace
}  // namespace mz
