#include <algorithm>

#include "SchermateComuni.h"
#include "screens/AltreOpzioni.h"
#include "screens/Interruttore.h"
#include "screens/OpzioniRegole.h"
#include "screens/SwitchM.h"
#include "screens/SwitchS.h"
#include "settings/Chiavi.h"
#include "table/NomiFigure.h"

namespace mz::schermate {

namespace {

// A switch row: a wide button (caption on the left, the track on the right) and, over the track,
// the knob, children in that order. Places across are reference x (0 to 540) but for the knob's,
// which are screen x: `acceso` where it rests when on, `spento` when off; the track spans both.
struct Riga {
    GameObject* oggetto;
    UiText* didascalia;
    UiImage* binario;
    GameObject* manopola;
};
struct FormaRiga {
    float larghezza;                     // of the row
    float xDidascalia, largaDidascalia;  // the caption's box: its middle and its width
};
Riga riga(Engine& e, const Misure& m, const std::string& nome, const std::string& didascalia,
          float y, const FormaRiga& forma, float acceso, float spento) {
    const Vec2 misura = m.px(forma.larghezza, 67);
    GameObject* b = e.create(nome);
    b->setPosition({m.x(0.5f), y, 0});
    b->add<UiButton>(std::function<void()>{}, misura);
    const float lato = m.px(49);
    auto* t = testo(e, "Didascalia", didascalia, m.carattere(), {m.cx(forma.xDidascalia), y},
                    {m.px(forma.largaDidascalia), misura.y}, b)
                  ->get<UiText>();
    t->align = UiText::Align::Left;
    auto* binario = immagine(e, "Interruttore", figure::interruttore, {(acceso + spento) / 2, y},
                             {acceso - spento + lato * 1.3f, lato * 1.1f}, b)
                        ->get<UiImage>();
    GameObject* manopola = immagine(e, "Manopola", figure::manopola, {acceso, y}, {lato, lato}, b);
    return {b, t, binario, manopola};
}

// The sound switches: the knob's on place at x = 400 on the reference screen, its off place three
// quarters of the on place's x.
constexpr FormaRiga kRigaSuoni{432, 148.5f, 162};
Riga rigaSuono(Engine& e, const Misure& m, const std::string& nome, const std::string& didascalia,
               float y) {
    const float acceso = m.cx(400);
    return riga(e, m, nome, didascalia, y, kRigaSuoni, acceso, acceso * 0.75f);
}

// A choice among a few (a deck style, a language): a button on the left and, right of it, the
// tick that shows while it is the one in use, hidden until the screen's creation ticks one.
GameObject* scelta(Engine& e, const Misure& m, const std::string& nome,
                   const std::string& didascalia, const std::string& spunta, float y,
                   std::function<void()> onClick, UiImage*& immagineSpunta) {
    GameObject* b = bottone(e, nome, didascalia, {m.cx(243), y}, m.px(270, 67), m.carattere(),
                            std::move(onClick));
    const float lato = m.px(54);
    immagineSpunta =
        immagine(e, spunta, figure::spunta, {m.cx(443), y}, {lato, lato})->get<UiImage>();
    immagineSpunta->enabled = false;
    return b;
}

}  // namespace

void scenaOpzioni(Engine& e) {
    const Misure m(e);
    const Lingua l = linguaScelta(e.store());
    OpzioniRegole* g = e.create("OpzioniRegole")->add<OpzioniRegole>();
    sfondo(e, m);
    testo(e, "Titolo", testo(l, "opzioni.titolo"), m.carattere() * 1.3f, {m.x(0.5f), m.y(0.91f)},
          m.px(460, 58))
        ->get<UiText>()
        ->bold = true;
    testo(e, "TitoloCarte", testo(l, "opzioni.carte"), m.carattere(), {m.x(0.5f), m.y(0.82f)},
          m.px(432, 48));
    const float px = m.carattere();
    struct Stile {
        const char* nome;
        Chiave didascalia;
        void (OpzioniRegole::*gestore)();
        UiImage* OpzioniRegole::*spunta;
        float y;
    };
    const Stile stili[] = {
        {"napoletane", "opzioni.napoletane", &OpzioniRegole::napoletane, &OpzioniRegole::spunta1,
         0.73f},
        {"lombarde", "opzioni.lombarde", &OpzioniRegole::lombarde, &OpzioniRegole::spunta2, 0.64f},
        {"siciliane", "opzioni.siciliane", &OpzioniRegole::siciliane, &OpzioniRegole::spunta3,
         0.55f},
    };
    int i = 1;
    for (const Stile& s : stili) {
        auto gestore = s.gestore;
        scelta(
            e, m, s.nome, testo(l, s.didascalia), "Spunta" + std::to_string(i++), m.y(s.y),
            [g, gestore] { (g->*gestore)(); }, g->*s.spunta);
    }
    testo(e, "TitoloSuoni", testo(l, "opzioni.suoni"), m.carattere(), {m.x(0.5f), m.y(0.46f)},
          m.px(432, 48));
    const Riga musica = rigaSuono(e, m, "CambiaM", testo(l, "opzioni.musica"), m.y(0.38f));
    SwitchM* sm = musica.oggetto->add<SwitchM>();
    sm->ombraM = musica.manopola;
    sm->binarioM = musica.binario;
    musica.oggetto->get<UiButton>()->onClick = [sm] { sm->CambiaM(); };
    const Riga effetti = rigaSuono(e, m, "CambiaS", testo(l, "opzioni.effetti"), m.y(0.29f));
    SwitchS* ss = effetti.oggetto->add<SwitchS>();
    ss->ombraS = effetti.manopola;
    ss->binarioS = effetti.binario;
    effetti.oggetto->get<UiButton>()->onClick = [ss] { ss->CambiaS(); };
    GameObject* indietro =
        bottone(e, "Indietro", testo(l, "comune.indietro"), {m.x(0.5f), m.y(0.12f)}, m.bottone(),
                px, [g] { g->Indietro(); });
    // The way to the other options: a round button in the bottom row, right of Indietro, where it
    // covers nothing of the screen and comes after every other button for the keys.
    const Vec2 tondo = m.px(72, 72);
    GameObject* altre =
        immagine(e, "AltreOpzioni", figure::bottoneAltreOpzioni, {m.cx(486), m.y(0.12f)}, tondo);
    altre->get<UiImage>()->catchesPointer = true;
    altre->add<UiButton>([g] { g->AltreOpzioni(); }, tondo);
    anelloFuoco(e, {indietro});
    coperturaScompari(e, m);
    g->TransizioneAppari = coperturaAppari(e, m);
}

void scenaAltreOpzioni(Engine& e) {
    const Misure m(e);
    const Lingua l = linguaScelta(e.store());
    AltreOpzioni* g = e.create("AltreOpzioni")->add<AltreOpzioni>();
    auto traduci = [&](GameObject* o, Chiave chiave) {
        g->testi.push_back({o->get<UiText>(), chiave});
        return o;
    };
    // A button's caption is its first child.
    auto traduciBottone = [&](GameObject* b, Chiave chiave) {
        traduci(b->child(0), chiave);
        return b;
    };
    sfondo(e, m);
    traduci(testo(e, "Titolo", testo(l, "altreOpzioni.titolo"), m.carattere() * 1.3f,
                  {m.x(0.5f), m.y(0.915f)}, m.px(460, 58)),
            "altreOpzioni.titolo")
        ->get<UiText>()
        ->bold = true;
    traduci(testo(e, "TitoloPartita", testo(l, "altreOpzioni.partita"), m.carattere(),
                  {m.x(0.5f), m.y(0.83f)}, m.px(432, 48)),
            "altreOpzioni.partita");
    // Wider than the sound rows, for captions of a few words; the knob slides as far.
    constexpr FormaRiga kRigaOpzioni{480, 205, 310};
    struct Opzione {
        const char* chiave;  // the option's key, also the row's name
        Chiave didascalia;
        float y;
    };
    const Opzione opzioni[] = {
        {chiavi::Suggerimento, "altreOpzioni.suggerimento", 0.745f},
        {chiavi::SoloVincibili, "altreOpzioni.soloVincibili", 0.66f},
        {chiavi::Annulla, "altreOpzioni.annulla", 0.575f},
        {chiavi::ToccaPerSpostare, "altreOpzioni.tocca", 0.49f},
    };
    for (const Opzione& o : opzioni) {
        const float acceso = m.cx(462), spento = m.cx(402);
        const Riga r =
            riga(e, m, o.chiave, testo(l, o.didascalia), m.y(o.y), kRigaOpzioni, acceso, spento);
        g->testi.push_back({r.didascalia, o.didascalia});
        auto* s = r.oggetto->add<Interruttore>();
        s->chiave = o.chiave;
        s->manopola = r.manopola;
        s->binario = r.binario;
        s->acceso = r.manopola->position();
        s->spento = {spento, s->acceso.y, s->acceso.z};
        r.oggetto->get<UiButton>()->onClick = [s] { s->Cambia(); };
    }
    traduci(testo(e, "TitoloLingua", testo(l, "altreOpzioni.lingua"), m.carattere(),
                  {m.x(0.5f), m.y(0.405f)}, m.px(432, 48)),
            "altreOpzioni.lingua");
    // Each language by its own name, ticked as the deck styles are.
    struct Voce {
        const char* nome;
        Chiave didascalia;
        void (AltreOpzioni::*gestore)();
        UiImage* AltreOpzioni::*spunta;
        float y;
    };
    const Voce lingue[] = {
        {"Italiano", "lingua.italiano", &AltreOpzioni::Italiano, &AltreOpzioni::spuntaItaliano,
         0.325f},
        {"Inglese", "lingua.inglese", &AltreOpzioni::Inglese, &AltreOpzioni::spuntaInglese, 0.24f},
    };
    for (const Voce& v : lingue) {
        auto gestore = v.gestore;
        traduciBottone(scelta(
                           e, m, v.nome, testo(l, v.didascalia), std::string("Spunta") + v.nome,
                           m.y(v.y), [g, gestore] { (g->*gestore)(); }, g->*v.spunta),
                       v.didascalia);
    }
    GameObject* indietro =
        traduciBottone(bottone(e, "Indietro", testo(l, "comune.indietro"), {m.x(0.5f), m.y(0.12f)},
                               m.bottone(), m.carattere(), [g] { g->Indietro(); }),
                       "comune.indietro");
    anelloFuoco(e, {indietro});
    coperturaScompari(e, m);
    g->TransizioneAppari = coperturaAppari(e, m);
}

}  // namespace mz::schermate
