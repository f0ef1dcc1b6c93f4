#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "SuoniBrani.h"
#include "SuoniSintesi.h"
#include "content/NomiClip.h"

// The game's four pieces, written as note tables into scores, and played from them as they
// sound. Loops are written with a few seconds of spare room after their last bar; the tails that
// ring into it are folded back onto the first bars, so the seam sounds like any other bar line.

namespace mz::suoni {

namespace {

constexpr float kRmsMusica = 0.09f;
constexpr float kPiccoMusica = 0.75f;

// A piece being written: its score and the length of one table unit in frames.
struct Brano {
    Partitura buf;
    double unita;
    long a(double u) const { return long(std::lround(u * unita)); }
    float secondi(double u) const { return float(u * unita / kCampioni); }
};

Melodia leggi(const char* testo, double unitaPerBattuta) {
    Melodia m = leggiMelodia(testo, unitaPerBattuta);
    // A bar line out of place means the table is mistyped; better to fail loudly here than to
    // ship a lopsided loop.
    if (!m.battuteGiuste) throw std::logic_error(std::string("bar lines out of place: ") + testo);
    return m;
}

// A mandolin stroke: two strings of a course a couple of cents apart, picked a hair apart.
void pennata(Brano& b, long inizio, float freq, float durata, float forza, float pan,
             std::uint32_t seme) {
    for (int corda = 0; corda < 2; ++corda) {
        Pizzico p{.freq = freq * (corda ? 1.0009f : 0.9991f),
                  .durata = durata,
                  .forza = forza * 0.5f,
                  .pan = pan + (corda ? 0.07f : -0.07f),
                  .brillantezza = 0.8f,
                  .tenuta = 1.1f,
                  .rilascio = 0.05f,
                  .seme = seme * 2 + std::uint32_t(corda)};
        pizzica(b.buf, inizio + corda * frame(0.0015), p);
    }
}

// A melody on the mandolin. Long notes are held the mandolin's way, by tremolo picking.
void mandolino(Brano& b, const Melodia& m, float forza, float pan, double sogliaTremolo,
               double passoTremolo, std::uint32_t seme) {
    for (const Nota& n : m.note) {
        const float f = frequenzaNota(float(n.midi));
        if (n.durata < sogliaTremolo) {
            pennata(b, b.a(n.inizio), f, b.secondi(n.durata) * 0.95f, forza, pan, ++seme);
            continue;
        }
        const int colpi = int(std::lround(n.durata / passoTremolo));
        for (int k = 0; k < colpi; ++k) {
            // Down-strokes a little heavier than up-strokes; the held note swells and fades.
            const float x = float(k) / float(colpi);
            const float f0 = forza * (k % 2 ? 0.7f : 0.85f) * (0.8f + 0.4f * std::sin(kPi * x));
            const double quando = n.inizio + k * passoTremolo;
            pennata(b, b.a(quando), f, b.secondi(passoTremolo) + 0.01f, f0, pan, ++seme);
        }
    }
}

// Strings ringing together, strummed from the lowest up.
void strimpellata(Brano& b, long inizio, const std::vector<int>& note, float durata, float forza,
                  float pan, float brillantezza, std::uint32_t seme) {
    for (std::size_t i = 0; i < note.size(); ++i) {
        Pizzico p{.freq = frequenzaNota(float(note[i])),
                  .durata = durata,
                  .forza = forza,
                  .pan = pan,
                  .brillantezza = brillantezza,
                  .tenuta = 0.8f,
                  .rilascio = 0.04f,
                  .seme = seme * 16 + std::uint32_t(i)};
        pizzica(b.buf, inizio + long(i) * frame(0.006), p);
    }
}

// The note a diatonic third below `midi` in A harmonic minor (A B C D E F G#).
int terzaSotto(int midi) {
    static constexpr bool kScala[12] = {true,  false, true, false, true,  true,
                                        false, false, true, true,  false, true};
    int n = midi, gradi = 0;
    while (gradi < 2) {
        --n;
        if (kScala[n % 12]) ++gradi;
    }
    return n;
}

// Pieces are matched by loudness, with the peak kept well clear of clipping.
float guadagnoMusica(float picco, float rms) {
    return rms > 0 ? std::min(kRmsMusica / rms, kPiccoMusica / picco) : 1.0f;
}

Partitura finisciMusica(Brano& b, long giro) {
    b.buf.giro = giro;
    b.buf.guadagno = guadagnoMusica;
    return std::move(b.buf);
}

// --- The menu: a light tarantella in A minor, 6/8, mandolin over guitar and tambourine. ---

Partitura musicaMenu() {
    constexpr int kBattute = 24;
    Brano b{Partitura(long(kBattute * kBattutaMenu + frame(2.0))), double(kBattutaMenu) / 6};

    // A (bars 1-8), B (9-16) in the relative major, A again with a second mandolin in thirds.
    const char* kA =
        "a4 c5 e5 a5:2 e5 | g#5 b5 g#5 e5:2 d5 | d5 e5 f5 e5 d5 b4 | c5:2 a4 a4:3 | "
        "a4 c5 e5 a5 b5 c6 | d6 c6 a5 f5:2 a5 | g#5 f5 e5 d5 c5 b4 | ";
    const std::string primo = std::string(kA) + "a4:6 |";
    const std::string ultimo = std::string(kA) + "a4:3 e4 g#4 b4 |";
    const char* kB =
        "e5 g5 c6 c6:2 b5 | d6 b5 g5 f5:2 g5 | a5 g5 f5 d5 e5 f5 | e5:3 c5:3 | "
        "f5 a5 c6 a5:2 f5 | e5 g5 c6 g5:2 e5 | d5 f5 a5 d6:2 c6 | b5 a5 g#5 e5:3 |";
    const Melodia melodia = leggi((primo + " " + kB + " " + ultimo).c_str(), 6);
    const auto accordi =
        leggiAccordi("Am E7 E7 Am Am Dm E7 Am C G7 G7 C F C Dm E7 Am E7 E7 Am Am Dm E7 Am");
    if (melodia.lunghezza != kBattute * 6 || accordi.size() != std::size_t(kBattute))
        throw std::logic_error("menu tables do not fill the bars");

    mandolino(b, melodia, 0.55f, -0.25f, 3, 0.5, 1000);
    Melodia seconda;
    for (const Nota& n : melodia.note)
        if (n.inizio >= 16 * 6) seconda.note.push_back({n.inizio, n.durata, terzaSotto(n.midi)});
    mandolino(b, seconda, 0.3f, 0.35f, 3, 0.5, 5000);

    Rumore rumore(7);
    for (int bar = 0; bar < kBattute; ++bar) {
        const Accordo& c = accordi[std::size_t(bar)];
        const double u = bar * 6.0;
        // Bass on the two beats (root, then fifth), the chord on the off-beats.
        int radice = 40 + (c.fondamentale - 40 % 12 + 12) % 12;
        int quinta = radice + 7 > 52 ? radice - 5 : radice + 7;
        const float durataBasso = b.secondi(2.6);
        Pizzico basso{.freq = frequenzaNota(float(radice)),
                      .durata = durataBasso,
                      .forza = 0.5f,
                      .pan = 0.1f,
                      .brillantezza = 0.35f,
                      .tenuta = 1.2f,
                      .rilascio = 0.05f,
                      .seme = std::uint32_t(9000 + bar * 2)};
        pizzica(b.buf, b.a(u), basso);
        basso.freq = frequenzaNota(float(quinta));
        basso.seme += 1;
        pizzica(b.buf, b.a(u + 3), basso);
        const auto accordo = voci(c, 55);
        for (int k : {1, 2, 4, 5})
            strimpellata(b, b.a(u + k), accordo, 0.13f, k % 3 == 1 ? 0.17f : 0.13f, 0.3f, 0.45f,
                         std::uint32_t(bar * 8 + k));
        for (int k = 0; k < 6; ++k)
            tamburello(b.buf, b.a(u + k), k % 3 == 0 ? 0.22f : 0.09f, 0.45f, rumore);
        tamburo(b.buf, b.a(u), 90, 0.35f, 0.07f, 0);
        tamburo(b.buf, b.a(u + 3), 90, 0.2f, 0.07f, 0);
    }
    riverbero(b.buf, 0.35f, 0.16f, 8000);
    return finisciMusica(b, kBattute * kBattutaMenu);
}

// --- The table: a calm café piece in F, 4/4: vibraphone over guitar, bass and brushes. ---

Partitura musicaGioco() {
    constexpr int kBattute = 16;
    Brano b{Partitura(long(kBattute * kBattutaGioco + frame(2.5))), double(kBattutaGioco) / 4};

    const Melodia melodia = leggi(
        "r a4 c5 e5 | d5:3 c5 | bb4:2 a4 g4 | a4:3 r | r e5 g5 e5 | f5:2 d5:2 | d5 c5 bb4 a4 | "
        "g4:3 r | r c5 f5 a5 | g5:2 eb5:2 | d5:3 f5 | db5:3 r | c5:2 a4 c5 | f#5:2 e5 d5 | "
        "bb4:2 d5:2 | e5:3 c5 |",
        4);
    const auto accordi =
        leggiAccordi("Fmaj7 Dm7 Gm7 C7 Am7 Dm7 Bbmaj7 C7 Fmaj7 F7 Bbmaj7 Bbm6 Am7 D7 Gm7 C7");
    if (melodia.lunghezza != kBattute * 4 || accordi.size() != std::size_t(kBattute))
        throw std::logic_error("table-music tables do not fill the bars");

    for (const Nota& n : melodia.note) {
        Campana vibrafono{.freq = frequenzaNota(float(n.midi)),
                          .durata = b.secondi(n.durata) + 0.4f,
                          .forza = 0.16f,
                          .pan = 0.2f,
                          .rapporto = 4,
                          .indice = 0.7f,
                          .decadimento = 0.9f,
                          .attacco = 0.004f,
                          .tremolo = 0.25f};
        suonaCampana(b.buf, b.a(n.inizio), vibrafono);
    }

    static constexpr int kArpeggio[8] = {0, 2, 1, 3, 2, 1, 3, 2};
    Rumore rumore(3);
    for (int bar = 0; bar < kBattute; ++bar) {
        const Accordo& c = accordi[std::size_t(bar)];
        const Accordo& dopo = accordi[std::size_t((bar + 1) % kBattute)];
        const double u = bar * 4.0;
        const auto chitarra = voci(c, 52);
        for (int k = 0; k < 8; ++k) {
            Pizzico p{
                .freq = frequenzaNota(float(chitarra[std::size_t(kArpeggio[k]) % chitarra.size()])),
                .durata = 0.42f,
                .forza = k == 0 ? 0.2f : 0.15f,
                .pan = -0.3f,
                .brillantezza = 0.3f,
                .tenuta = 1.0f,
                .rilascio = 0.08f,
                .seme = std::uint32_t(20000 + bar * 8 + k)};
            pizzica(b.buf, b.a(u + 0.5 * k), p);
        }
        for (int nota : voci(c, 57)) {
            Campana piano{.freq = frequenzaNota(float(nota)),
                          .durata = 0.6f,
                          .forza = 0.045f,
                          .pan = 0.05f,
                          .rapporto = 1,
                          .indice = 1.4f,
                          .decadimento = 0.5f,
                          .attacco = 0.006f};
            suonaCampana(b.buf, b.a(u), piano);
        }
        // Two-feel bass: root, fifth, and a chromatic step into the next bar's root.
        const int radice = 36 + c.fondamentale;
        const int prossima = 36 + dopo.fondamentale;
        suonaBasso(b.buf, b.a(u), frequenzaNota(float(radice)), b.secondi(1.8), 0.22f, 0);
        suonaBasso(b.buf, b.a(u + 2), frequenzaNota(float(radice + 7 - (radice + 7 > 47) * 12)),
                   b.secondi(1.3), 0.19f, 0);
        const int passo = prossima + (prossima > radice ? -1 : 1);
        suonaBasso(b.buf, b.a(u + 3.5), frequenzaNota(float(passo)), b.secondi(0.4), 0.13f, 0);
        spazzola(b.buf, b.a(u + 1), 0.3f, 0.06f, 0.35f, rumore);
        spazzola(b.buf, b.a(u + 3), 0.3f, 0.06f, 0.35f, rumore);
    }
    riverbero(b.buf, 0.6f, 0.22f, 5500);
    return finisciMusica(b, kBattute * kBattutaGioco);
}

// --- Victory: a short fanfare in C, brass over a strummed guitar, ending on a shower of bells.

Partitura musicaVittoria() {
    // Sixths of a beat of half a second, so the opening triplet lands on whole units.
    Brano b{Partitura(long(frame(5.0))), 22050.0 / 6};
    const Melodia alta = leggi("g4:2 g4:2 g4:2 | c5:6 | g4:3 c5:3 | e5:6 | g5:3 e5:3 | c6:18", 6);
    const Melodia bassa = leggi("r:6 | e4:6 | d4:3 e4:3 | g4:6 | b4:3 g4:3 | g4:18", 6);
    for (const Nota& n : alta.note) {
        Ottone o{.freq = frequenzaNota(float(n.midi)),
                 .durata = b.secondi(n.durata) * 0.9f,
                 .forza = 0.3f,
                 .pan = -0.15f,
                 .brillantezza = 2.8f};
        suonaOttone(b.buf, b.a(n.inizio), o);
    }
    for (const Nota& n : bassa.note) {
        Ottone o{.freq = frequenzaNota(float(n.midi)),
                 .durata = b.secondi(n.durata) * 0.9f,
                 .forza = 0.2f,
                 .pan = 0.2f,
                 .brillantezza = 2.0f};
        suonaOttone(b.buf, b.a(n.inizio), o);
    }
    mandolino(b, alta, 0.35f, -0.3f, 12, 3, 300);

    const auto accordi = leggiAccordi("C G C G7 C");
    const double battiti[5] = {1, 2, 3, 4, 5};
    for (int i = 0; i < 5; ++i) {
        auto note = voci(accordi[std::size_t(i)], 48);
        if (i == 4) {
            for (int n : voci(accordi[4], 60)) note.push_back(n);
        }
        strimpellata(b, b.a(battiti[i] * 6), note, i == 4 ? 2.2f : 0.4f, 0.2f, 0.25f, 0.6f,
                     std::uint32_t(700 + i));
    }
    tamburo(b.buf, b.a(6), 65.4f, 0.5f, 0.15f, 0);
    tamburo(b.buf, b.a(18), 98.0f, 0.4f, 0.15f, 0);
    for (int k = 0; k < 6; ++k)  // a timpani roll into the last chord
        tamburo(b.buf, b.a(27 + k * 0.5), 65.4f, 0.12f + 0.04f * float(k), 0.08f, 0);
    tamburo(b.buf, b.a(30), 65.4f, 0.6f, 0.3f, 0);
    const int campane[4] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i) {
        Campana c{.freq = frequenzaNota(float(campane[i])),
                  .durata = 1.5f,
                  .forza = 0.12f,
                  .pan = -0.4f + 0.27f * float(i),
                  .rapporto = 3.5f,
                  .indice = 1.2f,
                  .decadimento = 0.5f};
        suonaCampana(b.buf, b.a(30 + i), c);
    }
    riverbero(b.buf, 0.5f, 0.2f, 9000);
    dissolvenze(b.buf, 0.0f, 0.5f);
    return finisciMusica(b, 0);
}

// --- Defeat: a gentle phrase falling to A, on vibraphone and a soft piano. ---

Partitura musicaPerso() {
    // Half beats of 0.375 s.
    Brano b{Partitura(long(frame(4.6))), 33075.0 / 2};
    const Melodia frase = leggi("e5:2 d5 c5 b4:2 a4:5", 2);
    for (const Nota& n : frase.note) {
        Campana v{.freq = frequenzaNota(float(n.midi)),
                  .durata = b.secondi(n.durata) + 0.5f,
                  .forza = 0.25f,
                  .pan = 0.1f,
                  .rapporto = 4,
                  .indice = 0.6f,
                  .decadimento = 0.9f,
                  .attacco = 0.005f,
                  .tremolo = 0.3f};
        suonaCampana(b.buf, b.a(n.inizio), v);
    }
    mandolino(b, frase, 0.12f, -0.2f, 100, 1, 400);
    const auto accordi = leggiAccordi("Am F E7 Am");
    const double quando[4] = {0, 2, 4, 6};
    const double quanto[4] = {2, 2, 2, 5};
    for (int i = 0; i < 4; ++i) {
        const Accordo& c = accordi[std::size_t(i)];
        for (int nota : voci(c, 52)) {
            Campana piano{.freq = frequenzaNota(float(nota)),
                          .durata = b.secondi(quanto[i]),
                          .forza = 0.05f,
                          .pan = -0.1f,
                          .rapporto = 1,
                          .indice = 1.0f,
                          .decadimento = 0.8f,
                          .attacco = 0.01f};
            suonaCampana(b.buf, b.a(quando[i]), piano);
        }
        suonaBasso(b.buf, b.a(quando[i]),
                   frequenzaNota(float(36 + c.fondamentale + 12 * (c.fondamentale < 4))),
                   b.secondi(quanto[i]), 0.25f, 0);
    }
    riverbero(b.buf, 0.6f, 0.25f, 6000);
    dissolvenze(b.buf, 0.0f, 0.6f);
    return finisciMusica(b, 0);
}

}  // namespace

std::vector<Spartito> brani() {
    return {{clip::musicaMenu, musicaMenu},
            {clip::musicaGioco, musicaGioco},
            {clip::musicaVittoria, musicaVittoria},
            {clip::musicaPerso, musicaPerso}};
}

}  // namespace mz::suoni
