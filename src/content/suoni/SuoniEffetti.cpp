#include <cmath>
#include <vector>

#include "SuoniBrani.h"
#include "SuoniSintesi.h"
#include "content/NomiClip.h"

namespace mz::suoni {

namespace {

// Effects are balanced by their loudest 20 ms rather than by their peak: a click and a whoosh at
// the same peak would not sound equally loud. `livello` is relative to the common loudness.
constexpr float kVolumeEffetti = 0.12f;
constexpr float kPiccoMassimo = 0.6f;

AudioClip finisci(const char* nome, Stereo buf, float livello) {
    const float rms = rmsMassimo(buf, std::size_t(frame(0.02)));
    if (rms > 0) scala(buf, kVolumeEffetti * livello / rms);
    const float p = picco(buf);
    if (p > kPiccoMassimo) scala(buf, kPiccoMassimo / p);
    dissolvenze(buf, 0.002f, 0.008f);
    return comeClip(nome, buf);
}

// Smooth rise and fall over [0, 1]: sin² hump with its top at `cima`.
float gobba(float x, float cima) {
    if (x <= 0 || x >= 1) return 0;
    const float y = x < cima ? 0.5f * x / cima : 0.5f + 0.5f * (x - cima) / (1 - cima);
    const float s = std::sin(kPi * y);
    return s * s;
}

// Filtered noise whose band and level follow curves over the clip's length (paper, air).
template <class Taglio, class Livello>
void soffio(Stereo& out, long inizio, long n, float q, float pan0, float pan1, Rumore& rumore,
            Taglio taglio, Livello livello) {
    Svf f;
    for (long t = 0; t < n && inizio + t < long(out.frames()); ++t) {
        const float x = float(t) / float(n);
        if (t % 16 == 0) f.imposta(taglio(x), q);
        f.passa(rumore.bianco());
        const Guadagni g = panorama(pan0 + (pan1 - pan0) * x, livello(x));
        out.l[std::size_t(inizio + t)] += f.bp * g.l;
        out.r[std::size_t(inizio + t)] += f.bp * g.r;
    }
}

// A damped sine: one mode of a struck piece of wood or card.
void modo(Stereo& out, long inizio, float freq, float forza, float decadimento, float pan) {
    const long n = std::min<long>(frame(decadimento * 6), long(out.frames()) - inizio);
    const Guadagni g = panorama(pan, forza);
    const float k = std::exp(-1.0f / (decadimento * kCampioni));
    float fase = 0, amp = 1;
    for (long t = 0; t < n; ++t) {
        float v = seno(fase) * amp;
        if (t < 20) v *= float(t) / 20.0f;
        out.l[std::size_t(inizio + t)] += v * g.l;
        out.r[std::size_t(inizio + t)] += v * g.r;
        fase += freq / kCampioni;
        if (fase >= 1) fase -= 1;
        amp *= k;
    }
}

// A short burst of band-passed noise: the contact of a tap or the flap of a card edge.
void colpetto(Stereo& out, long inizio, float taglio, float forza, float decadimento, float pan,
              Rumore& rumore) {
    const long n = std::min<long>(frame(decadimento * 6), long(out.frames()) - inizio);
    const Guadagni g = panorama(pan, forza);
    const float k = std::exp(-1.0f / (decadimento * kCampioni));
    Svf f;
    f.imposta(taglio, 0.9f);
    float amp = 1;
    for (long t = 0; t < n; ++t) {
        f.passa(rumore.bianco());
        float v = f.bp * amp;
        if (t < 12) v *= float(t) / 12.0f;
        out.l[std::size_t(inizio + t)] += v * g.l;
        out.r[std::size_t(inizio + t)] += v * g.r;
        amp *= k;
    }
}

// A card lifted off the cloth: a soft rising swish.
AudioClip sposta() {
    Stereo b(std::size_t(frame(0.16)));
    Rumore r(11);
    soffio(
        b, 0, long(b.frames()), 0.8f, -0.1f, 0.1f, r,
        [](float x) { return 1400.0f * std::pow(3.0f, x); },
        [](float x) { return gobba(x, 0.3f); });
    return finisci(clip::sposta, b, 0.8f);
}

// A card laid on its equal: a soft wooden tap under a bright little ding.
AudioClip corretto() {
    Stereo b(std::size_t(frame(0.45)));
    Rumore r(23);
    colpetto(b, 0, 1800, 0.5f, 0.004f, 0, r);
    modo(b, 0, 640, 0.35f, 0.022f, 0);
    modo(b, 0, 1510, 0.2f, 0.012f, 0);
    Campana ding{.freq = frequenzaNota(88),  // E6
                 .durata = 0.4f,
                 .forza = 0.28f,
                 .pan = 0.1f,
                 .rapporto = 2,
                 .indice = 1.3f,
                 .decadimento = 0.11f};
    suonaCampana(b, frame(0.006), ding);
    ding.freq = frequenzaNota(95);  // B6, a fifth above, quieter
    ding.forza = 0.12f;
    ding.pan = -0.1f;
    suonaCampana(b, frame(0.012), ding);
    passaBasso(b, 9000);
    return finisci(clip::corretto, b, 1.0f);
}

// A refused drop: a muted thud sliding down.
AudioClip annulla() {
    Stereo b(std::size_t(frame(0.3)));
    const long n = long(b.frames());
    float fase = 0;
    for (long t = 0; t < n; ++t) {
        const float x = float(t) / float(n);
        const float freq = 230.0f * std::pow(0.55f, x);
        float v = seno(fase + 0.25f * seno(fase)) * std::exp(-x * 5.0f);
        if (t < 120) v *= float(t) / 120.0f;
        b.l[std::size_t(t)] += v;
        b.r[std::size_t(t)] += v;
        fase += freq / kCampioni;
        if (fase >= 1) fase -= 1;
    }
    Rumore r(37);
    colpetto(b, 0, 420, 0.8f, 0.02f, 0, r);
    passaBasso(b, 2500);
    return finisci(clip::annulla, b, 0.9f);
}

// A card turning face-up: three quick flaps climbing in pitch.
AudioClip suonoruota() {
    Stereo b(std::size_t(frame(0.15)));
    Rumore r(41);
    const float tempi[3] = {0.0f, 0.032f, 0.066f};
    const float tagli[3] = {2200, 2900, 3800};
    const float forze[3] = {0.6f, 1.0f, 0.75f};
    for (int i = 0; i < 3; ++i)
        colpetto(b, frame(tempi[i]), tagli[i], forze[i], 0.009f, -0.2f + 0.2f * float(i), r);
    modo(b, frame(0.068), 300, 0.15f, 0.012f, 0.1f);
    return finisci(clip::suonoruota, b, 0.85f);
}

// A card leaving the deck: a short slide, falling slightly in pitch.
AudioClip suonocarta() {
    Stereo b(std::size_t(frame(0.2)));
    Rumore r(53);
    soffio(
        b, 0, long(b.frames()), 0.7f, 0.15f, -0.15f, r,
        [](float x) { return 2600.0f - 900.0f * x; }, [](float x) { return gobba(x, 0.25f); });
    return finisci(clip::suonocarta, b, 0.75f);
}

// The deck tapped: a soft knock on a thick stack of card.
AudioClip suonomazzo() {
    Stereo b(std::size_t(frame(0.18)));
    Rumore r(67);
    colpetto(b, 0, 900, 0.6f, 0.005f, 0, r);
    modo(b, 0, 190, 0.5f, 0.035f, 0);
    modo(b, 0, 430, 0.35f, 0.02f, 0);
    modo(b, 0, 950, 0.15f, 0.009f, 0);
    passaBasso(b, 4000);
    return finisci(clip::suonomazzo, b, 0.85f);
}

// Four of a kind: a bright arpeggio of glockenspiel bells, left to right.
AudioClip quattro() {
    Stereo b(std::size_t(frame(0.8)));
    const int note[4] = {84, 88, 91, 96};  // C6 E6 G6 C7
    for (int i = 0; i < 4; ++i) {
        Campana c{.freq = frequenzaNota(float(note[i])),
                  .durata = 0.78f - 0.075f * float(i) - 0.04f,
                  .forza = i == 3 ? 0.33f : 0.28f,
                  .pan = -0.45f + 0.3f * float(i),
                  .rapporto = 2,
                  .indice = 1.6f,
                  .decadimento = 0.16f};
        suonaCampana(b, frame(0.075 * i), c);
        // A faint inharmonic partner gives the shimmer of a real bell.
        c.rapporto = 3.5f;
        c.indice = 0.8f;
        c.forza *= 0.25f;
        c.freq *= 2.0f;
        c.decadimento = 0.08f;
        suonaCampana(b, frame(0.075 * i + 0.003), c);
    }
    passaBasso(b, 9000);  // takes the glassy edge off the highest sidebands
    dissolvenze(b, 0, 0.15f);
    return finisci(clip::quattro, b, 1.1f);
}

// A card of a four vanishing: a pop falling in pitch and a few sparkles.
AudioClip distruggi() {
    Stereo b(std::size_t(frame(0.3)));
    const long n = frame(0.07);
    float fase = 0;
    for (long t = 0; t < n; ++t) {
        const float x = float(t) / float(n);
        float v = seno(fase) * std::exp(-x * 4.5f) * (1 - x);
        if (t < 30) v *= float(t) / 30.0f;
        b.l[std::size_t(t)] += v;
        b.r[std::size_t(t)] += v;
        fase += 1400.0f * std::pow(0.25f, x) / kCampioni;
        if (fase >= 1) fase -= 1;
    }
    Rumore r(79);
    for (int i = 0; i < 7; ++i) {
        const long quando = frame(r.tra(0.01f, 0.17f));
        modo(b, quando, r.tra(3000, 7000), r.tra(0.12f, 0.25f), r.tra(0.012f, 0.02f),
             r.tra(-0.7f, 0.7f));
    }
    return finisci(clip::distruggi, b, 0.9f);
}

// Piles gathered: a riffle of card edges, quick in the middle, ending in a soft settle.
AudioClip mazzetto() {
    Stereo b(std::size_t(frame(0.55)));
    Rumore r(97);
    double t = 0.01;
    while (t < 0.42) {
        const float x = float(t / 0.42);
        colpetto(b, frame(t), r.tra(2500, 4200), r.tra(0.5f, 1.0f) * gobba(x, 0.4f) + 0.05f,
                 0.0025f, -0.5f + x, r);
        t += 0.006 + 0.012 * std::fabs(x - 0.45) + r.tra(0.0f, 0.003f);
    }
    soffio(
        b, 0, frame(0.45), 0.6f, -0.4f, 0.4f, r, [](float) { return 2000.0f; },
        [](float x) { return 0.25f * gobba(x, 0.4f); });
    modo(b, frame(0.43), 260, 0.25f, 0.02f, 0.3f);
    colpetto(b, frame(0.43), 1200, 0.5f, 0.006f, 0.3f, r);
    return finisci(clip::mazzetto, b, 0.8f);
}

// The redeal: a rewind whoosh, sweeping up and right to left, with a tape's chatter.
AudioClip riavvolgi() {
    Stereo b(std::size_t(frame(0.6)));
    Rumore r(101);
    soffio(
        b, 0, long(b.frames()), 2.2f, 0.5f, -0.5f, r,
        [](float x) { return 400.0f * std::pow(8.0f, x); },
        [](float x) { return gobba(x, 0.65f); });
    const long n = long(b.frames());
    float fase = 0, chiacchiera = 0;
    for (long t = 0; t < n; ++t) {
        const float x = float(t) / float(n);
        const float v = seno(fase) * gobba(x, 0.7f) * 0.06f * (0.6f + 0.4f * seno(chiacchiera));
        const Guadagni g = panorama(0.5f - x, 1);
        b.l[std::size_t(t)] += v * g.l;
        b.r[std::size_t(t)] += v * g.r;
        fase += 300.0f * std::pow(4.0f, x) / kCampioni;
        if (fase >= 1) fase -= 1;
        chiacchiera += 19.0f / kCampioni;
        if (chiacchiera >= 1) chiacchiera -= 1;
    }
    return finisci(clip::riavvolgi, b, 0.8f);
}

// A button: a crisp, short tick.
AudioClip click() {
    Stereo b(std::size_t(frame(0.06)));
    Rumore r(113);
    colpetto(b, 0, 5000, 0.5f, 0.0015f, 0, r);
    modo(b, 0, 3200, 0.35f, 0.006f, 0);
    modo(b, 0, 1150, 0.3f, 0.01f, 0);
    return finisci(clip::click, b, 0.7f);
}

}  // namespace

std::vector<Ricetta> effetti() {
    return {{clip::sposta, sposta},
            {clip::corretto, corretto},
            {clip::annulla, annulla},
            {clip::suonoruota, suonoruota},
            {clip::suonocarta, suonocarta},
            {clip::suonomazzo, suonomazzo},
            {clip::quattro, quattro},
            {clip::distruggi, distruggi},
            {clip::mazzetto, mazzetto},
            {clip::riavvolgi, riavvolgi},
            {clip::click, click}};
}

}  // namespace mz::suoni
