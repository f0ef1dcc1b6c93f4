#pragma once
// The table scene "Gioco" on the headless engine, with helpers that lay chosen cards on the
// piles and play the pointer as a player would.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/Contenuto.h"
#include "content/SuoniMuti.h"
#include "platform/Engine.h"
#include "platform/MemoryStore.h"
#include "platform/headless/HeadlessHost.h"
#include "table/Carta.h"
#include "table/Difficolta.h"
#include "table/GestoreGioco.h"
#include "table/Mazzo.h"
#include "table/NomiModelli.h"
#include "table/NomiOggetti.h"
#include "table/NomiScene.h"
#include "table/PartitaScelta.h"
#include "table/Retro.h"
#include "table/Riavvolgi.h"

namespace mz::test {

class TavoloFixture : public ::testing::Test {
  protected:
    HeadlessHost host;
    // A fresh sound device for every engine: an engine that goes leaves its voices behind.
    std::unique_ptr<HeadlessAudio> audio;
    MemoryStore store;
    std::unique_ptr<Engine> e;
    float dt = 1.0f / 60;

    // The game's content as registraContenuto gives it, but with silent clips (synthesis is
    // slow, and headless sources need no samples: effects play as blips, music loops).
    static void registraPerProva(Engine& en) {
        impostaVista(en);
        registraArte(en.pictures());
        en.audioLibrary() = suoniMuti();
        registraTavolo(en);
        registraSchermate(en);
    }

    void nuovoMotore() {
        e.reset();
        audio = std::make_unique<HeadlessAudio>();
        e = std::make_unique<Engine>(host, *audio, store);
        e->setRecordEvents(true);
    }

    // A fresh engine with the game's content and a carrier of `giri` redeals, the table loaded:
    // the run seeded with `seme`, and the table dealing game `partita` when one is given.
    void apri(std::int32_t giri = 4, std::uint32_t seme = 7, std::int32_t partita = 0) {
        nuovoMotore();
        registraPerProva(*e);
        e->random().seed(seme);
        if (partita != 0) PartitaScelta::chiedi(*e, partita);
        GameObject* d = e->create(oggetti::Difficolta);
        d->add<Difficoltà>()->giri = giri;
        e->keepAcrossLoads(d);
        // The click the menu made, which the table's buttons play.
        e->keepAcrossLoads(e->instantiate(*e->findTemplate(modelli::Bottoni)));
        e->loadSceneNow(scene::Gioco);
    }

    // Opens the table, lets the opening deal end and clears the piles, the indicators and the
    // deck, so that a test can lay out exactly the table it needs.
    void apriVuoto(std::int32_t giri = 4) {
        apri(giri);
        passa(3.0f);
        ASSERT_TRUE(gestore().comandi);
        ASSERT_TRUE(mazzo().finedistribuzione);
        for (int p = 0; p < 4; ++p) {
            GameObject* pila = this->pila(p);
            while (GameObject* c = pila->lastChild()) {
                c->setParent(nullptr, true);
                e->destroy(c);
            }
        }
        passo();
        e->clearEvents();
    }

    // ---- time
    void passo() { e->step(dt); }
    void passi(int n) {
        for (int i = 0; i < n; ++i) passo();
    }
    // Steps frames of `dt` until at least `secondi` have passed.
    void passa(float secondi) {
        const double fine = e->gameTime() + secondi - 1e-6;
        while (e->gameTime() < fine) passo();
    }
    // Steps until `fatto` holds, at most `secondi` of game time; returns whether it held.
    template <class F>
    bool finche(F fatto, float secondi = 20) {
        const double fine = e->gameTime() + secondi;
        while (!fatto()) {
            if (e->gameTime() > fine) return false;
            passo();
        }
        return true;
    }

    // ---- the scene
    GameObject* trova(const std::string& nome) const { return e->find(nome); }
    GameObject* pila(int p) const { return trova("Mazzetto" + std::to_string(p + 1)); }
    GestoreGioco& gestore() const { return *trova("GestoreGioco")->get<GestoreGioco>(); }
    Mazzo& mazzo() const { return *trova("Mazzo")->get<Mazzo>(); }
    Riavvolgi& riavvolgi() const { return *trova("Riavvolgi")->get<Riavvolgi>(); }
    std::string indicatore(int p) const {
        return trova("Uguali" + std::to_string(p + 1))->get<Sprite>()->picture.name;
    }
    // Names of a pile's cards, bottom first, without the "(Clone)" suffix.
    std::vector<std::string> carteDi(int p) const {
        std::vector<std::string> v;
        GameObject* pl = pila(p);
        for (int i = 0; i < pl->childCount(); ++i)
            v.emplace_back(Engine::originalName(pl->child(i)->name()));
        return v;
    }

    // Lays a revealed card, made from its template, on top of pile p, at rest, keeping the rule
    // that only the two top cards are drawn and only the top card takes presses. The card's
    // behaviour starts in the next frame (call passo()).
    GameObject* metti(int p, const std::string& nome) {
        GameObject* pl = pila(p);
        const Vec3 ancora = Carta::ancore()[static_cast<size_t>(p)];
        GameObject* c = e->instantiate(*e->findTemplate(nome), ancora, Quat{1, 0, 0, 0});
        if (GameObject* cima = pl->lastChild()) cima->get<BoxCollider>()->enabled = false;
        if (pl->childCount() >= 2) mostra(pl->child(pl->childCount() - 2), false);
        c->setParent(pl, true);
        c->get<Sprite>()->enabled = true;
        c->get<Sprite>()->order = pl->childCount();
        c->child(0)->get<Sprite>()->enabled = true;
        auto* carta = c->get<Carta>();
        carta->enabled = true;
        carta->mazzetto = p;
        carta->posizione = ancora;
        return c;
    }
    void mettiPila(int p, const std::vector<std::string>& nomi) {
        for (const auto& n : nomi) metti(p, n);
    }
    static void mostra(GameObject* c, bool v) {
        c->get<Sprite>()->enabled = v;
        c->child(0)->get<Sprite>()->enabled = v;
    }
    // The deck holds exactly these templates, dealt from the front (random) or the back.
    void riempiMazzo(const std::vector<std::string>& nomi) {
        mazzo().carte.clear();
        for (const auto& n : nomi) mazzo().carte.push_back(e->findTemplate(n));
        mazzo().n = static_cast<std::int32_t>(nomi.size());
    }

    // ---- the pointer
    Vec2 schermo(Vec3 mondo) const {
        const Vec3 s = e->camera().worldToScreen({mondo.x, mondo.y, 0});
        return {s.x, s.y};
    }
    void tocca(Vec3 mondo) {
        e->pointerPressed(schermo(mondo));
        passo();
        e->pointerReleased(schermo(mondo));
        passo();
    }
    // Picks up the card, drags it to `dove` and lets it go there. The card is put exactly on
    // `dove` just before the release, so that reach can be tested to the last digit.
    void trascina(GameObject* carta, Vec3 dove) {
        const Vec3 da = carta->position();
        e->pointerPressed(schermo(da));
        passo();
        e->pointerMoved(schermo(dove));
        passo();
        carta->setPosition({dove.x, dove.y, carta->position().z});
        e->pointerReleased(schermo(dove));
        passo();
    }

    // ---- what was heard
    std::vector<double> quando(const std::string& tipo, const std::string& oggetto) const {
        std::vector<double> t;
        for (const auto& ev : e->events())
            if (ev.kind == tipo && ev.object == oggetto) t.push_back(ev.time);
        return t;
    }
    int suonati(const std::string& oggetto) const {
        return static_cast<int>(quando("play", oggetto).size());
    }
};

}  // namespace mz::test
