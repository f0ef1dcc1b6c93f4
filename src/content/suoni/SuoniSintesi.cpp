#include "SuoniSintesi.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <future>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/Async.h"

namespace mz::suoni {

namespace {

// How many of a voice's frames fit before the buffer ends.
inline long fine(long disponibili, long lunghezza) {
    return std::min<long>(lunghezza, disponibili);
}

// f(i) for i from 0 to n: in runs of eight, which compilers turn into SIMD without a scalar
// copy of the loop, then the rest one at a time.
template <class F>
inline void perOtto(int n, F f) {
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int j = 0; j < 8; ++j) f(i + j);
    for (; i < n; ++i) f(i);
}

// Where the processor may have wider SIMD than the build assumes (x86-64 has SSE2 for certain,
// most have AVX2), a function marked so is made twice and the wider copy chosen at run time.
// Both give the same results: the same operations on each lane, with no fused multiply-adds.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define MZ_SIMD_LARGO __attribute__((target_clones("avx2", "default")))
// Chosen at run time, it is never inlined (clang refuses the two marks together).
#define MZ_SIMD_APARTE MZ_SIMD_LARGO
#else
#define MZ_SIMD_LARGO
#define MZ_SIMD_APARTE __attribute__((noinline))
#endif

// Fixed-length loops over plain arrays: compilers turn these into SIMD, which is most of what
// keeps the synthesis fast.
MZ_SIMD_LARGO void senoBlocco(const float* __restrict in, float* __restrict out) {
    for (int i = 0; i < kBlocco; ++i) out[i] = seno(in[i]);
}

inline float giro(float fase) {
    return fase - float(int(fase));
}

// Adds m mono values, panned, into a stereo buffer: the one sum a voice's samples take, whole
// or played a block at a time, so both add alike. Not inlined: compilers keep the promise that
// the three do not overlap only in a function of its own, and need it to use SIMD.
MZ_SIMD_APARTE void versaIn(float* __restrict l, float* __restrict r, const float* __restrict v,
                            int m, Guadagni g) {
    perOtto(m, [&](int i) {
        l[i] += v[i] * g.l;
        r[i] += v[i] * g.r;
    });
}

// Adds the first `m` values of a mono block at frame `inizio`.
void versa(Stereo& out, long inizio, const float* v, int m, Guadagni g) {
    if (inizio < 0) {
        const int salta = int(std::min<long>(m, -inizio));
        v += salta;
        m -= salta;
        inizio = 0;
    }
    m = int(std::min<long>(m, long(out.frames()) - inizio));
    if (m > 0) versaIn(out.l.data() + inizio, out.r.data() + inizio, v, m, g);
}

// A voice into a buffer from frame `inizio`.
void suonaIn(Stereo& out, long inizio, const Fabbrica& fabbrica) {
    std::unique_ptr<Voce> voce = fabbrica(long(out.frames()) - inizio);
    if (!voce) return;
    alignas(16) float v[kBlocco];
    for (long pos = inizio;;) {
        const int m = voce->blocco(v);
        if (m == 0) break;
        versa(out, pos, v, m, voce->g);
        pos += m;
    }
}

// A two-operator FM voice with exponentially falling loudness and index, a linear attack and a
// short linear release. The bell, the piano, the vibraphone and the bass are all this.
struct ParametriFm {
    float passoC, passoM;  // carrier and modulator phase steps
    float indiceFisso;     // radians of modulation that never fade
    float indice;          // radians of modulation at the strike, fading with kI
    float kA, kI;          // per-frame decay of amplitude and index
    long attacco, suono, coda;
    float tremolo;
};

class VoceFm final : public Voce {
  public:
    VoceFm(const ParametriFm& p, long n, Guadagni guadagni) : p_(p), n_(n) {
        g = guadagni;
        float a = 1, b = 1;
        for (int i = 0; i < kBlocco; ++i) {
            rampa_[i] = float(i);
            potA_[i] = a;
            potI_[i] = b;
            a *= p.kA;
            b *= p.kI;
        }
        saltoA_ = a;
        saltoI_ = b;
        ind_ = p.indice * kGiro;
        fisso_ = p.indiceFisso * kGiro;
    }
    int blocco(float* v) override { return suona(v); }

  private:
    // Apart from blocco(), which is virtual: the one that can be made twice.
    MZ_SIMD_LARGO int suona(float* __restrict v) {
        if (t0_ >= n_) return 0;
        alignas(16) float fase[kBlocco], mod[kBlocco];
        const float passoT = 5.5f / kCampioni;
        for (int i = 0; i < kBlocco; ++i) fase[i] = fm_ + rampa_[i] * p_.passoM;
        senoBlocco(fase, mod);
        for (int i = 0; i < kBlocco; ++i)
            fase[i] = fc_ + rampa_[i] * p_.passoC + (fisso_ + ind_ * potI_[i]) * mod[i];
        senoBlocco(fase, v);
        const float amp = amp_;
        for (int i = 0; i < kBlocco; ++i) v[i] *= amp * potA_[i];
        if (p_.tremolo > 0) {
            // The wobble is slow: set at both ends of the block and ramped between.
            const float da = 1.0f - p_.tremolo * (0.5f + 0.5f * seno(ft_));
            const float a = 1.0f - p_.tremolo * (0.5f + 0.5f * seno(ft_ + kBlocco * passoT));
            const float passo = (a - da) / kBlocco;
            for (int i = 0; i < kBlocco; ++i) v[i] *= da + rampa_[i] * passo;
        }
        const int m = int(std::min<long>(kBlocco, n_ - t0_));
        if (t0_ < p_.attacco || t0_ + m > p_.suono) {
            // Over the whole block: the frames past m are not heard.
            const int t0 = int(t0_), attacco = int(p_.attacco), suono = int(p_.suono);
            const float coda = float(p_.coda);
            for (int i = 0; i < kBlocco; ++i) {
                // Each ramp is over 1 exactly where it does not apply: no branch.
                const int t = t0 + i;
                const float sale = std::min(float(t) / float(attacco), 1.0f);
                const float scende = std::min(1.0f - float(t - suono) / coda, 1.0f);
                v[i] = v[i] * sale * scende;
            }
        }
        fc_ = giro(fc_ + kBlocco * p_.passoC);
        fm_ = giro(fm_ + kBlocco * p_.passoM);
        ft_ = giro(ft_ + kBlocco * passoT);
        amp_ *= saltoA_;
        ind_ *= saltoI_;
        t0_ += kBlocco;
        return m;
    }

    static constexpr float kGiro = 1.0f / (2.0f * kPi);
    ParametriFm p_;
    long n_;
    long t0_ = 0;
    alignas(16) float rampa_[kBlocco], potA_[kBlocco], potI_[kBlocco];
    float saltoA_, saltoI_;
    float fc_ = 0, fm_ = 0, ft_ = 0, amp_ = 1, ind_ = 0, fisso_ = 0;
};

std::unique_ptr<Voce> voceFm(const ParametriFm& p, Guadagni g, long disponibili) {
    const long n = fine(disponibili, p.suono + p.coda);
    if (n <= 0) return nullptr;
    return std::make_unique<VoceFm>(p, n, g);
}

// A plucked string (Karplus-Strong with a tuned fractional delay).
class VocePizzico final : public Voce {
  public:
    VocePizzico(const Pizzico& p, long disponibili) {
        // The loop's delay is the line, half a sample of the averaging filter, and a first-order
        // allpass for the fraction: without it high strings go audibly flat.
        constexpr int kMax = 4096;
        const float periodo = float(kCampioni) / p.freq;
        const float resto = periodo - 0.5f;
        d_ = std::clamp(int(resto - 0.1f), 2, kMax - 1);
        const float frazione = resto - float(d_);
        c_ = (1.0f - frazione) / (1.0f + frazione);
        perdita_ = std::pow(0.001f, 1.0f / (p.tenuta * p.freq));

        linea_.resize(std::size_t(d_));
        Rumore rumore(p.seme);
        const float k = 0.05f + 0.9f * p.brillantezza * p.brillantezza;
        float lp = 0, media = 0;
        for (int i = 0; i < d_; ++i) {
            lp += k * (rumore.bianco() - lp);
            linea_[std::size_t(i)] = lp;
            media += lp;
        }
        media /= float(d_);
        float energia = 0;
        for (int i = 0; i < d_; ++i) {
            linea_[std::size_t(i)] -= media;
            energia += linea_[std::size_t(i)] * linea_[std::size_t(i)];
        }
        // Same loudness whatever the brightness and the random draw.
        const float norma = 0.5f / std::sqrt(energia / float(d_) + 1e-12f);

        suono_ = frame(std::min(p.durata, p.tenuta));
        rilascio_ = std::max<long>(frame(p.rilascio), 16);
        n_ = fine(disponibili, suono_ + rilascio_);
        g = panorama(p.pan, p.forza * norma);
        attacco_ = std::min<long>(40, suono_);  // under a millisecond: no click at the pick
    }
    long frames() const { return n_; }
    int blocco(float* __restrict v) override {
        const int m = int(std::max<long>(0, std::min<long>(kBlocco, n_ - t_)));
        // The loop's state in locals, so that it stays in registers: the allpass's feedback is
        // the one thing each sample must wait for.
        const float c = c_, perdita = perdita_;
        float precedente = precedente_, apX = apX_, apY = apY_;
        for (int i = 0; i < m;) {
            // A stretch of the line that does not wrap.
            const int k = std::min(m - i, d_ - idx_);
            float* __restrict linea = linea_.data() + idx_;
            for (int j = 0; j < k; ++j) {
                const float cur = linea[j];
                const float avg = 0.5f * (cur + precedente);
                precedente = cur;
                const float y = c * avg + apX - c * apY;
                apX = avg;
                apY = y;
                linea[j] = y * perdita;
                v[i + j] = cur;
            }
            i += k;
            idx_ += k;
            if (idx_ == d_) idx_ = 0;
        }
        precedente_ = precedente;
        apX_ = apX;
        apY_ = apY;
        // The envelope shapes only what is heard; most blocks lie where it is 1.
        if (t_ < attacco_ || t_ + m > suono_) {
            const int t0 = int(t_), attacco = int(attacco_), suono = int(suono_);
            const float rilascio = float(rilascio_);
            const int sale = std::clamp(attacco - t0, 0, m);
            const int scende = std::clamp(suono - t0, sale, m);
            for (int i = 0; i < sale; ++i) v[i] *= float(t0 + i) / float(attacco);
            float* __restrict w = v + scende;
            const int t1 = t0 + scende - suono;
            perOtto(m - scende, [&](int i) { w[i] *= 1.0f - float(t1 + i) / rilascio; });
        }
        t_ += m;
        return m;
    }

  private:
    std::vector<float> linea_;
    int d_ = 2, idx_ = 0;
    float c_ = 0, perdita_ = 0;
    long suono_ = 0, rilascio_ = 16, attacco_ = 0, n_ = 0, t_ = 0;
    float precedente_ = 0, apX_ = 0, apY_ = 0;
};

std::unique_ptr<Voce> vocePizzico(const Pizzico& p, long disponibili) {
    auto v = std::make_unique<VocePizzico>(p, disponibili);
    if (v->frames() <= 0) return nullptr;
    return v;
}

ParametriFm campana(const Campana& c) {
    return {.passoC = c.freq / kCampioni,
            .passoM = c.freq * c.rapporto / kCampioni,
            .indiceFisso = 0,
            .indice = c.indice,
            .kA = std::exp(-1.0f / (c.decadimento * kCampioni)),
            .kI = std::exp(-1.0f / (c.decadimento * 0.4f * kCampioni)),
            .attacco = std::max<long>(frame(c.attacco), 8),
            .suono = frame(c.durata),
            .coda = frame(0.03),
            .tremolo = c.tremolo};
}

ParametriFm basso(float freq, float durata) {
    // A little self-modulation gives the harmonics a phone speaker can actually play.
    return {.passoC = freq / kCampioni,
            .passoM = freq / kCampioni,
            .indiceFisso = 0.15f,
            .indice = 0.9f,
            .kA = std::exp(-1.0f / (0.9f * kCampioni)),
            .kI = std::exp(-1.0f / (0.15f * kCampioni)),
            .attacco = frame(0.006),
            .suono = frame(durata),
            .coda = frame(0.05),
            .tremolo = 0};
}

// A brassy FM tone whose brightness swells with the note.
class VoceOttone final : public Voce {
  public:
    VoceOttone(const Ottone& o, long n) : o_(o), n_(n) {
        suono_ = frame(o.durata);
        coda_ = frame(0.12);
        passo_ = o.freq / kCampioni;
        g = panorama(o.pan, o.forza);
        attacco_ = frame(0.035);
        inizioVibrato_ = frame(0.25);
        kCalo_ = std::exp(-1.0f / (0.08f * kCampioni));
    }
    int blocco(float* __restrict v) override {
        if (t0_ >= n_) return 0;
        constexpr float kGiro = 1.0f / (2.0f * kPi);
        const float passoV = 5.0f * kBlocco / kCampioni;
        alignas(16) float env[kBlocco], fase[kBlocco], mod[kBlocco];
        // The index follows the loudness, as a brass player's lips do: soft is dark, loud bright.
        float calo = calo_;
        for (int i = 0; i < kBlocco; ++i) {
            const long t = t0_ + i;
            if (t < attacco_) {
                env[i] = float(t) / float(attacco_);
            } else if (t < suono_) {
                env[i] = 0.8f + calo;
                calo *= kCalo_;
            } else {
                env[i] = 0.8f * std::max(0.0f, 1.0f - float(t - suono_) / float(coda_));
            }
        }
        calo_ = calo;
        // Vibrato moves slowly enough to be set once a block.
        const float p = passo_ * (1.0f + (t0_ > inizioVibrato_ ? 0.003f * seno(fv_) : 0.0f));
        for (int i = 0; i < kBlocco; ++i) fase[i] = f_ + float(i) * p;
        senoBlocco(fase, mod);
        for (int i = 0; i < kBlocco; ++i) fase[i] += o_.brillantezza * env[i] * mod[i] * kGiro;
        senoBlocco(fase, v);
        for (int i = 0; i < kBlocco; ++i) v[i] *= env[i];
        const int m = int(std::min<long>(kBlocco, n_ - t0_));
        f_ = giro(f_ + kBlocco * p);
        fv_ = giro(fv_ + passoV);
        t0_ += kBlocco;
        return m;
    }

  private:
    Ottone o_;
    long n_, t0_ = 0, suono_, coda_, attacco_, inizioVibrato_;
    float passo_, kCalo_;
    float f_ = 0, fv_ = 0, calo_ = 0.2f;
};

long lunghezzaOttone(const Ottone& o) {
    return frame(o.durata) + frame(0.12);
}

// A tambourine stroke: skin slap plus ringing jingles.
class VoceTamburello final : public Voce {
  public:
    VoceTamburello(float forza, float pan, Rumore rumore, long n) : rumore_(rumore), n_(n) {
        g = panorama(pan, forza);
        kPelle_ = std::exp(-1.0f / (0.012f * kCampioni));
        kSonagli_ = std::exp(-1.0f / (0.045f * kCampioni));
        sonagli_.imposta(8200.0f, 3.0f);
    }
    int blocco(float* __restrict v) override {
        const int m = int(std::max<long>(0, std::min<long>(kBlocco, n_ - t_)));
        // The state in locals, so that it stays in registers.
        Rumore rumore = rumore_;
        Svf sonagli = sonagli_;
        float pelle = pelle_, anelli = anelli_, precedente = precedente_, hp = hp_;
        long t = t_;
        for (int i = 0; i < m; ++i, ++t) {
            const float x = rumore.bianco();
            hp = 0.6f * (hp + x - precedente);
            precedente = x;
            sonagli.passa(x);
            float s = 0.35f * hp * pelle + 0.9f * sonagli.bp * anelli;
            if (t < 30) s *= float(t) / 30.0f;
            if (t > n_ - 200) s *= float(n_ - t) / 200.0f;
            v[i] = s;
            pelle *= kPelle_;
            anelli *= kSonagli_;
        }
        rumore_ = rumore;
        sonagli_ = sonagli;
        pelle_ = pelle;
        anelli_ = anelli;
        precedente_ = precedente;
        hp_ = hp;
        t_ = t;
        return m;
    }

  private:
    Rumore rumore_;
    long n_, t_ = 0;
    float kPelle_, kSonagli_;
    Svf sonagli_;
    float pelle_ = 1, anelli_ = 1, precedente_ = 0, hp_ = 0;
};

// A brush on a snare: a soft swish.
class VoceSpazzola final : public Voce {
  public:
    VoceSpazzola(float durata, float forza, float pan, Rumore rumore, long n)
        : rumore_(rumore), n_(n), tot_(frame(durata)), salita_(frame(0.02)) {
        g = panorama(pan, forza);
        f_.imposta(3500.0f, 0.6f);
    }
    int blocco(float* __restrict v) override {
        const int m = int(std::max<long>(0, std::min<long>(kBlocco, n_ - t_)));
        // The state in locals, so that it stays in registers.
        Rumore rumore = rumore_;
        Svf f = f_;
        const float salita = float(salita_), tot = float(tot_), caduta = 0.25f * float(tot_);
        long t = t_;
        for (int i = 0; i < m; ++i, ++t) {
            f.passa(rumore.bianco());
            float env = t < salita_ ? float(t) / salita : std::exp(-float(t - salita_) / caduta);
            env *= 1.0f - float(t) / tot;
            v[i] = f.bp * env;
        }
        rumore_ = rumore;
        f_ = f;
        t_ = t;
        return m;
    }

  private:
    Rumore rumore_;
    long n_, tot_, salita_, t_ = 0;
    Svf f_;
};

// A drum (frame drum, timpani): a sine falling onto its pitch.
class VoceTamburo final : public Voce {
  public:
    VoceTamburo(float freq, float forza, float decadimento, float pan, long n)
        : freq_(freq), tot_(frame(decadimento * 4.0f)), n_(n) {
        g = panorama(pan, forza);
        kA_ = std::exp(-1.0f / (decadimento * kCampioni));
        kP_ = std::exp(-1.0f / (0.025f * kCampioni));
    }
    int blocco(float* v) override {
        if (t0_ >= n_) return 0;
        alignas(16) float fase[kBlocco], doppia[kBlocco], s2[kBlocco];
        // The pitch glides, so the phase is accumulated frame by frame.
        float f = f_, salto = salto_;
        for (int i = 0; i < kBlocco; ++i) {
            fase[i] = f;
            doppia[i] = 2.0f * f + 0.1f;
            f = giro(f + freq_ * (1.0f + salto) / kCampioni);
            salto *= kP_;
        }
        f_ = f;
        salto_ = salto;
        senoBlocco(fase, v);
        senoBlocco(doppia, s2);
        const int m = int(std::min<long>(kBlocco, n_ - t0_));
        float amp = amp_;
        for (int i = 0; i < m; ++i) {
            const long t = t0_ + i;
            float s = (v[i] + 0.3f * s2[i]) * amp * (1.0f - float(t) / float(tot_));
            if (t < 60) s *= float(t) / 60.0f;
            v[i] = s;
            amp *= kA_;
        }
        amp_ = amp;
        t0_ += kBlocco;
        return m;
    }

  private:
    float freq_;
    long tot_, n_, t0_ = 0;
    float kA_, kP_;
    float f_ = 0, amp_ = 1, salto_ = 1.2f;
};

// The noise a stroke of `lunghezza` frames draws, skipped: the next stroke starts where the
// buffer version would have left the generator.
void salta(Rumore& rumore, long n) {
    for (long i = 0; i < n; ++i) rumore.prossimo();
}

}  // namespace

float frequenzaNota(float midi) {
    return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

Guadagni panorama(float pan, float forza) {
    const float a = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * kPi;
    return {std::cos(a) * forza, std::sin(a) * forza};
}

// --- The voices, into a buffer and into a score: the same voice either way. ---

namespace {
Fabbrica diPizzico(const Pizzico& p) {
    return [p](long disponibili) { return vocePizzico(p, disponibili); };
}
Fabbrica diCampana(const Campana& c) {
    return
        [c](long disponibili) { return voceFm(campana(c), panorama(c.pan, c.forza), disponibili); };
}
Fabbrica diOttone(const Ottone& o) {
    return [o](long disponibili) -> std::unique_ptr<Voce> {
        const long n = fine(disponibili, lunghezzaOttone(o));
        if (n <= 0) return nullptr;
        return std::make_unique<VoceOttone>(o, n);
    };
}
Fabbrica diBasso(float freq, float durata, float forza, float pan) {
    return [=](long disponibili) {
        return voceFm(basso(freq, durata), panorama(pan, forza), disponibili);
    };
}
// The strokes draw their noise when written, in order: `n` frames of it.
Fabbrica diTamburello(float forza, float pan, Rumore rumore, long n) {
    return [=](long) -> std::unique_ptr<Voce> {
        if (n <= 0) return nullptr;
        return std::make_unique<VoceTamburello>(forza, pan, rumore, n);
    };
}
Fabbrica diSpazzola(float durata, float forza, float pan, Rumore rumore, long n) {
    return [=](long) -> std::unique_ptr<Voce> {
        if (n <= 0) return nullptr;
        return std::make_unique<VoceSpazzola>(durata, forza, pan, rumore, n);
    };
}
Fabbrica diTamburo(float freq, float forza, float decadimento, float pan) {
    return [=](long disponibili) -> std::unique_ptr<Voce> {
        const long n = fine(disponibili, frame(decadimento * 4.0f));
        if (n <= 0) return nullptr;
        return std::make_unique<VoceTamburo>(freq, forza, decadimento, pan, n);
    };
}
}  // namespace

void pizzica(Stereo& out, long inizio, const Pizzico& p) {
    suonaIn(out, inizio, diPizzico(p));
}
void pizzica(Partitura& out, long inizio, const Pizzico& p) {
    out.aggiungi(inizio, diPizzico(p));
}

void suonaCampana(Stereo& out, long inizio, const Campana& c) {
    suonaIn(out, inizio, diCampana(c));
}
void suonaCampana(Partitura& out, long inizio, const Campana& c) {
    out.aggiungi(inizio, diCampana(c));
}

void suonaOttone(Stereo& out, long inizio, const Ottone& o) {
    suonaIn(out, inizio, diOttone(o));
}
void suonaOttone(Partitura& out, long inizio, const Ottone& o) {
    out.aggiungi(inizio, diOttone(o));
}

void suonaBasso(Stereo& out, long inizio, float freq, float durata, float forza, float pan) {
    suonaIn(out, inizio, diBasso(freq, durata, forza, pan));
}
void suonaBasso(Partitura& out, long inizio, float freq, float durata, float forza, float pan) {
    out.aggiungi(inizio, diBasso(freq, durata, forza, pan));
}

void tamburello(Stereo& out, long inizio, float forza, float pan, Rumore& rumore) {
    const long n = fine(long(out.frames()) - inizio, frame(0.16));
    suonaIn(out, inizio, diTamburello(forza, pan, rumore, n));
    salta(rumore, n);
}
void tamburello(Partitura& out, long inizio, float forza, float pan, Rumore& rumore) {
    const long n = fine(out.frames() - inizio, frame(0.16));
    out.aggiungi(inizio, diTamburello(forza, pan, rumore, n));
    salta(rumore, n);
}

void spazzola(Stereo& out, long inizio, float durata, float forza, float pan, Rumore& rumore) {
    const long n = fine(long(out.frames()) - inizio, frame(durata));
    suonaIn(out, inizio, diSpazzola(durata, forza, pan, rumore, n));
    salta(rumore, n);
}
void spazzola(Partitura& out, long inizio, float durata, float forza, float pan, Rumore& rumore) {
    const long n = fine(out.frames() - inizio, frame(durata));
    out.aggiungi(inizio, diSpazzola(durata, forza, pan, rumore, n));
    salta(rumore, n);
}

void tamburo(Stereo& out, long inizio, float freq, float forza, float decadimento, float pan) {
    suonaIn(out, inizio, diTamburo(freq, forza, decadimento, pan));
}
void tamburo(Partitura& out, long inizio, float freq, float forza, float decadimento, float pan) {
    out.aggiungi(inizio, diTamburo(freq, forza, decadimento, pan));
}

void riverbero(Partitura& out, float stanza, float umido, float taglio) {
    out.riverbero = {true, stanza, umido, taglio};
}

void dissolvenze(Partitura& out, float entrata, float uscita) {
    out.entrata = entrata;
    out.uscita = uscita;
}

// --- Scores and their playing. ---

void Partitura::aggiungi(long inizio, Fabbrica voce) {
    eventi_.push_back({inizio, std::move(voce)});
    inOrdine_.clear();
}

const std::vector<std::size_t>& Partitura::inOrdine() const {
    if (inOrdine_.size() != eventi_.size()) {
        inOrdine_.resize(eventi_.size());
        for (std::size_t i = 0; i < eventi_.size(); ++i) inOrdine_[i] = i;
        std::stable_sort(inOrdine_.begin(), inOrdine_.end(), [this](std::size_t a, std::size_t b) {
            return eventi_[a].inizio < eventi_[b].inizio;
        });
    }
    return inOrdine_;
}

Stereo rendi(const Partitura& p) {
    Stereo buf(std::size_t(std::max<long>(p.frames(), 0)));
    for (const Partitura::Evento& e : p.eventi()) suonaIn(buf, e.inizio, e.voce);
    if (p.riverbero.usata)
        riverbero(buf, p.riverbero.stanza, p.riverbero.umido, p.riverbero.taglio);
    return buf;
}

Esecuzione::Esecuzione(const Partitura& p)
    : p_(p), bl_(std::size_t(kPasso)), br_(std::size_t(kPasso)) {
    p.inOrdine();  // sorted now, not while playing
    if (p.riverbero.usata)
        riverbero_ =
            std::make_unique<Riverbero>(p.riverbero.stanza, p.riverbero.umido, p.riverbero.taglio);
}

void Esecuzione::mescola(float* l, float* r, long da, long n) {
    std::fill(l, l + n, 0.0f);
    std::fill(r, r + n, 0.0f);
    const long a = da + n;
    // Voices that start in this block join the sounding ones, kept in the order of writing:
    // each sample then sums its voices in the order the whole buffer adds them.
    const auto& ordine = p_.inOrdine();
    while (prossimo_ < ordine.size() && p_.eventi()[ordine[prossimo_]].inizio < a) {
        const std::size_t e = ordine[prossimo_++];
        const Partitura::Evento& ev = p_.eventi()[e];
        std::unique_ptr<Voce> voce = ev.voce(p_.frames() - ev.inizio);
        if (!voce) continue;
        auto dove = std::upper_bound(attive_.begin(), attive_.end(), e,
                                     [](std::size_t x, const Attiva& y) { return x < y.evento; });
        Attiva nuova{e, std::move(voce), ev.inizio, 0, 0, {}};
        attive_.insert(dove, std::move(nuova));
    }
    for (Attiva& v : attive_) {
        while (v.pos < a) {
            if (v.usati == v.pronti) {
                v.pronti = v.voce->blocco(v.v);
                v.usati = 0;
                if (v.pronti == 0) {
                    v.voce.reset();
                    break;
                }
            }
            int k = int(std::min<long>(v.pronti - v.usati, a - v.pos));
            if (v.pos < da) {  // before the start of the piece: not heard
                k = int(std::min<long>(k, da - v.pos));
            } else {
                versaIn(l + (v.pos - da), r + (v.pos - da), v.v + v.usati, k, v.voce->g);
            }
            v.usati += k;
            v.pos += k;
        }
    }
    attive_.erase(
        std::remove_if(attive_.begin(), attive_.end(), [](const Attiva& v) { return !v.voce; }),
        attive_.end());
}

void Esecuzione::suona(float* l, float* r, long n) {
    while (n > 0) {
        if (letti_ == pronti_) {
            const long resto = std::max<long>(0, p_.frames() - fatti_);
            pronti_ = std::min(kPasso, resto);
            letti_ = 0;
            if (pronti_ == 0) {  // past the end of the score: silence
                std::fill(l, l + n, 0.0f);
                std::fill(r, r + n, 0.0f);
                return;
            }
            mescola(bl_.data(), br_.data(), fatti_, pronti_);
            if (riverbero_) riverbero_->passa(bl_.data(), br_.data(), std::size_t(pronti_));
            fatti_ += pronti_;
        }
        const long k = std::min(n, pronti_ - letti_);
        std::copy(bl_.begin() + letti_, bl_.begin() + letti_ + k, l);
        std::copy(br_.begin() + letti_, br_.begin() + letti_ + k, r);
        letti_ += k;
        l += k;
        r += k;
        n -= k;
    }
}

void Energia::aggiungi(float l, float r) {
    // Each frame's share is rounded once to a fixed point and summed exactly as an integer.
    const double quadrati = double(l) * l + double(r) * r;
    q_ += static_cast<unsigned __int128>(std::ldexp(quadrati, 60));
}

float Energia::rms(std::size_t frames) const {
    if (frames == 0) return 0;
    const double somma = std::ldexp(static_cast<double>(q_), -60);
    return float(std::sqrt(somma / (2.0 * double(frames))));
}

void Svf::imposta(float taglio, float q) {
    const float g = std::tan(kPi * std::clamp(taglio, 10.0f, 0.45f * kCampioni) / kCampioni);
    k = 1.0f / q;
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

void passaBasso(Stereo& buf, float taglio) {
    const float a = 1.0f - std::exp(-2.0f * kPi * taglio / kCampioni);
    float yl = 1e-18f, yr = 1e-18f;  // off zero: silence would decay into slow denormals
    for (std::size_t i = 0; i < buf.frames(); ++i) {
        yl += a * (buf.l[i] - yl);
        yr += a * (buf.r[i] - yr);
        buf.l[i] = yl;
        buf.r[i] = yr;
    }
}

namespace {

// An allpass of the reverb over k values: `in` to `out`, its line read and written in stretches
// that do not wrap, which compilers turn into SIMD.
MZ_SIMD_LARGO void passatutto(float* linea, int& i, int n, const float* __restrict in,
                              float* __restrict out, int k) {
    for (int t = 0; t < k;) {
        const int tratto = std::min(k - t, n - i);
        float* __restrict q = linea + i;
        const float* __restrict x = in + t;
        float* __restrict y = out + t;
        perOtto(tratto, [&](int j) {
            const float b = q[j];
            q[j] = x[j] + b * 0.5f;
            y[j] = b - x[j];
        });
        i += tratto;
        if (i == n) i = 0;
        t += tratto;
    }
}

// The reverb works on this many pairs of frames at a time.
constexpr int kTratto = 256;

// The reverb's input, one value for each pair of frames of both channels.
MZ_SIMD_LARGO void ingresso(const float* __restrict l, const float* __restrict r,
                            float* __restrict x, int k) {
    perOtto(k, [&](int t) {
        // The tiny offset keeps the decaying tails out of denormal numbers, which are slow.
        x[t] = (l[2 * t] + r[2 * t] + l[2 * t + 1] + r[2 * t + 1]) * 0.0075f + 1e-18f;
    });
}

// For each pair of frames of a channel: the reverb `w` (scaled by g) back at full rate between
// the last pair's and this one's, added to the dry frames, and those sums' shares of the warmth
// filter's output, `v` for the first frame and `u` for its feedback. Returns the last scaled w.
MZ_SIMD_LARGO float uscita(const float* __restrict secco, const float* __restrict w, float g,
                           float w0, float a, float ab, float* __restrict v, float* __restrict u,
                           int k) {
    alignas(16) float gw[kTratto + 1];
    gw[0] = w0;
    perOtto(k, [&](int t) { gw[t + 1] = g * w[t]; });
    perOtto(k, [&](int t) {
        const float x0 = secco[2 * t] + 0.5f * (gw[t] + gw[t + 1]);
        const float x1 = secco[2 * t + 1] + gw[t + 1];
        v[t] = a * x0;
        u[t] = ab * x0 + a * x1;
    });
    return gw[k];
}

}  // namespace

// The reverb runs at half the rate: its tail is dull anyway, and it costs half as much. Its
// delays are halved to keep the same room.
namespace {
constexpr int kP0 = 558, kP1 = 594, kP2 = 638, kP3 = 678;
constexpr int kS0 = 278, kS1 = 170, kD0 = 290, kD1 = 182;
}  // namespace

Riverbero::Riverbero(float stanza, float umido, float taglio)
    : memoria_(kP0 + kP1 + kP2 + kP3 + kS0 + kS1 + kD0 + kD1, 0.0f) {
    // Feedback per comb pass: at half rate each pass spans twice the time, so square it.
    const float ritorno0 = 0.7f + 0.28f * stanza;
    ritorno_ = ritorno0 * ritorno0;
    g_ = umido * 4.0f;
    a_ = 1.0f - std::exp(-2.0f * kPi * taglio / kCampioni);
    b_ = 1.0f - a_;
    b2_ = b_ * b_;
    ab_ = a_ * b_;
}

void Riverbero::passa(float* l, float* r, std::size_t n) {
    float* p0 = memoria_.data();
    float* p1 = p0 + kP0;
    float* p2 = p1 + kP1;
    float* p3 = p2 + kP2;
    float* s0 = p3 + kP3;
    float* s1 = s0 + kS0;
    float* d0 = s1 + kS1;
    float* d1 = d0 + kD0;
    // The state in locals, so the loops keep it in registers.
    int i0 = i_[0], i1 = i_[1], i2 = i_[2], i3 = i_[3];
    float f0 = f_[0], f1 = f_[1], f2 = f_[2], f3 = f_[3];
    const float ritorno = ritorno_, g = g_, a = a_, b = b_, b2 = b2_, ab = ab_;
    float yl = yl_, yr = yr_, wl0 = wl0_, wr0 = wr0_;
    // Pairs of frames, a stretch at a time, one stage of the reverb after another: each stage
    // goes through the stretch in order, so every line sees the values it would frame by frame.
    alignas(16) float x[kTratto], s[kTratto], m[kTratto], wl[kTratto], wr[kTratto];
    const std::size_t coppie = n / 2;
    for (std::size_t c = 0; c < coppie; c += kTratto) {
        const int k = int(std::min<std::size_t>(kTratto, coppie - c));
        float* __restrict L = l + 2 * c;
        float* __restrict R = r + 2 * c;
        ingresso(L, R, x, k);
        // The four damped combs side by side, in stretches where none of their lines wraps.
        for (int t = 0; t < k;) {
            const int tratto = std::min({k - t, kP0 - i0, kP1 - i1, kP2 - i2, kP3 - i3});
            float* __restrict q0 = p0 + i0;
            float* __restrict q1 = p1 + i1;
            float* __restrict q2 = p2 + i2;
            float* __restrict q3 = p3 + i3;
            for (int j = 0; j < tratto; ++j) {
                const float xj = x[t + j];
                const float y0 = q0[j], y1 = q1[j], y2 = q2[j], y3 = q3[j];
                f0 = y0 * 0.7f + f0 * 0.3f;
                f1 = y1 * 0.7f + f1 * 0.3f;
                f2 = y2 * 0.7f + f2 * 0.3f;
                f3 = y3 * 0.7f + f3 * 0.3f;
                q0[j] = xj + f0 * ritorno;
                q1[j] = xj + f1 * ritorno;
                q2[j] = xj + f2 * ritorno;
                q3[j] = xj + f3 * ritorno;
                s[t + j] = y0 + y1 + y2 + y3;
            }
            auto avanza = [tratto](int& i, int lunghezza) {
                i += tratto;
                if (i == lunghezza) i = 0;
            };
            avanza(i0, kP0);
            avanza(i1, kP1);
            avanza(i2, kP2);
            avanza(i3, kP3);
            t += tratto;
        }
        // Two allpasses for each channel, to set them apart.
        passatutto(s0, i_[4], kS0, s, m, k);
        passatutto(s1, i_[5], kS1, m, wl, k);
        passatutto(d0, i_[6], kD0, s, m, k);
        passatutto(d1, i_[7], kD1, m, wr, k);
        // Back to full rate by linear interpolation, then the warmth filter, written two frames
        // at a time so the filter's feedback is one multiply-add per pair: all but the feedback
        // worked out first, for the whole stretch.
        alignas(16) float vl[kTratto], ul[kTratto], vr[kTratto], ur[kTratto];
        wl0 = uscita(L, wl, g, wl0, a, ab, vl, ul, k);
        wr0 = uscita(R, wr, g, wr0, a, ab, vr, ur, k);
        for (int t = 0; t < k; ++t) {
            L[2 * t] = b * yl + vl[t];
            R[2 * t] = b * yr + vr[t];
            yl = b2 * yl + ul[t];
            yr = b2 * yr + ur[t];
            L[2 * t + 1] = yl;
            R[2 * t + 1] = yr;
        }
    }
    i_[0] = i0;
    i_[1] = i1;
    i_[2] = i2;
    i_[3] = i3;
    f_[0] = f0;
    f_[1] = f1;
    f_[2] = f2;
    f_[3] = f3;
    yl_ = yl;
    yr_ = yr;
    wl0_ = wl0;
    wr0_ = wr0;
}

void riverbero(Stereo& buf, float stanza, float umido, float taglio) {
    Riverbero(stanza, umido, taglio).passa(buf.l.data(), buf.r.data(), buf.frames());
}

void ripiega(Stereo& buf, std::size_t giro) {
    for (std::size_t i = giro; i < buf.frames(); ++i) {
        buf.l[i % giro] += buf.l[i];
        buf.r[i % giro] += buf.r[i];
    }
    buf.l.resize(giro);
    buf.r.resize(giro);
}

void dissolvenze(Stereo& buf, float entrata, float uscita) {
    const std::size_t n = buf.frames();
    const std::size_t a = std::min<std::size_t>(std::size_t(frame(entrata)), n);
    const std::size_t b = std::min<std::size_t>(std::size_t(frame(uscita)), n);
    for (std::size_t i = 0; i < a; ++i) {
        const float g = float(i) / float(a);
        buf.l[i] *= g;
        buf.r[i] *= g;
    }
    for (std::size_t i = 0; i < b; ++i) {
        const float g = float(i) / float(b);
        buf.l[n - 1 - i] *= g;
        buf.r[n - 1 - i] *= g;
    }
}

float picco(const Stereo& buf) {
    float m = 0;
    const float* l = buf.l.data();
    const float* r = buf.r.data();
    for (std::size_t i = 0; i < buf.frames(); ++i) {
        const float a = std::fabs(l[i]), b = std::fabs(r[i]);
        m = a > m ? a : m;
        m = b > m ? b : m;
    }
    return m;
}

float rmsMedio(const Stereo& buf) {
    Energia e;
    for (std::size_t i = 0; i < buf.frames(); ++i) e.aggiungi(buf.l[i], buf.r[i]);
    return e.rms(buf.frames());
}

float rmsMassimo(const Stereo& buf, std::size_t finestra) {
    const std::size_t n = buf.frames();
    if (n == 0) return 0;
    finestra = std::min(finestra, n);
    double somma = 0, massimo = 0;
    for (std::size_t i = 0; i < n; ++i) {
        somma += double(buf.l[i]) * buf.l[i] + double(buf.r[i]) * buf.r[i];
        if (i >= finestra)
            somma -= double(buf.l[i - finestra]) * buf.l[i - finestra] +
                     double(buf.r[i - finestra]) * buf.r[i - finestra];
        if (i + 1 >= finestra) massimo = std::max(massimo, somma);
    }
    return float(std::sqrt(std::max(0.0, massimo) / (2.0 * double(finestra))));
}

void scala(Stereo& buf, float guadagno) {
    for (auto& v : buf.l) v *= guadagno;
    for (auto& v : buf.r) v *= guadagno;
}

AudioClip comeClip(std::string nome, const Stereo& buf, float guadagno) {
    AudioClip clip;
    clip.name = std::move(nome);
    const std::size_t n = buf.frames();
    clip.samples.resize(n * 2);
    std::int16_t* s = clip.samples.data();
    const float* l = buf.l.data();
    const float* r = buf.r.data();
    for (std::size_t i = 0; i < n; ++i) {
        s[2 * i] = campione(l[i], guadagno);
        s[2 * i + 1] = campione(r[i], guadagno);
    }
    return clip;
}

int leggiAltezza(const std::string& testo) {
    static constexpr int kNaturali[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (testo.size() < 2) return -1;
    const char lettera = char(std::tolower(static_cast<unsigned char>(testo[0])));
    if (lettera < 'a' || lettera > 'g') return -1;
    int nota = kNaturali[lettera - 'a'];
    std::size_t i = 1;
    if (testo[i] == '#') {
        ++nota;
        ++i;
    } else if (testo[i] == 'b' && i + 1 < testo.size()) {
        --nota;
        ++i;
    }
    if (i + 1 != testo.size() || !std::isdigit(static_cast<unsigned char>(testo[i]))) return -1;
    return 12 * (testo[i] - '0' + 1) + nota;
}

Melodia leggiMelodia(const std::string& testo, double unitaPerBattuta) {
    Melodia m;
    std::istringstream in(testo);
    std::string tok;
    double pos = 0;
    while (in >> tok) {
        if (tok == "|") {
            const double resto = std::fmod(pos, unitaPerBattuta);
            if (std::min(resto, unitaPerBattuta - resto) > 1e-6) m.battuteGiuste = false;
            continue;
        }
        const std::size_t due = tok.find(':');
        const std::string nome = tok.substr(0, due);
        double durata = 1;
        if (due != std::string::npos) {
            try {
                std::size_t usati = 0;
                durata = std::stod(tok.substr(due + 1), &usati);
                if (usati != tok.size() - due - 1) throw std::invalid_argument(tok);
            } catch (const std::exception&) {
                throw std::invalid_argument("bad duration in note token: " + tok);
            }
            if (!(durata > 0)) throw std::invalid_argument("bad duration in note token: " + tok);
        }
        if (nome != "r") {
            const int midi = leggiAltezza(nome);
            if (midi < 0) throw std::invalid_argument("bad note token: " + tok);
            m.note.push_back({pos, durata, midi});
        }
        pos += durata;
    }
    m.lunghezza = pos;
    return m;
}

Accordo leggiAccordo(const std::string& testo) {
    static constexpr int kNaturali[7] = {9, 11, 0, 2, 4, 5, 7};
    if (testo.empty() || testo[0] < 'A' || testo[0] > 'G')
        throw std::invalid_argument("bad chord: " + testo);
    Accordo a;
    a.fondamentale = kNaturali[testo[0] - 'A'];
    std::size_t i = 1;
    if (i < testo.size() && (testo[i] == '#' || testo[i] == 'b')) {
        a.fondamentale += testo[i] == '#' ? 1 : -1;
        ++i;
    }
    a.fondamentale = (a.fondamentale + 12) % 12;
    const std::string qualita = testo.substr(i);
    if (qualita.empty()) {
        a.intervalli = {0, 4, 7};
    } else if (qualita == "m") {
        a.intervalli = {0, 3, 7};
    } else if (qualita == "7") {
        a.intervalli = {0, 4, 7, 10};
    } else if (qualita == "m7") {
        a.intervalli = {0, 3, 7, 10};
    } else if (qualita == "maj7") {
        a.intervalli = {0, 4, 7, 11};
    } else if (qualita == "m6") {
        a.intervalli = {0, 3, 7, 9};
    } else if (qualita == "6") {
        a.intervalli = {0, 4, 7, 9};
    } else if (qualita == "dim7") {
        a.intervalli = {0, 3, 6, 9};
    } else {
        throw std::invalid_argument("bad chord: " + testo);
    }
    return a;
}

std::vector<Accordo> leggiAccordi(const std::string& testo) {
    std::vector<Accordo> v;
    std::istringstream in(testo);
    std::string tok;
    while (in >> tok) v.push_back(leggiAccordo(tok));
    return v;
}

std::vector<int> voci(const Accordo& a, int basso) {
    std::vector<int> v;
    for (int intervallo : a.intervalli) {
        const int pc = (a.fondamentale + intervallo) % 12;
        int nota = basso + ((pc - basso) % 12 + 12) % 12;
        v.push_back(nota);
    }
    std::sort(v.begin(), v.end());
    return v;
}

// --- A finished piece: whole, or streamed. ---

namespace {

// What playing a piece needs before its first frame: its gain, and for a loop the frames that
// ring past its end, heard over its first ones.
struct Preparato {
    float guadagno = 1;
    std::vector<float> codaL, codaR;
};

// The loop's fold and the fades at frame t, as ripiega() and dissolvenze() make them.
struct Forma {
    explicit Forma(const Partitura& p)
        : n(std::size_t(p.frames())),
          giro(std::size_t(std::max<long>(p.giro, 0))),
          coda(giro > 0 ? n - giro : 0),
          entrata(std::min<std::size_t>(std::size_t(frame(p.entrata)), n)),
          uscita(std::min<std::size_t>(std::size_t(frame(p.uscita)), n)) {
        if (p.giro > 0 && (p.frames() < p.giro || coda > giro))
            throw std::logic_error("a loop's score must run past its loop, by less than the loop");
    }
    float sfuma(float v, std::size_t t) const {
        if (t < entrata) v *= float(t) / float(entrata);
        if (n - 1 - t < uscita) v *= float(n - 1 - t) / float(uscita);
        return v;
    }
    std::size_t n, giro, coda, entrata, uscita;
};

// The piece played once from its score, a slice at a time, for its gain and a loop's tail.
class Preparando {
  public:
    explicit Preparando(const Partitura& p)
        : p_(p), forma_(p), e_(p), testaL_(forma_.coda), testaR_(forma_.coda) {
        out_.codaL.resize(forma_.coda);
        out_.codaR.resize(forma_.coda);
    }
    // Plays up to `frames` more frames; true once the whole piece is played.
    bool avanza(std::size_t frames) {
        for (std::size_t fatti = 0; t_ < forma_.n && fatti < frames;) {
            const std::size_t k = std::min({kPasso, forma_.n - t_, frames - fatti});
            e_.suona(l_, r_, long(k));
            for (std::size_t i = 0; i < k; ++i) {
                const std::size_t f = t_ + i;
                if (forma_.giro == 0) {
                    misura(forma_.sfuma(l_[i], f), forma_.sfuma(r_[i], f));
                } else if (f < forma_.coda) {
                    testaL_[f] = l_[i];
                    testaR_[f] = r_[i];
                } else if (f < forma_.giro) {
                    misura(l_[i], r_[i]);
                } else {
                    out_.codaL[f - forma_.giro] = l_[i];
                    out_.codaR[f - forma_.giro] = r_[i];
                }
            }
            t_ += k;
            fatti += k;
        }
        return t_ >= forma_.n;
    }
    // What the playing found; once avanza() has said it is done.
    Preparato risultato() {
        for (std::size_t f = 0; f < forma_.coda; ++f)
            misura(testaL_[f] + out_.codaL[f], testaR_[f] + out_.codaR[f]);
        out_.guadagno =
            p_.guadagno ? p_.guadagno(massimo_, energia_.rms(std::size_t(p_.lunghezza()))) : 1.0f;
        return std::move(out_);
    }

  private:
    static constexpr std::size_t kPasso = 4096;
    void misura(float a, float b) {
        energia_.aggiungi(a, b);
        massimo_ = std::max({massimo_, std::fabs(a), std::fabs(b)});
    }
    const Partitura& p_;
    Forma forma_;
    Esecuzione e_;
    std::size_t t_ = 0;
    float l_[kPasso], r_[kPasso];
    std::vector<float> testaL_, testaR_;
    Preparato out_;
    Energia energia_;
    float massimo_ = 0;
};

Preparato prepara(const Partitura& p) {
    Preparando x(p);
    x.avanza(std::size_t(p.frames()));
    return x.risultato();
}

// Not inlined, as versaIn(), so that the loops below are made SIMD.
[[gnu::noinline]] void versaCoda(float* __restrict v, const float* __restrict coda, int n) {
    perOtto(n, [&](int i) { v[i] += coda[i]; });
}

// n frames as campione() converts them, interleaved. Eight at a time, the clamp apart from the
// rest: in one expression compilers would branch on it instead of using SIMD.
MZ_SIMD_APARTE void comeCampioni(const float* __restrict l, const float* __restrict r,
                                 std::int16_t* __restrict out, int n, float guadagno) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        alignas(16) float cl[8], cr[8];
        for (int j = 0; j < 8; ++j) cl[j] = std::min(std::max(l[i + j] * guadagno, -1.0f), 1.0f);
        for (int j = 0; j < 8; ++j) cr[j] = std::min(std::max(r[i + j] * guadagno, -1.0f), 1.0f);
        for (int j = 0; j < 8; ++j) {
            out[2 * (i + j)] = std::int16_t(int(cl[j] * 32767.0f + 32768.5f) - 32768);
            out[2 * (i + j) + 1] = std::int16_t(int(cr[j] * 32767.0f + 32768.5f) - 32768);
        }
    }
    for (; i < n; ++i) {
        out[2 * i] = campione(l[i], guadagno);
        out[2 * i + 1] = campione(r[i], guadagno);
    }
}

// How far one slice of a preparation goes: a few milliseconds of work in the browser.
constexpr std::size_t kFetta = 8192;

// A streamed clip's preparation, shared by every player of the clip: started by the first
// player (on a thread, or left for the first read), or carried out in slices.
class Avvio {
  public:
    Avvio(std::shared_ptr<const Partitura> p, Preparazione modo) : p_(std::move(p)), modo_(modo) {}

    // The first player is on its way.
    void avvia() {
        if (modo_ == Preparazione::AFette) return;
        std::call_once(una_, [&] {
            auto p = p_;
            attesa_ = inBackground(
                          [p] {
                              return std::shared_ptr<const Preparato>(
                                  std::make_shared<Preparato>(prepara(*p)));
                          },
                          modo_ == Preparazione::SuUnFilo)
                          .share();
        });
    }
    // The preparation when it is done, else null. Prepared in the first read it is done here;
    // in slices, one slice goes first.
    std::shared_ptr<const Preparato> pronto(bool fetta) {
        if (modo_ == Preparazione::AFette) {
            if (!pronto_ && fetta) this->fetta();
            return pronto_;
        }
        if (attesa_.wait_for(std::chrono::seconds(0)) == std::future_status::timeout)
            return nullptr;
        return attesa_.get();
    }
    bool fatto() const {
        return modo_ == Preparazione::AFette
                   ? pronto_ != nullptr
                   : attesa_.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
    }
    // One slice; true once the preparation is done.
    bool fetta() {
        if (pronto_) return true;
        if (!inCorso_) inCorso_ = std::make_unique<Preparando>(*p_);
        if (!inCorso_->avanza(kFetta)) return false;
        pronto_ = std::make_shared<Preparato>(inCorso_->risultato());
        inCorso_.reset();
        return true;
    }

  private:
    std::shared_ptr<const Partitura> p_;
    Preparazione modo_;
    std::once_flag una_;
    std::shared_future<std::shared_ptr<const Preparato>> attesa_;
    std::unique_ptr<Preparando> inCorso_;
    std::shared_ptr<const Preparato> pronto_;
};

// A piece played from its score a block at a time, looping as its clip's source says.
class Flusso final : public AudioStream {
  public:
    Flusso(std::shared_ptr<const Partitura> p, std::shared_ptr<Avvio> avvio)
        : p_(std::move(p)), forma_(*p_), avvio_(std::move(avvio)) {}

    size_t read(std::int16_t* out, size_t frames) override {
        if (!pronto_) {
            // Still being prepared (on its thread, or a slice a read): silence, and the piece
            // starts when it is ready. Left for the first read, it is prepared here.
            pronto_ = avvio_->pronto(true);
            if (!pronto_) {
                std::fill(out, out + 2 * frames, std::int16_t(0));
                return frames;
            }
            esecuzione_ = std::make_unique<Esecuzione>(*p_);
        }
        const std::size_t lunghezza = std::size_t(p_->lunghezza());
        const float g = pronto_->guadagno;
        std::size_t fatti = 0;
        while (fatti < frames && pos_ < lunghezza) {
            const std::size_t k = std::min({frames - fatti, lunghezza - pos_, kPasso});
            esecuzione_->suona(l_, r_, long(k));
            if (pos_ < forma_.coda) {
                // A loop's tail rings over its first frames.
                const std::size_t c = std::min(k, forma_.coda - pos_);
                versaCoda(l_, pronto_->codaL.data() + pos_, int(c));
                versaCoda(r_, pronto_->codaR.data() + pos_, int(c));
            }
            if (forma_.giro == 0 &&
                (pos_ < forma_.entrata || pos_ + k > forma_.n - forma_.uscita)) {
                for (std::size_t i = 0; i < k; ++i) {
                    l_[i] = forma_.sfuma(l_[i], pos_ + i);
                    r_[i] = forma_.sfuma(r_[i], pos_ + i);
                }
            }
            comeCampioni(l_, r_, out + 2 * fatti, int(k), g);
            pos_ += k;
            fatti += k;
        }
        return fatti;
    }
    bool ready() const override { return pronto_ || avvio_->fatto(); }
    void rewind() override {
        pos_ = 0;
        if (pronto_) esecuzione_ = std::make_unique<Esecuzione>(*p_);
    }

  private:
    static constexpr std::size_t kPasso = 512;
    std::shared_ptr<const Partitura> p_;
    Forma forma_;
    std::shared_ptr<Avvio> avvio_;
    std::shared_ptr<const Preparato> pronto_;
    std::unique_ptr<Esecuzione> esecuzione_;
    std::size_t pos_ = 0;
    float l_[kPasso], r_[kPasso];
};

}  // namespace

AudioClip clipIntero(std::string nome, const Partitura& p) {
    const Forma forma(p);  // checks the loop as the stream does
    Stereo buf = rendi(p);
    if (p.giro > 0) ripiega(buf, std::size_t(p.giro));
    if (p.entrata > 0 || p.uscita > 0) dissolvenze(buf, p.entrata, p.uscita);
    const float g = p.guadagno ? p.guadagno(picco(buf), rmsMedio(buf)) : 1.0f;
    return comeClip(std::move(nome), buf, g);
}

AudioClip clipInFlusso(std::string nome, std::shared_ptr<const Partitura> p, Preparazione modo) {
    const Forma forma(*p);
    AudioClip c;
    c.name = std::move(nome);
    c.streamFrames = std::size_t(p->lunghezza());
    // Prepared when first played, not before: a piece never played (any piece, headless) costs
    // nothing, and the start is not crowded by work for pieces heard later. In slices, the
    // program asks for them between frames from the start, so that it is ready when played.
    auto avvio = std::make_shared<Avvio>(p, modo);
    c.stream = [p, avvio]() -> std::unique_ptr<AudioStream> {
        avvio->avvia();
        return std::make_unique<Flusso>(p, avvio);
    };
    if (modo == Preparazione::AFette) c.prepare = [avvio] { return avvio->fetta(); };
    return c;
}

}  // namespace mz::suoni
