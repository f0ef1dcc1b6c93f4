#pragma once
// The whole app on the headless backend, driven as a player drives it: launches from the splash
// over a settings file on disk, buttons pressed at their centres, cards dragged and the deck
// tapped through the pointer. Apart from seeding the deal, nothing here writes a setting or
// moves an object by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/Invarianti.h"
#include "content/Contenuto.h"
#include "platform/Engine.h"
#include "platform/SqliteStore.h"
#include "platform/headless/HeadlessHost.h"
#include "screens/SchermateFixture.h"
#include "table/Carta.h"
#include "table/GestoreGioco.h"
#include "table/Mazzo.h"
#include "table/Riavvolgi.h"

namespace mz::test::app {

class AppIntera : public ::testing::Test {
  protected:
    static constexpr float dt = 1.0f / 60;

    std::filesystem::path cartella;
    std::filesystem::path file;
    std::ostringstream diagnostica;
    std::unique_ptr<KeyValueStore> store;
    HeadlessHost host;
    std::unique_ptr<HeadlessAudio> audio;
    std::unique_ptr<Engine> e;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        cartella = std::filesystem::temp_directory_path() /
                   ("mazzetti-intera-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(cartella);
        file = cartella / "mazzetti.db";
    }
    void TearDown() override {
        e.reset();
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(cartella, ec);
    }

    // A launch of the app: the last one ends (its engine goes, the file is closed), the file is
    // opened again and a fresh engine with all the content starts on the splash.
    void avvia(bool online = true) {
        e.reset();
        store.reset();
        store = SqliteStore::open(file, diagnostica);
        audio = std::make_unique<HeadlessAudio>();
        host.online = online;
        e = std::make_unique<Engine>(host, *audio, *store);
        e->setRecordEvents(true);
        registraContenuto(*e);
        e->loadSceneNow("Splash");
    }

    std::int32_t chiave(const char* k) const { return store->read(k); }
    const std::string& scena() const { return e->activeScene(); }

    // ---- time
    void passo() { e->step(dt); }
    // Frames of dt until `secondi` of game time have passed (the last one may be shorter).
    void passa(double secondi) {
        const double fine = e->gameTime() + secondi;
        while (e->gameTime() + 1e-9 < fine) {
            const double resto = fine - e->gameTime();
            e->step(resto < dt ? static_cast<float>(resto) : dt);
        }
    }
    template <class F>
    bool finche(F fatto, double secondi) {
        const double fine = e->gameTime() + secondi;
        while (!fatto()) {
            if (e->gameTime() > fine) return false;
            passo();
        }
        return true;
    }

    // ---- what the player sees and hears
    bool visibile(const std::string& nome) const { return e->find(nome) != nullptr; }
    std::string testo(const std::string& nome) const {
        GameObject* o = e->find(nome);
        const UiText* t = o ? o->get<UiText>() : nullptr;
        return t ? t->text : "<no text " + nome + ">";
    }
    // Events of frames run after game time `dal` (a frame's events bear the time it ends at,
    // so `dal` taken between frames splits them cleanly); by default all of this launch's.
    int eventi(const std::string& tipo, const std::string& oggetto, double dal = -1) const {
        int n = 0;
        for (const auto& ev : e->events())
            n += ev.time > dal && ev.kind == tipo && ev.object == oggetto;
        return n;
    }
    // Time of the first such event after `dal`; negative when there is none.
    double primo(const std::string& tipo, const std::string& oggetto, double dal = -1) const {
        for (const auto& ev : e->events())
            if (ev.time > dal && ev.kind == tipo && ev.object == oggetto) return ev.time;
        return -1;
    }
    int clic(double dal) const { return eventi("play", "Bottoni(Clone)", dal); }
    // Live objects of that name, active or not.
    int vivi(const std::string& nome) const {
        int n = 0;
        e->forEachObject([&](GameObject& o) { n += o.name() == nome && !o.destroyed(); });
        return n;
    }
    static std::string separatore() {
        const std::lconv* lc = std::localeconv();
        return (lc && lc->decimal_point && *lc->decimal_point) ? lc->decimal_point : ".";
    }

    // ---- buttons
    // A press at the button's centre, which must lie on the screen and be the topmost thing there.
    ::testing::AssertionResult premi(const std::string& nome) {
        GameObject* b = e->find(nome);
        if (!b) return ::testing::AssertionFailure() << "no button " << nome << " in " << scena();
        const Vec3 p = b->position();
        if (p.x < 0 || p.y < 0 || p.x > static_cast<float>(e->screenWidth()) ||
            p.y > static_cast<float>(e->screenHeight()))
            return ::testing::AssertionFailure()
                   << nome << " is off the screen at (" << p.x << ", " << p.y << ")";
        return mz::test::screens::clickButton(*e, nome, dt);
    }
    // The leaving pattern as a player lives it: after the press the screen darkens and stays for
    // just under a second, then `verso` opens.
    ::testing::AssertionResult lascia(const std::string& bottone, const std::string& verso) {
        const std::string da = scena();
        auto premuto = premi(bottone);
        if (!premuto) return premuto;
        passa(0.9);
        if (scena() != da)
            return ::testing::AssertionFailure() << bottone << " left " << da << " too early";
        if (!visibile("TransizioneAppari"))
            return ::testing::AssertionFailure() << bottone << " shows no cover in " << da;
        passa(0.15);
        if (scena() != verso)
            return ::testing::AssertionFailure()
                   << bottone << " in " << da << " led to " << scena() << ", not " << verso;
        return ::testing::AssertionSuccess();
    }
    // The first launch's road to the menu: splash, consent, Ok.
    void finoAlMenu() {
        // Four seconds of splash, then its cover fades in over one second.
        passa(3.95 - e->gameTime());
        ASSERT_EQ(scena(), "Splash");
        EXPECT_EQ(e->find("SplashScreen")->get<UiImage>()->color.a, 0.0f);
        passa(0.55);
        EXPECT_NEAR(e->find("SplashScreen")->get<UiImage>()->color.a, 0.5f, 0.05f);
        passa(0.4);
        ASSERT_EQ(scena(), "Splash");
        passa(0.2);
        ASSERT_EQ(scena(), "GDPR");
        EXPECT_EQ(chiave("GDPR"), 0);
        passa(1);  // the consent screen uncovers itself
        ASSERT_TRUE(lascia("Ok", "Menu"));
        EXPECT_EQ(clic(-1), 0) << "consent plays no click";
        EXPECT_EQ(chiave("GDPR"), 1);
        passa(1);
    }
    // Exactly one click object, and one menu music where the menu music belongs.
    void controllaPortati(bool conMusicaMenu) {
        EXPECT_EQ(vivi("Bottoni(Clone)"), 1) << "in " << scena();
        EXPECT_EQ(vivi("MusicaMenu(Clone)"), conMusicaMenu ? 1 : 0) << "in " << scena();
    }

    // ---- the table, as the bot and the monkey see it (app/runner/Invarianti.h)
    using Tavolo = mz::Tavolo;

    Vec2 schermo(Vec3 mondo) const {
        const Vec3 s = e->camera().worldToScreen(mondo);
        return {s.x, s.y};
    }
    void tocca(Vec3 dove) {
        e->pointerPressed(schermo(dove));
        passo();
        e->pointerReleased(schermo(dove));
        passo();
    }
    void trascina(Vec3 da, Vec3 verso) {
        e->pointerPressed(schermo(da));
        passo();
        constexpr int kPassi = 6;
        for (int k = 1; k <= kPassi; ++k) {
            e->pointerMoved(schermo(lerp(da, verso, static_cast<float>(k) / kPassi)));
            passo();
        }
        e->pointerReleased(schermo(verso));
        passo();
    }

    enum class Esito { Vinta, Persa, Bloccata };
    static const char* nome(Esito x) {
        return x == Esito::Vinta ? "won" : x == Esito::Persa ? "lost" : "stuck";
    }

    // Plays the table to its end with the simplest strategy: drag a pile's top card onto an
    // equal top card to its left; else tap the deck; else press the redeal button. A player acts
    // only while nothing moves on the table; half a minute at rest with nothing to do is stuck.
    Esito giocaFinoAllaFine(double limite = 900) {
        const double fine = e->gameTime() + limite;
        double inattivoDa = e->gameTime();
        while (e->gameTime() < fine) {
            passo();
            const Tavolo t(*e);
            if (!t.completo()) return Esito::Bloccata;
            if (visibile("Vittoria")) return Esito::Vinta;
            if (!inQuiete(t, *e)) continue;
            if (visibile("Perso")) return Esito::Persa;
            if (agisci(t))
                inattivoDa = e->gameTime();
            else if (e->gameTime() - inattivoDa > 30)
                return Esito::Bloccata;
        }
        return Esito::Bloccata;
    }

    // What a table that has just opened must show: the redeal counter at the chosen allowance,
    // the table music instead of the menu music (when music is on), the click object carried in.
    void controllaInizioPartita(std::int32_t giri) {
        ASSERT_EQ(scena(), "Gioco");
        controllaPortati(false);
        const Tavolo t(*e);
        ASSERT_TRUE(t.completo());
        EXPECT_EQ(t.riavvolgi->giri, giri);
        GameObject* contatore = e->find("Giri");
        ASSERT_NE(contatore, nullptr);
        EXPECT_EQ(contatore->get<Sprite>()->picture.name, "giri" + std::to_string(giri));
        GameObject* musica = e->find("MusicaGioco(Clone)");
        ASSERT_NE(musica, nullptr);
        EXPECT_EQ(musica->get<AudioSource>()->isPlaying(), chiave("SwitchM") == 0);
        EXPECT_FALSE(visibile("Vittoria"));
        EXPECT_FALSE(visibile("Perso"));
    }

    // From the difficulty screen: presses `bottone` and plays games dealt from the seeds 1, 2,
    // ... (each next one through the table's Riprova) until one ends as `voluto`, at most `semi`
    // games. Returns that game's seed, 0 when none ended so; `giocate` counts the games started.
    // Only the deals of the first pass draw random numbers, so a seed gives the same game to
    // this strategy every time.
    std::uint32_t giocaFinche(const std::string& bottone, std::int32_t giri, Esito voluto,
                              std::uint32_t semi, int& giocate) {
        giocate = 0;
        for (std::uint32_t seme = 1; seme <= semi; ++seme) {
            e->random().seed(seme);
            const bool aperto = lascia(seme == 1 ? bottone : "Riprova", "Gioco");
            EXPECT_TRUE(aperto);
            if (!aperto) return 0;
            ++giocate;
            controllaInizioPartita(giri);
            const Esito x = giocaFinoAllaFine();
            EXPECT_NE(x, Esito::Bloccata) << "seed " << seme;
            if (x == voluto) return seme;
            if (x == Esito::Bloccata) return 0;
        }
        return 0;
    }

  private:
    bool agisci(const Tavolo& t) {
        const Mossa m = prossimaMossa(t);
        if (m.tipo == Mossa::Tipo::Trascina) trascina(m.da, m.verso);
        if (m.tipo == Mossa::Tipo::Tocca) tocca(m.da);
        return m.tipo != Mossa::Tipo::Nessuna;
    }
};

}  // namespace mz::test::app
