#include "SuoniSintesi.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace mz::suoni {

namespace {

inline void aggiungi(Stereo& out, long i, float v, Guadagni g) {
    out.l[std::size_t(i)] += v * g.l;
    out.r[std::size_t(i)] += v * g.r;
}

// How many of a voice's frames fit before the buffer ends.
inline long fine(const Stereo& out, long inizio, long lunghezza) {
    return std::min<long>(lunghezza, long(out.frames()) - inizio);
}

constexpr int kBlocco = 64;

// Fixed-length loops over plain arrays: compilers turn these into SIMD, which is most of what
// keeps the start-up synthesis fast.
void senoBlocco(const float* __restrict in, float* __restrict out) {
    for (int i = 0; i < kBlocco; ++i) out[i] = seno(in[i]);
}

inline float giro(float fase) {
    return fase - float(int(fase));
}

// Adds the first `m` values of a mono block at frame `inizio`.
void versa(Stereo& out, long inizio, const float* v, int m, Guadagni g) {
    float* l = out.l.data();
    float* r = out.r.data();
    if (inizio >= 0 && m == kBlocco) {  // the usual case, in a loop the compiler vectorises
        float* __restrict bl = l + inizio;
        float* __restrict br = r + inizio;
        for (int i = 0; i < kBlocco; ++i) {
            bl[i] += v[i] * g.l;
            br[i] += v[i] * g.r;
        }
        return;
    }
    for (int i = 0; i < m; ++i) {
        const long t = inizio + i;
        if (t < 0) continue;
        l[t] += v[i] * g.l;
        r[t] += v[i] * g.r;
    }
}

// A two-operator FM voice with exponentially falling loudness and index, a linear attack and a
// short linear release. The bell, the piano, the vibraphone and the bass are all this.
struct VoceFm {
    float passoC, passoM;  // carrier and modulator phase steps
    float indiceFisso;     // radians of modulation that never fade
    float indice;          // radians of modulation at the strike, fading with kI
    float kA, kI;          // per-frame decay of amplitude and index
    long attacco, suono, coda;
    float tremolo;
};

void suonaFm(Stereo& out, long inizio, const VoceFm& p, Guadagni g) {
    const long n = fine(out, inizio, p.suono + p.coda);
    if (n <= 0) return;
    alignas(16) float rampa[kBlocco], potA[kBlocco], potI[kBlocco];
    alignas(16) float fase[kBlocco], mod[kBlocco], v[kBlocco];
    float a = 1, b = 1;
    for (int i = 0; i < kBlocco; ++i) {
        rampa[i] = float(i);
        potA[i] = a;
        potI[i] = b;
        a *= p.kA;
        b *= p.kI;
    }
    const float saltoA = a, saltoI = b;
    constexpr float kGiro = 1.0f / (2.0f * kPi);
    const float passoT = 5.5f / kCampioni;
    float fc = 0, fm = 0, ft = 0, amp = 1, ind = p.indice * kGiro;
    const float fisso = p.indiceFisso * kGiro;
    for (long t0 = 0; t0 < n; t0 += kBlocco) {
        for (int i = 0; i < kBlocco; ++i) fase[i] = fm + rampa[i] * p.passoM;
        senoBlocco(fase, mod);
        for (int i = 0; i < kBlocco; ++i)
            fase[i] = fc + rampa[i] * p.passoC + (fisso + ind * potI[i]) * mod[i];
        senoBlocco(fase, v);
        for (int i = 0; i < kBlocco; ++i) v[i] *= amp * potA[i];
        if (p.tremolo > 0) {
            // The wobble is slow: set at both ends of the block and ramped between.
            const float da = 1.0f - p.tremolo * (0.5f + 0.5f * seno(ft));
            const float a = 1.0f - p.tremolo * (0.5f + 0.5f * seno(ft + kBlocco * passoT));
            const float passo = (a - da) / kBlocco;
            for (int i = 0; i < kBlocco; ++i) v[i] *= da + rampa[i] * passo;
        }
        const int m = int(std::min<long>(kBlocco, n - t0));
        if (t0 < p.attacco || t0 + m > p.suono) {
            for (int i = 0; i < m; ++i) {
                const long t = t0 + i;
                if (t < p.attacco) v[i] *= float(t) / float(p.attacco);
                if (t >= p.suono) v[i] *= 1.0f - float(t - p.suono) / float(p.coda);
            }
        }
        versa(out, inizio + t0, v, m, g);
        fc = giro(fc + kBlocco * p.passoC);
        fm = giro(fm + kBlocco * p.passoM);
        ft = giro(ft + kBlocco * passoT);
        amp *= saltoA;
        ind *= saltoI;
    }
}

}  // namespace

float frequenzaNota(float midi) {
    return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

Guadagni panorama(float pan, float forza) {
    const float a = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * kPi;
    return {std::cos(a) * forza, std::sin(a) * forza};
}

void pizzica(Stereo& out, long inizio, const Pizzico& p) {
    // The loop's delay is the line, half a sample of the averaging filter, and a first-order
    // allpass for the fraction: without it high strings go audibly flat.
    constexpr int kMax = 4096;
    const float periodo = float(kCampioni) / p.freq;
    const float resto = periodo - 0.5f;
    const int d = std::clamp(int(resto - 0.1f), 2, kMax - 1);
    const float frazione = resto - float(d);
    const float c = (1.0f - frazione) / (1.0f + frazione);
    const float perdita = std::pow(0.001f, 1.0f / (p.tenuta * p.freq));

    std::array<float, kMax> linea;
    Rumore rumore(p.seme);
    const float k = 0.05f + 0.9f * p.brillantezza * p.brillantezza;
    float lp = 0, media = 0;
    for (int i = 0; i < d; ++i) {
        lp += k * (rumore.bianco() - lp);
        linea[std::size_t(i)] = lp;
        media += lp;
    }
    media /= float(d);
    float energia = 0;
    for (int i = 0; i < d; ++i) {
        linea[std::size_t(i)] -= media;
        energia += linea[std::size_t(i)] * linea[std::size_t(i)];
    }
    // Same loudness whatever the brightness and the random draw.
    const float norma = 0.5f / std::sqrt(energia / float(d) + 1e-12f);

    const long suono = frame(std::min(p.durata, p.tenuta));
    const long rilascio = std::max<long>(frame(p.rilascio), 16);
    const long n = fine(out, inizio, suono + rilascio);
    if (n <= 0) return;
    const Guadagni g = panorama(p.pan, p.forza * norma);
    const long attacco = std::min<long>(40, suono);  // under a millisecond: no click at the pick
    float precedente = 0, apX = 0, apY = 0;
    int idx = 0;
    float* ol = out.l.data();
    float* orr = out.r.data();
    // One frame of the string; `env` shapes only what is heard.
    auto passo = [&](long t, float env) {
        const float cur = linea[std::size_t(idx)];
        const float avg = 0.5f * (cur + precedente);
        precedente = cur;
        const float y = c * avg + apX - c * apY;
        apX = avg;
        apY = y;
        linea[std::size_t(idx)] = y * perdita;
        if (++idx == d) idx = 0;
        const long i = inizio + t;
        if (i >= 0) {
            ol[i] += cur * env * g.l;
            orr[i] += cur * env * g.r;
        }
    };
    long t = 0;
    for (; t < std::min(n, attacco); ++t) passo(t, float(t) / float(attacco));
    for (; t < std::min(n, suono); ++t) passo(t, 1.0f);
    for (; t < n; ++t) passo(t, 1.0f - float(t - suono) / float(rilascio));
}

void suonaCampana(Stereo& out, long inizio, const Campana& c) {
    const VoceFm v{.passoC = c.freq / kCampioni,
                   .passoM = c.freq * c.rapporto / kCampioni,
                   .indiceFisso = 0,
                   .indice = c.indice,
                   .kA = std::exp(-1.0f / (c.decadimento * kCampioni)),
                   .kI = std::exp(-1.0f / (c.decadimento * 0.4f * kCampioni)),
                   .attacco = std::max<long>(frame(c.attacco), 8),
                   .suono = frame(c.durata),
                   .coda = frame(0.03),
                   .tremolo = c.tremolo};
    suonaFm(out, inizio, v, panorama(c.pan, c.forza));
}

void suonaOttone(Stereo& out, long inizio, const Ottone& o) {
    const long suono = frame(o.durata);
    const long coda = frame(0.12);
    const long n = fine(out, inizio, suono + coda);
    if (n <= 0) return;
    const float passo = o.freq / kCampioni;
    const float passoV = 5.0f * kBlocco / kCampioni;
    const Guadagni g = panorama(o.pan, o.forza);
    const long attacco = frame(0.035);
    const long inizioVibrato = frame(0.25);
    const float kCalo = std::exp(-1.0f / (0.08f * kCampioni));
    constexpr float kGiro = 1.0f / (2.0f * kPi);
    alignas(16) float env[kBlocco], fase[kBlocco], mod[kBlocco], v[kBlocco];
    float f = 0, fv = 0, calo = 0.2f;
    for (long t0 = 0; t0 < n; t0 += kBlocco) {
        // The index follows the loudness, as a brass player's lips do: soft is dark, loud bright.
        for (int i = 0; i < kBlocco; ++i) {
            const long t = t0 + i;
            if (t < attacco) {
                env[i] = float(t) / float(attacco);
            } else if (t < suono) {
                env[i] = 0.8f + calo;
                calo *= kCalo;
            } else {
                env[i] = 0.8f * std::max(0.0f, 1.0f - float(t - suono) / float(coda));
            }
        }
        // Vibrato moves slowly enough to be set once a block.
        const float p = passo * (1.0f + (t0 > inizioVibrato ? 0.003f * seno(fv) : 0.0f));
        for (int i = 0; i < kBlocco; ++i) fase[i] = f + float(i) * p;
        senoBlocco(fase, mod);
        for (int i = 0; i < kBlocco; ++i) fase[i] += o.brillantezza * env[i] * mod[i] * kGiro;
        senoBlocco(fase, v);
        for (int i = 0; i < kBlocco; ++i) v[i] *= env[i];
        versa(out, inizio + t0, v, int(std::min<long>(kBlocco, n - t0)), g);
        f = giro(f + kBlocco * p);
        fv = giro(fv + passoV);
    }
}

void suonaBasso(Stereo& out, long inizio, float freq, float durata, float forza, float pan) {
    // A little self-modulation gives the harmonics a phone speaker can actually play.
    const VoceFm v{.passoC = freq / kCampioni,
                   .passoM = freq / kCampioni,
                   .indiceFisso = 0.15f,
                   .indice = 0.9f,
                   .kA = std::exp(-1.0f / (0.9f * kCampioni)),
                   .kI = std::exp(-1.0f / (0.15f * kCampioni)),
                   .attacco = frame(0.006),
                   .suono = frame(durata),
                   .coda = frame(0.05),
                   .tremolo = 0};
    suonaFm(out, inizio, v, panorama(pan, forza));
}

void tamburello(Stereo& out, long inizio, float forza, float pan, Rumore& rumore) {
    const long n = fine(out, inizio, frame(0.16));
    const Guadagni g = panorama(pan, forza);
    const float kPelle = std::exp(-1.0f / (0.012f * kCampioni));
    const float kSonagli = std::exp(-1.0f / (0.045f * kCampioni));
    Svf sonagli;
    sonagli.imposta(8200.0f, 3.0f);
    float pelle = 1, anelli = 1, precedente = 0, hp = 0;
    for (long t = 0; t < n; ++t) {
        const float x = rumore.bianco();
        hp = 0.6f * (hp + x - precedente);
        precedente = x;
        sonagli.passa(x);
        float v = 0.35f * hp * pelle + 0.9f * sonagli.bp * anelli;
        if (t < 30) v *= float(t) / 30.0f;
        if (t > n - 200) v *= float(n - t) / 200.0f;
        if (inizio + t >= 0) aggiungi(out, inizio + t, v, g);
        pelle *= kPelle;
        anelli *= kSonagli;
    }
}

void spazzola(Stereo& out, long inizio, float durata, float forza, float pan, Rumore& rumore) {
    const long n = fine(out, inizio, frame(durata));
    const long tot = frame(durata);
    const Guadagni g = panorama(pan, forza);
    const long salita = frame(0.02);
    Svf f;
    f.imposta(3500.0f, 0.6f);
    for (long t = 0; t < n; ++t) {
        f.passa(rumore.bianco());
        float env =
            t < salita ? float(t) / salita : std::exp(-float(t - salita) / (0.25f * float(tot)));
        env *= 1.0f - float(t) / float(tot);
        if (inizio + t >= 0) aggiungi(out, inizio + t, f.bp * env, g);
    }
}

void tamburo(Stereo& out, long inizio, float freq, float forza, float decadimento, float pan) {
    const long tot = frame(decadimento * 4.0f);
    const long n = fine(out, inizio, tot);
    const Guadagni g = panorama(pan, forza);
    const float kA = std::exp(-1.0f / (decadimento * kCampioni));
    const float kP = std::exp(-1.0f / (0.025f * kCampioni));
    alignas(16) float fase[kBlocco], doppia[kBlocco], s1[kBlocco], s2[kBlocco];
    float f = 0, amp = 1, salto = 1.2f;
    for (long t0 = 0; t0 < n; t0 += kBlocco) {
        // The pitch glides, so the phase is accumulated frame by frame.
        for (int i = 0; i < kBlocco; ++i) {
            fase[i] = f;
            doppia[i] = 2.0f * f + 0.1f;
            f = giro(f + freq * (1.0f + salto) / kCampioni);
            salto *= kP;
        }
        senoBlocco(fase, s1);
        senoBlocco(doppia, s2);
        const int m = int(std::min<long>(kBlocco, n - t0));
        for (int i = 0; i < m; ++i) {
            const long t = t0 + i;
            float v = (s1[i] + 0.3f * s2[i]) * amp * (1.0f - float(t) / float(tot));
            if (t < 60) v *= float(t) / 60.0f;
            s1[i] = v;
            amp *= kA;
        }
        versa(out, inizio + t0, s1, m, g);
    }
}

void Svf::imposta(float taglio, float q) {
    const float g = std::tan(kPi * std::clamp(taglio, 10.0f, 0.45f * kCampioni) / kCampioni);
    k = 1.0f / q;
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

void Svf::passa(float x) {
    const float v3 = x - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    lp = v2;
    bp = v1;
    hp = x - k * v1 - v2;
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

// One damped comb of the reverb; state lives in the caller's locals so the loop keeps it in
// registers.
inline float pettine(float* linea, int& i, int n, float& filtro, float x, float ritorno) {
    const float y = linea[i];
    filtro = y * 0.7f + filtro * 0.3f;
    linea[i] = x + filtro * ritorno;
    if (++i == n) i = 0;
    return y;
}

inline float passatutto(float* linea, int& i, int n, float x) {
    const float b = linea[i];
    linea[i] = x + b * 0.5f;
    if (++i == n) i = 0;
    return b - x;
}

}  // namespace

void riverbero(Stereo& buf, float stanza, float umido, float taglio) {
    // The reverb runs at half the rate: its tail is dull anyway, and it costs half as much. Its
    // delays are halved to keep the same room.
    constexpr int kP0 = 558, kP1 = 594, kP2 = 638, kP3 = 678;
    constexpr int kS0 = 278, kS1 = 170, kD0 = 290, kD1 = 182;
    std::vector<float> memoria(kP0 + kP1 + kP2 + kP3 + kS0 + kS1 + kD0 + kD1, 0.0f);
    float* p0 = memoria.data();
    float* p1 = p0 + kP0;
    float* p2 = p1 + kP1;
    float* p3 = p2 + kP2;
    float* s0 = p3 + kP3;
    float* s1 = s0 + kS0;
    float* d0 = s1 + kS1;
    float* d1 = d0 + kD0;
    int i0 = 0, i1 = 0, i2 = 0, i3 = 0, j0 = 0, j1 = 0, k0 = 0, k1 = 0;
    float f0 = 0, f1 = 0, f2 = 0, f3 = 0;
    // Feedback per comb pass: at half rate each pass spans twice the time, so square it.
    const float ritorno0 = 0.7f + 0.28f * stanza;
    const float ritorno = ritorno0 * ritorno0;
    const float g = umido * 4.0f;
    const float a = 1.0f - std::exp(-2.0f * kPi * taglio / kCampioni);
    const float b = 1.0f - a, b2 = b * b, ab = a * b;
    float* l = buf.l.data();
    float* r = buf.r.data();
    const std::size_t n = buf.frames();
    float yl = 1e-18f, yr = 1e-18f;  // off zero: silence would decay into slow denormals
    float wl0 = 0, wr0 = 0;
    for (std::size_t t = 0; t + 1 < n; t += 2) {
        // The tiny offset keeps the decaying tails out of denormal numbers, which are slow.
        const float x = (l[t] + r[t] + l[t + 1] + r[t + 1]) * 0.0075f + 1e-18f;
        const float s = pettine(p0, i0, kP0, f0, x, ritorno) +
                        pettine(p1, i1, kP1, f1, x, ritorno) +
                        pettine(p2, i2, kP2, f2, x, ritorno) + pettine(p3, i3, kP3, f3, x, ritorno);
        const float wl = g * passatutto(s1, j1, kS1, passatutto(s0, j0, kS0, s));
        const float wr = g * passatutto(d1, k1, kD1, passatutto(d0, k0, kD0, s));
        // Back to full rate by linear interpolation, then the warmth filter, written two frames
        // at a time so the filter's feedback is one multiply-add per pair.
        const float xl0 = l[t] + 0.5f * (wl0 + wl), xl1 = l[t + 1] + wl;
        const float xr0 = r[t] + 0.5f * (wr0 + wr), xr1 = r[t + 1] + wr;
        l[t] = b * yl + a * xl0;
        r[t] = b * yr + a * xr0;
        yl = b2 * yl + (ab * xl0 + a * xl1);
        yr = b2 * yr + (ab * xr0 + a * xr1);
        l[t + 1] = yl;
        r[t + 1] = yr;
        wl0 = wl;
        wr0 = wr;
    }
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
    double s = 0;
    for (std::size_t i = 0; i < buf.frames(); ++i)
        s += double(buf.l[i]) * buf.l[i] + double(buf.r[i]) * buf.r[i];
    return buf.frames() ? float(std::sqrt(s / (2.0 * double(buf.frames())))) : 0.0f;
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
    // Rounded to nearest via an offset that keeps the value positive, so truncation rounds.
    auto converti = [guadagno](float v) {
        const float c = std::min(std::max(v * guadagno, -1.0f), 1.0f) * 32767.0f + 32768.5f;
        return std::int16_t(int(c) - 32768);
    };
    for (std::size_t i = 0; i < n; ++i) {
        s[2 * i] = converti(l[i]);
        s[2 * i + 1] = converti(r[i]);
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

}  // namespace mz::suoni
