/*
 * Measures the synthesis functions against results reached another way, such as the library's
 * sine, an autocorrelation or a loop rendered four times over. Each test builds its own buffers
 * and noise sources, so no state passes between tests and their order is free. The sound tests
 * render into a Stereo and read its samples directly; the last two turn note and chord text into
 * numbers without any audio.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "content/suoni/SuoniSintesi.h"

namespace mz::suoni {
namespace {

TEST(SuoniSintesiTest, NoiseIsReproducibleAndCentred) {
    Rumore a(42), b(42), c(43);
    double somma = 0;
    bool diverso = false;
    for (int i = 0; i < 20000; ++i) {
        const float x = a.bianco();
        ASSERT_EQ(x, b.bianco());
        // The |= evaluates its right side on each pass, so c keeps drawing in step with a and b;
        // with || it would stop after the first difference.
        diverso |= x != c.bianco();
        ASSERT_GE(x, -1.0f);
        ASSERT_LT(x, 1.0f);
        somma += x;
    }
    EXPECT_TRUE(diverso);
    EXPECT_NEAR(somma / 20000, 0.0, 0.02);
}

TEST(SuoniSintesiTest, FastSineMatchesTheLibrary) {
    float peggiore = 0;
    for (int i = -40000; i <= 40000; ++i) {
        // 40000 steps reach nearly five turns each way, covering negative arguments and several
        // whole turns.
        const float giri = float(i) * 0.0001237f;
        peggiore = std::max(peggiore, std::fabs(seno(giri) - float(std::sin(2 * M_PI * giri))));
    }
    EXPECT_LT(peggiore, 1e-5f);
}

// Fundamental of a mono signal by autocorrelation around the expected period, refined by a
// parabola through the peak.
double fondamentale(const std::vector<float>& x, double atteso) {
    // At 44100 frames a second, 1567.98 Hz has a period of 28.1, so p0 is 28 and lags 21 to 35 are
    // tried. Staying within about a quarter of the period keeps out its half and double, an octave
    // off.
    const int p0 = int(kCampioni / atteso);
    auto r = [&](int lag) {
        double s = 0;
        // The first 2000 frames are skipped, so x must be longer than that plus the lag or the sum
        // is empty.
        for (std::size_t i = 2000; i + std::size_t(lag) < x.size(); ++i) s += x[i] * x[i + lag];
        return s;
    };
    int migliore = p0 * 3 / 4;
    double massimo = r(migliore);
    for (int lag = p0 * 3 / 4; lag <= p0 * 5 / 4; ++lag) {
        const double v = r(lag);
        if (v > massimo) {
            massimo = v;
            migliore = lag;
        }
    }
    const double a = r(migliore - 1), b = massimo, c = r(migliore + 1);
    // Neighbours 8 and 9 around a peak of 10 give 0.5 * -1 / -3, about 0.17 of a frame towards the
    // higher one. Near a 28-frame period a whole frame is over 3%, far beyond the tuning test's
    // 0.15%.
    const double spostamento = 0.5 * (a - c) / (a - 2 * b + c);
    return kCampioni / (migliore + spostamento);
}

TEST(SuoniSintesiTest, PluckedStringIsInTune) {
    // High strings are where a delay line without a fractional part goes audibly out of tune.
    for (float f : {110.0f, 440.0f, 987.77f, 1567.98f}) {
        SCOPED_TRACE(f);
        Stereo b(std::size_t(frame(0.4)));
        Pizzico p;
        p.freq = f;
        p.durata = 0.4f;
        p.tenuta = 2.0f;
        pizzica(b, 0, p);
        const double misurata = fondamentale(b.l, f);
        EXPECT_NEAR(misurata / f, 1.0, 0.0015);  // within 2.6 cents
    }
}

TEST(SuoniSintesiTest, VoicesStayInsideTheBufferAndStartSoftly) {
    // Notes that begin before the buffer or run past its end are cut, not written out of range.
    Stereo b(1000);
    Pizzico p;
    pizzica(b, -300, p);
    pizzica(b, 900, p);
    suonaCampana(b, 950, Campana{});
    suonaBasso(b, 990, 110, 1, 1, 0);
    Rumore r(5);
    tamburello(b, 980, 1, 0, r);
    EXPECT_EQ(b.frames(), 1000u);
    Stereo c(2000);
    suonaCampana(c, 100, Campana{});
    // A voice has to rise from silence: a jump at its first sample would be heard as a click.
    EXPECT_EQ(c.l[100], 0.0f);
    EXPECT_LT(std::fabs(c.l[101]), 0.01f);
}

TEST(SuoniSintesiTest, FoldedTailEqualsTheLoopPlayedOverAndOver) {
    // The loop's dry signal: a few decaying blips, one close to the end so its echo wraps.
    const std::size_t giro = 20000, coda = 30000;
    auto blip = [](Stereo& s, std::size_t at) {
        for (std::size_t i = 0; i < 400 && at + i < s.frames(); ++i)
            s.l[at + i] += std::sin(0.05 * double(i)) * std::exp(-double(i) / 80.0);
    };
    Stereo ripiegato(giro + coda);
    for (std::size_t at : {1000u, 9000u, 19800u}) blip(ripiegato, at);
    riverbero(ripiegato, 0.1f, 0.3f, 8000);
    ripiega(ripiegato, giro);
    ASSERT_EQ(ripiegato.frames(), giro);

    // Reference: the loop repeated many times, one late repetition cut out.
    constexpr int kVolte = 4;
    Stereo ripetuto(giro * kVolte);
    for (int k = 0; k < kVolte; ++k)
        for (std::size_t at : {1000u, 9000u, 19800u}) blip(ripetuto, k * giro + at);
    riverbero(ripetuto, 0.1f, 0.3f, 8000);
    float differenza = 0, picco = 0;
    for (std::size_t i = 0; i < giro; ++i) {
        // Only the fourth lap is compared, once the echoes of earlier laps have built up. The blip
        // at 19800 lasts 400 frames, so 200 of them spill past the loop's end and must reappear at
        // its start.
        const std::size_t j = (kVolte - 1) * giro + i;
        differenza = std::max({differenza, std::fabs(ripiegato.l[i] - ripetuto.l[j]),
                               std::fabs(ripiegato.r[i] - ripetuto.r[j])});
        picco = std::max(picco, std::fabs(ripetuto.l[j]));
    }
    // Keeps two silent buffers from passing as equal.
    EXPECT_GT(picco, 0.1f);
    EXPECT_LT(differenza, 1e-3f * picco);
}

TEST(SuoniSintesiTest, ClipConversionRoundsClampsAndInterleaves) {
    Stereo b(3);
    b.l = {0.5f, 1.5f, -2.0f};
    b.r = {-0.25f, 0.0f, 1.0f};
    const AudioClip c = comeClip("prova", b);
    EXPECT_EQ(c.name, "prova");
    ASSERT_EQ(c.samples.size(), 6u);
    // 0.5 * 32767 is 16383.5, rounded to 16384; -0.25 gives -8191.75, rounded to -8192. The low
    // clamp is -32767, mirroring the high one.
    EXPECT_EQ(c.samples[0], 16384);
    EXPECT_EQ(c.samples[1], -8192);
    EXPECT_EQ(c.samples[2], 32767);
    EXPECT_EQ(c.samples[3], 0);
    EXPECT_EQ(c.samples[4], -32767);
    EXPECT_EQ(c.samples[5], 32767);
}

TEST(SuoniSintesiTest, ReadsNotesAndChecksBarLines) {
    struct Caso {
        const char* testo;
        int midi;
    };
    // In bb3 the first b is the note and the second the flat, hence 59 - 1 = 58.
    for (const Caso& c : {Caso{"a4", 69}, Caso{"c4", 60}, Caso{"c#5", 73}, Caso{"bb3", 58},
                          Caso{"b3", 59}, Caso{"eb5", 75}, Caso{"g#4", 68}, Caso{"h4", -1},
                          Caso{"c", -1}, Caso{"c#", -1}, Caso{"c45", -1}}) {
        SCOPED_TRACE(c.testo);
        EXPECT_EQ(leggiAltezza(c.testo), c.midi);
    }

    // A length left out counts as 1. Rests take time but are not stored: c5 spans 1 to 3, the rest
    // ends at 4, and e5 fills the bar to 6.
    const Melodia m = leggiMelodia("a4 c5:2 r e5:2 | g4:0.5 g4:0.5 r:5 |", 6);
    EXPECT_TRUE(m.battuteGiuste);
    EXPECT_DOUBLE_EQ(m.lunghezza, 12);
    ASSERT_EQ(m.note.size(), 5u);
    EXPECT_EQ(m.note[1].midi, 72);
    EXPECT_DOUBLE_EQ(m.note[1].inizio, 1);
    EXPECT_DOUBLE_EQ(m.note[1].durata, 2);
    EXPECT_DOUBLE_EQ(m.note[2].inizio, 4);
    EXPECT_DOUBLE_EQ(m.note[4].inizio, 6.5);

    // A bar closed after 2 of its 3 units only clears the flag; malformed text throws.
    EXPECT_FALSE(leggiMelodia("a4 c5 | e5", 3).battuteGiuste);
    for (const char* sbagliato : {"a4 x5", "a4:0", "a4:-1", "a4:due", "a4:1x"}) {
        SCOPED_TRACE(sbagliato);
        EXPECT_THROW(leggiMelodia(sbagliato, 4), std::invalid_argument);
    }
}

TEST(SuoniSintesiTest, ReadsChordsAndVoicesThemAboveTheBass) {
    const Accordo am7 = leggiAccordo("Am7");
    EXPECT_EQ(am7.fondamentale, 9);
    EXPECT_EQ(am7.intervalli, (std::vector<int>{0, 3, 7, 10}));
    EXPECT_EQ(leggiAccordo("Bbm6").fondamentale, 10);
    EXPECT_EQ(leggiAccordo("F#").intervalli, (std::vector<int>{0, 4, 7}));
    // Roots are semitones above C, wrapped into one octave: 0 - 1 becomes 11.
    EXPECT_EQ(leggiAccordo("Cb").fondamentale, 11);
    EXPECT_EQ(leggiAccordi("C G7 Fmaj7").size(), 3u);
    for (const char* sbagliato : {"", "H7", "Cmaj9", "am"}) {
        SCOPED_TRACE(sbagliato);
        EXPECT_THROW(leggiAccordo(sbagliato), std::invalid_argument);
    }
    // E7 from G3 (55) up: G#3 B3 D4 E4.
    EXPECT_EQ(voci(leggiAccordo("E7"), 55), (std::vector<int>{56, 59, 62, 64}));
    // C from C4 includes C4 itself.
    EXPECT_EQ(voci(leggiAccordo("C"), 60), (std::vector<int>{60, 64, 67}));
}

}  // namespace
}  // namespace mz::suoni
