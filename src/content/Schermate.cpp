#include <algorithm>
#include <string>

#include "Contenuto.h"
#include "SchermateComuni.h"
#include "screens/GDPR.h"
#include "screens/GestoreDifficoltà.h"
#include "screens/OpzioniRegole.h"
#include "screens/SplashScreen.h"
#include "screens/lampeggio.h"
#include "table/Difficoltà.h"

namespace mz {

namespace schermate {

void scenaSplash(Engine& e) {
    const Misure m(e);
    sfondo(e, m);
    immagine(e, "Splash", "splash", {m.x(0.5f), m.y(0.55f)}, m.px(378, 378));
    GameObject* avviso =
        testo(e, "Testo", "Nessuna connessione a Internet.\nCollegati alla rete per giocare.",
              m.piccolo(), {m.x(0.5f), m.y(0.2f)}, m.px(460, 96));
    // It blinks, since the splash ends the game at its fourth second and a still caption on a
    // still screen is easy to miss; bold, so that it still reads at the blink's half opacity.
    avviso->get<UiText>()->bold = true;
    avviso->add<lampeggio>();
    avviso->setActive(false);
    // Last, so that its image covers everything when it fades in.
    GameObject* o = e.create("SplashScreen");
    o->setPosition({m.w / 2, m.h / 2, 0});
    auto* img = o->add<UiImage>(Picture{"copertura"}, Vec2{m.w, m.h});
    img->color = {0, 0, 0, 0};
    img->catchesPointer = false;
    o->add<SplashScreen>()->testo = avviso;
}

void scenaGDPR(Engine& e) {
    const Misure m(e);
    // First, so that its creation (which skips the scene once consent is given) comes first.
    GDPR* g = e.create("GDPR")->add<GDPR>();
    sfondo(e, m);
    testo(e, "Titolo", "La tua privacy", m.carattere() * 1.3f, {m.x(0.5f), m.y(0.85f)},
          m.px(460, 67))
        ->get<UiText>()
        ->bold = true;
    testo(e, "Informativa",
          "Mazzetti salva sul telefono soltanto le tue impostazioni e le tue statistiche di "
          "gioco.\n\nPer continuare ti chiediamo il consenso. Puoi leggere l'informativa completa "
          "sulla privacy toccando \"Dettagli\".",
          m.piccolo(), {m.x(0.5f), m.y(0.6f)}, m.px(460, 288));
    bottone(e, "Dettagli", "Dettagli", {m.x(0.5f), m.y(0.3f)}, m.bottone(), m.carattere(),
            [g] { g->Dettagli(); });
    bottone(e, "Ok", "Accetto", {m.x(0.5f), m.y(0.18f)}, m.bottone(), m.carattere(),
            [g] { g->Ok(); });
    // No way back from here: Back does nothing.
    anelloFuoco(e, {});
    coperturaScompari(e, m);
    g->TransizioneAppari = coperturaAppari(e, m);
}

void scenaDifficoltà(Engine& e) {
    const Misure m(e);
    // The carrier: the table finds it by this name.
    GameObject* carrier = e.create("Difficoltà");
    carrier->add<Difficoltà>();
    GestoreDifficoltà* g = e.create("GestoreDifficoltà")->add<GestoreDifficoltà>();
    g->difficoltà = carrier;
    sfondo(e, m);
    testo(e, "Titolo", "Scegli la difficoltà", m.carattere() * 1.3f, {m.x(0.5f), m.y(0.82f)},
          m.px(460, 67))
        ->get<UiText>()
        ->bold = true;
    const float px = m.carattere();
    bottone(e, "Gioca3", "Facile: 6 giri", {m.x(0.5f), m.y(0.64f)}, m.bottone(), px,
            [g] { g->Gioca3(); });
    bottone(e, "Gioca2", "Normale: 4 giri", {m.x(0.5f), m.y(0.53f)}, m.bottone(), px,
            [g] { g->Gioca2(); });
    bottone(e, "Gioca1", "Difficile: 2 giri", {m.x(0.5f), m.y(0.42f)}, m.bottone(), px,
            [g] { g->Gioca1(); });
    GameObject* indietro = bottone(e, "Indietro", "Indietro", {m.x(0.5f), m.y(0.15f)}, m.bottone(),
                                   px, [g] { g->Indietro(); });
    anelloFuoco(e, {indietro});
    coperturaScompari(e, m);
    g->TransizioneAppari = coperturaAppari(e, m);
}

void scenaRegole(Engine& e) {
    const Misure m(e);
    OpzioniRegole* g = e.create("OpzioniRegole")->add<OpzioniRegole>();
    sfondo(e, m);
    testo(e, "Titolo", "Regole", m.carattere() * 1.3f, {m.x(0.5f), m.y(0.91f)}, m.px(460, 58))
        ->get<UiText>()
        ->bold = true;
    // One text, the paragraphs parted by an empty line: the gaps come out even however each
    // paragraph wraps.
    const char* paragrafi[] = {
        "Si gioca con le 40 carte del mazzo italiano. Tocca il mazzo: dà una carta a ciascuno dei "
        "quattro mazzetti, da sinistra a destra.",
        "Trascina la carta in cima a un mazzetto su un mazzetto più a sinistra, se in cima ha una "
        "carta dello stesso valore.",
        "Quando in cima a un mazzetto ci sono quattro carte dello stesso valore, spariscono.",
        "Finito il mazzo puoi raccogliere i mazzetti e distribuire di nuovo: 6 volte a livello "
        "facile, 4 a normale, 2 a difficile.",
        "Vinci quando i quattro mazzetti sono vuoti. Perdi quando il mazzo è finito, in cima non "
        "ci sono due carte uguali e non ti restano altri giri.",
    };
    std::string regole;
    for (const char* p : paragrafi) regole += (regole.empty() ? "" : "\n\n") + std::string(p);
    // Between the title and the back button, whatever the screen's shape.
    const float alto = std::min(m.px(600), m.y(0.87f) - m.y(0.1f) - m.px(60));
    testo(e, "Testo", regole, m.piccolo(), {m.x(0.5f), m.y(0.535f)}, {m.px(464), alto})
        ->get<UiText>()
        ->align = UiText::Align::Left;
    GameObject* indietro = bottone(e, "Indietro", "Indietro", {m.x(0.5f), m.y(0.1f)}, m.bottone(),
                                   m.carattere(), [g] { g->Indietro(); });
    anelloFuoco(e, {indietro});
    coperturaScompari(e, m);
    g->TransizioneAppari = coperturaAppari(e, m);
}

}  // namespace schermate

namespace {
void registraModelli(Engine& e) {
    auto bottoni = std::make_unique<GameObject>("Bottoni");
    bottoni->add<AudioSource>("click");
    e.registerTemplate(std::move(bottoni));
    // Looping, and silent until the menu starts it under the music switch.
    auto musica = std::make_unique<GameObject>("MusicaMenu");
    musica->add<AudioSource>("musica_menu", true);
    e.registerTemplate(std::move(musica));
}
}  // namespace

void registraSchermate(Engine& engine) {
    registraModelli(engine);
    engine.registerScene("Splash", schermate::scenaSplash);
    engine.registerScene("GDPR", schermate::scenaGDPR);
    engine.registerScene("Menu", schermate::scenaMenu);
    engine.registerScene("Difficoltà", schermate::scenaDifficoltà);
    engine.registerScene("Opzioni", schermate::scenaOpzioni);
    engine.registerScene("Regole", schermate::scenaRegole);
}

}  // namespace mz
