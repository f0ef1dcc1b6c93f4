#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"

// The little synthesiser every sound of the game is made with: deterministic noise, a few voices
// (plucked string, FM bell, bass, percussion), filters, a reverb, and the note tables' reader.
// Everything works in float stereo and becomes 16-bit samples at the very end. The effects are
// made whole at start-up; a piece of music is written down as a score (Partitura) and played
// from it a block at a time (Esecuzione), the same samples as the piece rendered whole.

namespace mz::suoni {

constexpr int kCampioni = AudioClip::kRate;  // frames per second
constexpr float kPi = 3.14159265358979f;

// Deterministic noise (xorshift32): the same clip on every run and every device.
class Rumore {
  public:
    explicit Rumore(std::uint32_t seme) : s_(seme ? seme : 0x9E3779B9u) {}
    std::uint32_t prossimo() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    // Uniform in [-1, 1).
    float bianco() { return float(prossimo() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
    // Uniform in [a, b).
    float tra(float a, float b) { return a + (b - a) * (bianco() * 0.5f + 0.5f); }

  private:
    std::uint32_t s_;
};

// sin(2π·giri), to about 1e-6: the voices call it millions of times at start-up, so it is a
// short polynomial rather than std::sin.
inline float seno(float giri) {
    // Branch-free: FM feeds it phases that jump about, which would defeat branch prediction.
    float x = giri - float(int(giri));                        // (-1, 1)
    x -= float(int(2.0f * x));                                // [-0.5, 0.5]
    const float z = 0.25f - std::fabs(0.25f - std::fabs(x));  // [0, 0.25], same |sine|
    const float y = z * (2.0f * kPi);
    const float y2 = y * y;
    const float s =
        y * (0.99999660f + y2 * (-0.16664824f + y2 * (0.00830629f + y2 * -0.00018363f)));
    return std::copysign(s, x);
}

// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
float frequenzaNota(float midi);

inline long frame(double secondi) {
    return long(secondi * kCampioni + 0.5);
}

// Float stereo buffer; voices add into it.
struct Stereo {
    std::vector<float> l, r;
    Stereo() = default;
    explicit Stereo(std::size_t frames) : l(frames, 0.0f), r(frames, 0.0f) {}
    std::size_t frames() const { return l.size(); }
};

// Constant-power panning: pan -1 is hard left, +1 hard right.
struct Guadagni {
    float l, r;
};
Guadagni panorama(float pan, float forza);

// --- Voices. `inizio` is a frame; whatever falls past the end of the buffer is dropped. ---

constexpr int kBlocco = 64;

// One voice as it sounds: mono samples, made in order a block at a time, panned by `g`.
class Voce {
  public:
    virtual ~Voce() = default;
    // The next samples, at most kBlocco of them; 0 once the voice is over.
    virtual int blocco(float* v) = 0;
    Guadagni g{0, 0};
};
// Makes a voice that has `disponibili` frames before the end of its piece (it is cut there).
using Fabbrica = std::function<std::unique_ptr<Voce>(long disponibili)>;

// A plucked string (Karplus-Strong with a tuned fractional delay).
struct Pizzico {
    float freq = 440;
    float durata = 0.5f;  // seconds the string rings before the finger damps it
    float forza = 1;      // amplitude
    float pan = 0;
    float brillantezza = 0.6f;  // 0 soft thumb .. 1 hard plectrum
    float tenuta = 1.5f;        // seconds for the fundamental to fall 60 dB
    float rilascio = 0.06f;     // damping time after `durata`
    std::uint32_t seme = 1;
};
void pizzica(Stereo& out, long inizio, const Pizzico& p);

// Two-operator FM: a bell (inharmonic ratio), a glockenspiel (2), an electric piano (1).
struct Campana {
    float freq = 880;
    float durata = 1;  // seconds before the final fade
    float forza = 1;
    float pan = 0;
    float rapporto = 2;        // modulator / carrier frequency
    float indice = 1;          // modulation index at the strike
    float decadimento = 0.5f;  // amplitude time constant, seconds
    float attacco = 0.003f;
    float tremolo = 0;  // depth of a 5.5 Hz amplitude wobble (vibraphone)
};
void suonaCampana(Stereo& out, long inizio, const Campana& c);

// A brassy FM tone whose brightness swells with the note (fanfares).
struct Ottone {
    float freq = 440;
    float durata = 0.5f;
    float forza = 1;
    float pan = 0;
    float brillantezza = 2.5f;  // peak modulation index
};
void suonaOttone(Stereo& out, long inizio, const Ottone& o);

// A round plucked bass.
void suonaBasso(Stereo& out, long inizio, float freq, float durata, float forza, float pan);

// A tambourine stroke: skin slap plus ringing jingles.
void tamburello(Stereo& out, long inizio, float forza, float pan, Rumore& rumore);
// A brush on a snare: a soft swish.
void spazzola(Stereo& out, long inizio, float durata, float forza, float pan, Rumore& rumore);
// A drum (frame drum, timpani): a sine falling onto its pitch.
void tamburo(Stereo& out, long inizio, float freq, float forza, float decadimento, float pan);

// A piece of music as written: its voices in the order they were written, each from its frame,
// then a reverb over everything, and a loop's fold or fades at the ends. The same functions that
// play a voice into a buffer write it into a score.
class Partitura {
  public:
    explicit Partitura(long frames) : frames_(frames) {}
    long frames() const { return frames_; }
    void aggiungi(long inizio, Fabbrica voce);
    struct Evento {
        long inizio;
        Fabbrica voce;
    };
    const std::vector<Evento>& eventi() const { return eventi_; }
    // The events by starting frame (the order of writing among equals).
    const std::vector<std::size_t>& inOrdine() const;

    struct Stanza {
        bool usata = false;
        float stanza = 0, umido = 0, taglio = 0;
    } riverbero;
    long giro = 0;                  // a loop's length, folded as ripiega() folds; 0 for no loop
    float entrata = 0, uscita = 0;  // fades, as dissolvenze()
    // The loudness rule: the gain from the peak and the mean RMS of the finished piece.
    float (*guadagno)(float picco, float rms) = nullptr;
    // The length of the finished piece: its loop, or all of it.
    long lunghezza() const { return giro > 0 ? giro : frames_; }

  private:
    long frames_;
    std::vector<Evento> eventi_;
    mutable std::vector<std::size_t> inOrdine_;
};

void pizzica(Partitura& out, long inizio, const Pizzico& p);
void suonaCampana(Partitura& out, long inizio, const Campana& c);
void suonaOttone(Partitura& out, long inizio, const Ottone& o);
void suonaBasso(Partitura& out, long inizio, float freq, float durata, float forza, float pan);
// The noise is drawn here, in the order of writing, as the buffer versions draw it.
void tamburello(Partitura& out, long inizio, float forza, float pan, Rumore& rumore);
void spazzola(Partitura& out, long inizio, float durata, float forza, float pan, Rumore& rumore);
void tamburo(Partitura& out, long inizio, float freq, float forza, float decadimento, float pan);
void riverbero(Partitura& out, float stanza, float umido, float taglio);
void dissolvenze(Partitura& out, float entrata, float uscita);

// The reverb of riverbero(), over a buffer given a block at a time: blocks of an even number
// of frames (the last may be odd; its last frame is left dry, as the whole-buffer pass does).
class Riverbero {
  public:
    Riverbero(float stanza, float umido, float taglio);
    void passa(float* l, float* r, std::size_t n);

  private:
    std::vector<float> memoria_;
    int i_[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    float f_[4] = {0, 0, 0, 0};
    float ritorno_, g_, a_, b_, b2_, ab_;
    float yl_ = 1e-18f, yr_ = 1e-18f;  // off zero: silence would decay into slow denormals
    float wl0_ = 0, wr0_ = 0;
};

// A score played from its first frame: the voices mixed and the reverb applied, frame after
// frame, holding only the voices sounding now. Not the fold, the fades or the gain.
class Esecuzione {
  public:
    explicit Esecuzione(const Partitura& p);
    // The next n frames into l and r.
    void suona(float* l, float* r, long n);

  private:
    void mescola(float* l, float* r, long da, long n);
    struct Attiva {
        std::size_t evento;
        std::unique_ptr<Voce> voce;
        long pos;  // the frame of the next sample
        int pronti = 0, usati = 0;
        float v[kBlocco];
    };
    const Partitura& p_;
    std::size_t prossimo_ = 0;    // in inOrdine()
    std::vector<Attiva> attive_;  // in the order of writing
    std::unique_ptr<Riverbero> riverbero_;
    static constexpr long kPasso = 1024;  // even, so the reverb's pairs fall as in one pass
    std::vector<float> bl_, br_;
    long fatti_ = 0;               // frames mixed
    long letti_ = 0, pronti_ = 0;  // within bl_, br_
};

// The whole piece into a buffer, the reverb included: the reference its playing matches.
Stereo rendi(const Partitura& p);

// The sum of squares of a buffer's samples, the same whatever order they are added in, so that
// a piece measured a block at a time measures as it does whole.
class Energia {
  public:
    void aggiungi(float l, float r);
    void aggiungi(const Energia& e) { q_ += e.q_; }
    // The RMS over `frames` stereo frames.
    float rms(std::size_t frames) const;

  private:
    unsigned __int128 q_ = 0;
};

// --- Filters and effects over a whole buffer. ---

// Topology-preserving state-variable filter (stable under fast cutoff sweeps).
// Set the cutoff once for a fixed filter, or every few frames for a sweep (it costs a tan()).
struct Svf {
    float ic1 = 0, ic2 = 0;
    float a1 = 0, a2 = 0, a3 = 0, k = 1;
    float lp = 0, bp = 0, hp = 0;
    void imposta(float taglio, float q);
    // Inline: the noise voices call it for every sample.
    void passa(float x) {
        const float v3 = x - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        lp = v2;
        bp = v1;
        hp = x - k * v1 - v2;
    }
};

void passaBasso(Stereo& buf, float taglio);  // one pole per channel, for warmth
// A small room: four damped combs in mono, decorrelated by two allpasses per channel; the
// warmth low-pass (`taglio`, Hz) is applied in the same pass.
void riverbero(Stereo& buf, float stanza, float umido, float taglio);
// Loops: folds everything after `giro` frames back onto the start (release and reverb tails
// of the end ring into the beginning, as they would when the piece repeats), then cuts.
void ripiega(Stereo& buf, std::size_t giro);
// Linear fades at both ends.
void dissolvenze(Stereo& buf, float entrata, float uscita);

float picco(const Stereo& buf);
float rmsMedio(const Stereo& buf);  // over the whole buffer, both channels
// Loudest short-term RMS (window in frames), both channels together.
float rmsMassimo(const Stereo& buf, std::size_t finestra);
void scala(Stereo& buf, float guadagno);

// Float [-1, 1] (after `guadagno`) to the engine's 16-bit interleaved clip.
AudioClip comeClip(std::string nome, const Stereo& buf, float guadagno = 1);
// One sample as comeClip converts it: rounded to nearest via an offset that keeps the value
// positive, so truncation rounds.
inline std::int16_t campione(float v, float guadagno) {
    const float c = std::min(std::max(v * guadagno, -1.0f), 1.0f) * 32767.0f + 32768.5f;
    return std::int16_t(int(c) - 32768);
}

// How a streamed clip's gain and a loop's tail are worked out, which takes the whole piece played
// once, from its first play on: on a thread of its own (the clip plays silence until it is done);
// in the first read; or in slices, through the clip's `prepare` and one slice with each read
// until done (silence meanwhile), for a program without threads.
enum class Preparazione { SuUnFilo, AllaPrimaLettura, AFette };

// A finished piece from its score: its fold or fades, then its gain. Whole, as the reference;
// or streamed, made as it plays, the same samples. Throws std::logic_error for a loop whose
// score does not run past it, or runs past it by more than the loop.
AudioClip clipIntero(std::string nome, const Partitura& p);
AudioClip clipInFlusso(std::string nome, std::shared_ptr<const Partitura> p, Preparazione modo);

// --- Note tables. ---

// MIDI number of "a4", "c#5", "bb3"...; -1 if the text is no note.
int leggiAltezza(const std::string& testo);

struct Nota {
    double inizio;  // in table units (an eighth, a beat...)
    double durata;
    int midi;
};
struct Melodia {
    std::vector<Nota> note;
    double lunghezza = 0;       // units, rests included
    bool battuteGiuste = true;  // every "|" fell on a bar line
};
// Tokens split by spaces: "e5" (one unit), "a4:3" (three units), "r:2" (rest), "|" (bar line,
// checked against `unitaPerBattuta`). Throws std::invalid_argument on a malformed token.
Melodia leggiMelodia(const std::string& testo, double unitaPerBattuta);

struct Accordo {
    int fondamentale = 0;         // pitch class, 0 = C
    std::vector<int> intervalli;  // semitones above the root, root first
};
// "C", "Am", "E7", "Dm7", "Fmaj7", "Bbm6", "G#dim7", "F6". Throws std::invalid_argument.
Accordo leggiAccordo(const std::string& testo);
std::vector<Accordo> leggiAccordi(const std::string& testo);  // one per space-separated token

// The chord's notes placed closest above `basso` (a MIDI number), in rising order.
std::vector<int> voci(const Accordo& a, int basso);

}  // namespace mz::suoni
