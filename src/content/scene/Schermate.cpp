#include <algorithm>
#include <string>

#include "SchermateComuni.h"
#include "content/Contenuto.h"
#include "content/NomiClip.h"
#include "screens/GDPR.h"
#include "screens/GestoreDifficolta.h"
#include "screens/OpzioniRegole.h"
#include "screens/SplashScreen.h"
#include "table/Difficolta.h"
#include "table/NomiFigure.h"
#include "table/NomiModelli.h"
#include "table/NomiOggetti.h"
#include "table/NomiScene.h"

namespace mz {

namespace schermate {

namespace {
// How dark the offline notice's band is: white on it reads at well over 4.5 to 1 (its test works
// the contrast out from the painted colours).
constexpr float kFondoAvvisoRete = 0.6f;
}  // namespace

void scenaSplash(Engine& e) {
    const Misure m(e);
    const Lingua l = linguaScelta(e.store());
    sfondo(e, m);
    immagine(e, "Splash", figure::splash, {m.x(0.5f), m.y(0.55f)}, m.px(378, 378));
    // The splash ends the game at its fourth second: the notice must read at once and in full.
    // White on a dark band, as the other notices are, rather than on the green.
    GameObject* avviso = e.create("Testo");
    avviso->setPosition({m.x(0.5f), m.y(0.2f), 0});
    auto* fondo = avviso->add<UiImage>(Picture{figure::scurisci}, m.px(500, 104));
    fondo->color.a = kFondoAvvisoRete;
    fondo->catchesPointer = false;
    avviso->add<UiText>(testo(l, "splash.senzaRete"), m.piccolo(), m.px(460, 96))->bold = true;
    avviso->setActive(false);
    // Last, so that its image covers everything when it fades in.
    GameObject* o = e.create("SplashScreen");
    o->setPosition({m.w / 2, m.h / 2, 0});
    auto* img = o->add<UiImage>(Picture{figure::copertura}, Vec2{m.w, m.h});
    img->color = {0, 0, 0, 0};
    img->catchesPointer = false;
    o->add<SplashScreen>()->testo = avviso;
}

void scenaGDPR(Engine& e) {
    const Misure m(e);
    // First, so that its creation (which skips the scene once consent is given) comes first.
    GDPR* g = e.create("GDPR")->add<GDPR>();
    const Lingua l = linguaScelta(e.store());
    sfondo(e, m);
    testo(e, "Titolo", testo(l, "gdpr.titolo"), m.carattere() * 1.3f, {m.x(0.5f), m.y(0.85f)},
          m.px(460, 67))
        ->get<UiText>()
        ->bold = true;
    testo(e, "Informativa", testo(l, "gdpr.informativa"), m.piccolo(), {m.x(0.5f), m.y(0.6f)},
          m.px(460, 288));
    bottone(e, "Dettagli", testo(l, "gdpr.dettagli"), {m.x(0.5f), m.y(0.3f)}, m.bottone(),
            m.carattere(), [g] { g->Dettagli(); });
    bottone(e, "Ok", testo(l, "gdpr.accetto"), {m.x(0.5f), m.y(0.18f)}, m.bottone(), m.carattere(),
            [g] { g->Ok(); });
    // No way back from here: Back does nothing.
    anelloFuoco(e, {});
    coperturaScompari(e, m);
    g->TransizioneAppari = coperturaAppari(e, m);
}

void scenaDifficoltà(Engine& e) {
    const Misure m(e);
    // The carrier: the table finds it by this name.
    GameObject* carrier = e.create(oggetti::Difficolta);
    carrier->add<Difficoltà>();
    GestoreDifficoltà* g = e.create("GestoreDifficoltà")->add<GestoreDifficoltà>();
    g->difficoltà = carrier;
    const Lingua l = linguaScelta(e.store());
    sfondo(e, m);
    testo(e, "Titolo", testo(l, "difficolta.titolo"), m.carattere() * 1.3f, {m.x(0.5f), m.y(0.82f)},
          m.px(460, 67))
        ->get<UiText>()
        ->bold = true;
    const float px = m.carattere();
    bottone(e, "Gioca3", testo(l, "difficolta.facile"), {m.x(0.5f), m.y(0.64f)}, m.bottone(), px,
            [g] { g->Gioca3(); });
    bottone(e, "Gioca2", testo(l, "difficolta.normale"), {m.x(0.5f), m.y(0.53f)}, m.bottone(), px,
            [g] { g->Gioca2(); });
    bottone(e, "Gioca1", testo(l, "difficolta.difficile"), {m.x(0.5f), m.y(0.42f)}, m.bottone(), px,
            [g] { g->Gioca1(); });
    GameObject* indietro =
        bottone(e, "Indietro", testo(l, "comune.indietro"), {m.x(0.5f), m.y(0.15f)}, m.bottone(),
                px, [g] { g->Indietro(); });
    anelloFuoco(e, {indietro});
    coperturaScompari(e, m);
    g->TransizioneAppari = coperturaAppari(e, m);
}

void scenaRegole(Engine& e) {
    const Misure m(e);
    OpzioniRegole* g = e.create("OpzioniRegole")->add<OpzioniRegole>();
    const Lingua l = linguaScelta(e.store());
    sfondo(e, m);
    testo(e, "Titolo", testo(l, "regole.titolo"), m.carattere() * 1.3f, {m.x(0.5f), m.y(0.91f)},
          m.px(460, 58))
        ->get<UiText>()
        ->bold = true;
    // One text, the paragraphs parted by an empty line: the gaps come out even however each
    // paragraph wraps.
    const Chiave paragrafi[] = {"regole.distribuisci", "regole.sposta", "regole.quattro",
                                "regole.giri", "regole.fine"};
    std::string regole;
    for (const Chiave p : paragrafi)
        regole += (regole.empty() ? "" : "\n\n") + std::string(testo(l, p));
    // Between the title and the back button, whatever the screen's shape.
    const float alto = std::min(m.px(600), m.y(0.87f) - m.y(0.1f) - m.px(60));
    testo(e, "Testo", regole, m.piccolo(), {m.x(0.5f), m.y(0.535f)}, {m.px(464), alto})
        ->get<UiText>()
        ->align = UiText::Align::Left;
    GameObject* indietro =
        bottone(e, "Indietro", testo(l, "comune.indietro"), {m.x(0.5f), m.y(0.1f)}, m.bottone(),
                m.carattere(), [g] { g->Indietro(); });
    anelloFuoco(e, {indietro});
    coperturaScompari(e, m);
    g->TransizioneAppari = coperturaAppari(e, m);
}

}  // namespace schermate

namespace {
void registraModelli(Engine& e) {
    auto bottoni = std::make_unique<GameObject>(modelli::Bottoni);
    bottoni->add<AudioSource>(clip::click);
    e.registerTemplate(std::move(bottoni));
    // Looping, and silent until the menu starts it under the music switch.
    auto musica = std::make_unique<GameObject>(modelli::MusicaMenu);
    musica->add<AudioSource>(clip::musicaMenu, true);
    e.registerTemplate(std::move(musica));
}
}  // namespace

void registraSchermate(Engine& engine) {
    registraModelli(engine);
    engine.registerScene(scene::Splash, schermate::scenaSplash);
    engine.registerScene(scene::GDPR, schermate::scenaGDPR);
    engine.registerScene(scene::Menu, schermate::scenaMenu);
    engine.registerScene(scene::Difficolta, schermate::scenaDifficoltà);
    engine.registerScene(scene::Opzioni, schermate::scenaOpzioni);
    engine.registerScene(scene::Regole, schermate::scenaRegole);
    engine.registerScene(scene::AltreOpzioni, schermate::scenaAltreOpzioni);
}

}  // namespace mz
