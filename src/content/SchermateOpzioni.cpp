/*
 * Builds the options screen: three card styles, each a button with a tick beside it, and two
 * switches for music and effects. The `OpzioniRegole` component is made first, so that the buttons
 * can call it and the ticks can be stored in its fields. Each switch row carries its own
 * component, which receives its knob and click handler after the row is built. The focus ring and
 * the covers come last, over the rest.
 */
#include <algorithm>

#include "SchermateComuni.h"
#include "screens/OpzioniRegole.h"
#include "screens/SwitchM.h"
#include "screens/SwitchS.h"

namespace mz::schermate {

namespace {

// One switch row: a wide button (caption on the left, the track on the right) and, over the
// track, the knob. The knob's on place is at x = 400 on the reference screen; its off place is
// three quarters of the on place's x, and the track spans both.
template <class S>
S* interruttore(Engine& e, const Misure& m, const std::string& nome, const std::string& didascalia,
                float y, GameObject*& manopola) {
    const Vec2 riga = m.px(432, 67);
    GameObject* b = e.create(nome);
    b->setPosition({m.x(0.5f), y, 0});
    auto* s = b->add<S>();
    // The click starts empty because the handler's name differs between the switch types; the
    // caller sets it once it has the typed component.
    auto* btn = b->add<UiButton>(std::function<void()>{}, riga);
    // On the reference screen the places are 400 and 300. The off place derives from the on place,
    // so moving one moves the other and changes the knob's travel.
    const float acceso = m.cx(400), spento = acceso * 0.75f;
    const float lato = m.px(49);
    auto* t =
        testo(e, "Didascalia", didascalia, m.carattere(), {m.cx(148.5f), y}, {m.px(162), riga.y}, b)
            ->get<UiText>();
    t->align = UiText::Align::Left;
    // The track reaches 0.65 of a knob beyond each place. At reference size it is 100 + 63.7 =
    // 163.7 wide, which leaves 7.35 past the knob's edge at either end.
    immagine(e, "Interruttore", "interruttore", {(acceso + spento) / 2, y},
             {acceso - spento + lato * 1.3f, lato * 1.1f}, b);
    // Made after the track so that it lies over it. Neither picture catches the pointer, so a
    // press on them still reaches the row's button.
    manopola = immagine(e, "Manopola", "manopola", {acceso, y}, {lato, lato}, b);
    (void)btn;
    return s;
}

}  // namespace

void scenaOpzioni(Engine& e) {
    const Misure m(e);
    OpzioniRegole* g = e.create("OpzioniRegole")->add<OpzioniRegole>();
    sfondo(e, m);
    testo(e, "Titolo", "Opzioni", m.carattere() * 1.3f, {m.x(0.5f), m.y(0.91f)}, m.px(460, 58))
        ->get<UiText>()
        ->bold = true;
    testo(e, "TitoloCarte", "Carte", m.carattere(), {m.x(0.5f), m.y(0.82f)}, m.px(432, 48));
    const float px = m.carattere();
    const Vec2 b = m.px(270, 67);
    const float lato = m.px(54);
    struct Stile {
        const char* nome;
        const char* didascalia;
        void (OpzioniRegole::*gestore)();
        UiImage* OpzioniRegole::*spunta;
        float y;
    };
    // Each row ties a handler to the tick of the same style; a mismatched pair would tick the
    // wrong line.
    const Stile stili[] = {
        {"napoletane", "Napoletane", &OpzioniRegole::napoletane, &OpzioniRegole::spunta1, 0.73f},
        {"lombarde", "Lombarde", &OpzioniRegole::lombarde, &OpzioniRegole::spunta2, 0.64f},
        {"siciliane", "Siciliane", &OpzioniRegole::siciliane, &OpzioniRegole::spunta3, 0.55f},
    };
    int i = 1;
    for (const Stile& s : stili) {
        // Copied so that the click handler owns the pointer: `stili` is gone when this function
        // returns, long before a click.
        auto gestore = s.gestore;
        bottone(e, s.nome, s.didascalia, {m.cx(243), m.y(s.y)}, b, px,
                [g, gestore] { (g->*gestore)(); });
        auto* spunta = immagine(e, "Spunta" + std::to_string(i++), "spunta", {m.cx(443), m.y(s.y)},
                                {lato, lato})
                           ->get<UiImage>();
        // Hidden until the screen's creation ticks the style in use.
        spunta->enabled = false;
        // Stores the tick in the field this row names: `spunta1` for the first, `spunta2` for the
        // second.
        g->*s.spunta = spunta;
    }
    testo(e, "TitoloSuoni", "Suoni", m.carattere(), {m.x(0.5f), m.y(0.46f)}, m.px(432, 48));
    GameObject* manopola = nullptr;
    SwitchM* sm = interruttore<SwitchM>(e, m, "CambiaM", "Musica", m.y(0.38f), manopola);
    // Stored before the next row is built, since that call overwrites `manopola` with its own
    // knob.
    sm->ombraM = manopola;
    sm->object().get<UiButton>()->onClick = [sm] { sm->CambiaM(); };
    SwitchS* ss = interruttore<SwitchS>(e, m, "CambiaS", "Effetti", m.y(0.29f), manopola);
    ss->ombraS = manopola;
    ss->object().get<UiButton>()->onClick = [ss] { ss->CambiaS(); };
    GameObject* indietro = bottone(e, "Indietro", "Indietro", {m.x(0.5f), m.y(0.12f)}, m.bottone(),
                                   px, [g] { g->Indietro(); });
    anelloFuoco(e, {indietro});
    coperturaScompari(e, m);
    g->TransizioneAppari = coperturaAppari(e, m);
}

}  // namespace mz::schermate
