#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Audio.h"

// The little synthesiser every sound of the game is made with at start-up: deterministic noise,
// a few voices (plucked string, FM bell, bass, percussion), filters, a reverb, and the note
// tables' reader. Everything works in float stereo and becomes an AudioClip at the very end.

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

// --- Filters and effects over a whole buffer. ---

// Topology-preserving state-variable filter (stable under fast cutoff sweeps).
// Set the cutoff once for a fixed filter, or every few frames for a sweep (it costs a tan()).
struct Svf {
    float ic1 = 0, ic2 = 0;
    float a1 = 0, a2 = 0, a3 = 0, k = 1;
    float lp = 0, bp = 0, hp = 0;
    void imposta(float taglio, float q);
    void passa(float x);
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
