#include "SchermateComuni.h"
#include "screens/Menu.h"
#include "screens/Statistiche.h"
#include "screens/Vota.h"
#include "table/NomiFigure.h"

namespace mz::schermate {

namespace {

// The statistics panel, resting below the screen; the menu's Partite slides it to the middle.
// `chiudi` is its close button.
GameObject* pannelloStatistiche(Engine& e, const Misure& m, Lingua l, GameObject* fondo,
                                GameObject*& chiudi) {
    const Vec2 misura = m.px(486, 480);
    GameObject* p = e.create("Statistiche");
    p->setPosition({m.x(0.5f), -misura.y, 0});
    p->add<UiImage>(Picture{figure::pannello}, misura);
    auto* s = p->add<Statistiche>();
    s->scurisci = fondo;
    // Positions relative to the panel's centre, in fractions of the reference screen.
    const Vec3 c = p->position();
    auto at = [&](float fx, float fy) { return Vec2{c.x + m.px(540 * fx), c.y + m.px(960 * fy)}; };
    const float px = m.piccolo();
    auto* titolo = testo(e, "Titolo", testo(l, "statistiche.titolo"), m.carattere() * 1.2f,
                         at(0, 0.2f), m.px(432, 48), p)
                       ->get<UiText>();
    titolo->bold = true;
    // A label column, then four value columns.
    // Inside the panel's frame: the labels from -0.40, the share column (the widest) to 0.41.
    const float etichetta = -0.305f, larghezza = 0.145f;
    const float colonne[4] = {-0.13f, 0.015f, 0.16f, 0.318f};
    // Named after the Italian headings whatever the language, so that the objects keep their names.
    const char* intestazioni[4] = {"Partite", "Vinte", "Perse", "Vittorie"};
    const Chiave titoli[4] = {"statistiche.partite", "statistiche.vinte", "statistiche.perse",
                              "statistiche.vittorie"};
    const float riga0 = 0.12f, passo = 0.07f;
    const Vec2 casella = m.px(540 * larghezza, 43);
    for (int k = 0; k < 4; ++k)
        testo(e, std::string("Intestazione") + intestazioni[k], testo(l, titoli[k]), px * 0.85f,
              at(colonne[k], riga0), casella, p)
            ->get<UiText>()
            ->bold = true;
    struct Riga {
        const char* nome;
        Chiave etichetta;
        const char* suffisso;
        UiText** testi[4];
    };
    const Riga righe[] = {
        {"Facile",
         "statistiche.facile",
         "f",
         {&s->testopartitef, &s->testovintef, &s->testopersef, &s->testopercentualef}},
        {"Normale",
         "statistiche.normale",
         "m",
         {&s->testopartitem, &s->testovintem, &s->testopersem, &s->testopercentualem}},
        {"Difficile",
         "statistiche.difficile",
         "d",
         {&s->testopartited, &s->testovinted, &s->testopersed, &s->testopercentualed}},
    };
    const char* campi[4] = {"testopartite", "testovinte", "testoperse", "testopercentuale"};
    for (int r = 0; r < 3; ++r) {
        const float y = riga0 - passo * static_cast<float>(r + 1);
        auto* nome =
            testo(e, std::string("Etichetta") + righe[r].nome, testo(l, righe[r].etichetta), px,
                  at(etichetta, y), {m.px(103), casella.y}, p)
                ->get<UiText>();
        nome->align = UiText::Align::Left;
        for (int k = 0; k < 4; ++k)
            *righe[r].testi[k] =
                testo(e, std::string(campi[k]) + righe[r].suffisso, "0", px * 0.9f,
                      at(colonne[k], y), k == 3 ? Vec2{m.px(92), casella.y} : casella, p)
                    ->get<UiText>();
    }
    chiudi = bottone(
        e, "chiudi", testo(l, "statistiche.chiudi"), at(0, -0.19f), m.px(216, 62), m.carattere(),
        [s] { s->chiudi(); }, p);
    inchiostra(*p);
    return p;
}

// The rating prompt, waiting above the screen; it comes down by itself when it is due. `no` is
// its "later" button.
GameObject* richiestaVoto(Engine& e, const Misure& m, Lingua l, GameObject* fondo,
                          GameObject*& no) {
    const Vec2 misura = m.px(460, 307);
    GameObject* p = e.create("Vota");
    p->setPosition({m.x(0.5f), m.h + misura.y, 0});
    p->add<UiImage>(Picture{figure::pannello}, misura);
    auto* v = p->add<Vota>();
    v->scurisci = fondo;
    const Vec3 c = p->position();
    auto at = [&](float fx, float fy) { return Vec2{c.x + m.px(540 * fx), c.y + m.px(960 * fy)}; };
    testo(e, "Titolo", testo(l, "vota.titolo"), m.carattere() * 1.2f, at(0, 0.11f), m.px(405, 48),
          p)
        ->get<UiText>()
        ->bold = true;
    testo(e, "Domanda", testo(l, "vota.domanda"), m.piccolo(), at(0, 0.025f), m.px(405, 86), p);
    const Vec2 b = m.px(194, 62);
    no = bottone(
        e, "No", testo(l, "vota.piuTardi"), at(-0.2f, -0.09f), b, m.carattere(), [v] { v->No(); },
        p);
    bottone(
        e, "Voto", testo(l, "vota.votaOra"), at(0.2f, -0.09f), b, m.carattere(), [v] { v->Voto(); },
        p);
    inchiostra(*p);
    return p;
}

}  // namespace

void scenaMenu(Engine& e) {
    const Misure m(e);
    // The click object is made where this object stands.
    GameObject* o = e.create("Menu");
    o->setPosition({m.w / 2, m.h / 2, 0});
    Menu* menu = o->add<Menu>();
    const Lingua l = linguaScelta(e.store());
    sfondo(e, m);
    immagine(e, "Logo", figure::logo, {m.x(0.5f), m.y(0.8f)}, m.px(324, 173));
    const float px = m.carattere();
    struct Bottone {
        const char* nome;
        Chiave didascalia;
        void (Menu::*gestore)();
    };
    const Bottone voci[] = {
        {"Gioca", "menu.gioca", &Menu::Gioca},    {"Opzioni", "menu.opzioni", &Menu::Opzioni},
        {"Regole", "menu.regole", &Menu::Regole}, {"Partite", "menu.statistiche", &Menu::Partite},
        {"Esci", "menu.esci", &Menu::Esci},
    };
    float y = 0.58f;
    GameObject* esci = nullptr;
    for (const Bottone& v : voci) {
        auto gestore = v.gestore;
        GameObject* b = bottone(e, v.nome, testo(l, v.didascalia), {m.x(0.5f), m.y(y)}, m.bottone(),
                                px, [menu, gestore] { (menu->*gestore)(); });
        if (gestore == &Menu::Esci) esci = b;
        y -= 0.1f;
    }
    // Over the buttons and under the panels, so that a shown panel is all that can be pressed.
    GameObject* fondo = fondoScuro(e, m);
    menu->scurisci = fondo;
    GameObject* chiudi = nullptr;
    GameObject* no = nullptr;
    menu->statistiche = pannelloStatistiche(e, m, l, fondo, chiudi);
    richiestaVoto(e, m, l, fondo, no);
    // Back answers the prompt "later", else closes the statistics, else quits as Esci.
    anelloFuoco(e, {no, chiudi, esci});
    coperturaScompari(e, m);
    menu->TransizioneAppari = coperturaAppari(e, m);
}

}  // namespace mz::schermate
