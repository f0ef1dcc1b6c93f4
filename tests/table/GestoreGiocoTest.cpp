/*
 * Checks what the table's manager does around a game: counting it at the start, keeping music and
 * clock, judging the end and leaving through the buttons. Each test opens the table through the
 * fixture, changes the store, clock or piles, advances frames and then reads counters, scene
 * objects and sound events. The end tests lay cards by hand, spend the deck and only then call
 * verificafine(), so no deal has to run. Settings read at opening must be written before it.
 */
#include "TavoloFixture.h"
#include "settings/Chiavi.h"
#include "table/LampeggiaScala.h"

namespace mz::test {
namespace {

class GestoreGiocoTest : public TavoloFixture {
  protected:
    // The deck spent, and the redeals left set by hand.
    void finale(std::int32_t giriRimasti) {
        mazzo().n = 0;
        riavvolgi().giri = giriRimasti;
    }
    // The outcome is read from the banner's presence in the scene, apart from decisa(), which
    // tells whether the manager has settled it.
    bool perso() const { return trova("Perso") != nullptr; }
    bool vinto() const { return trova("Vittoria") != nullptr; }
};

TEST_F(GestoreGiocoTest, OgniInizioContaUnaPartitaDellaSuaDifficolta) {
    struct Caso {
        std::int32_t giri;
        const char* chiave;
    };
    // 3 counts in the same counter as 6, so partitef is not tied to exactly 6 redeals.
    for (Caso c : {Caso{2, chiavi::partited}, Caso{4, chiavi::partitem}, Caso{6, chiavi::partitef},
                   Caso{3, chiavi::partitef}}) {
        MemoryStore vuoto;
        // An empty store for each case; otherwise partite would carry over and the expected 1
        // would fail from the second case on.
        store = vuoto;
        apri(c.giri);
        EXPECT_EQ(store.read(c.chiave), 1) << c.giri;
        EXPECT_EQ(store.read(chiavi::partite), 1);
        // The sum shows that the other two counters stayed at 0.
        std::int32_t partite = 0;
        for (const char* k : {chiavi::partited, chiavi::partitem, chiavi::partitef})
            partite += store.read(k);
        EXPECT_EQ(partite, 1) << c.giri;
    }
}

TEST_F(GestoreGiocoTest, LaMusicaDelTavoloSegueLInterruttore) {
    apri();
    GameObject* musica = trova("MusicaGioco(Clone)");
    ASSERT_NE(musica, nullptr);
    EXPECT_TRUE(musica->get<AudioSource>()->isPlaying());
    EXPECT_TRUE(musica->get<AudioSource>()->loop);
    EXPECT_EQ(suonati("MusicaGioco(Clone)"), 1);

    // 1 turns music off: the object is still created, but it must never start.
    store.write(chiavi::SwitchM, 1);
    apri();
    ASSERT_NE(trova("MusicaGioco(Clone)"), nullptr);
    EXPECT_FALSE(trova("MusicaGioco(Clone)")->get<AudioSource>()->isPlaying());
    EXPECT_EQ(suonati("MusicaGioco(Clone)"), 0);
}

TEST_F(GestoreGiocoTest, LOrologio) {
    struct Caso {
        int ora, minuto;
        const char* testo;
    };
    for (Caso c :
         {Caso{9, 5, "09:05"}, Caso{23, 7, "23:07"}, Caso{0, 0, "00:00"}, Caso{12, 30, "12:30"}})
        EXPECT_EQ(GestoreGioco::testoOrario(c.ora, c.minuto), c.testo);

    // Set before opening, because the first text is written then.
    host.clock = {9, 5};
    apri();
    const UiText* orario = trova("Orario")->get<UiText>();
    EXPECT_EQ(orario->text, "09:05");
    // Refreshed every 60 seconds from the start of the scene, not at the turn of the minute.
    host.clock = {9, 6};
    // Half-second frames add up without rounding: 59.5 s is 119 frames, and the single passo()
    // after them reaches 60.
    dt = 0.5f;
    passa(59.5f);
    EXPECT_EQ(orario->text, "09:05");
    passo();
    EXPECT_EQ(orario->text, "09:06");
    host.clock = {23, 7};
    passa(60);
    EXPECT_EQ(orario->text, "23:07");
}

TEST_F(GestoreGiocoTest, UnaMossaPossibileFaContinuare) {
    apriVuoto();
    mettiPila(0, {"3B"});
    mettiPila(1, {"5B"});
    mettiPila(2, {"7B"});
    // The 3 here and the 3 on pile 0 are the only equal values, and so the one move left once deck
    // and redeals are gone.
    mettiPila(3, {"3C"});
    passo();
    finale(0);
    gestore().verificafine();
    EXPECT_FALSE(perso());
    EXPECT_FALSE(vinto());
    EXPECT_FALSE(gestore().decisa());
}

TEST_F(GestoreGiocoTest, UnRiavvolgimentoRimastoFaContinuare) {
    apriVuoto();
    mettiPila(0, {"3B"});
    mettiPila(1, {"5B"});
    passo();
    // 3 and 5 do not match, so the one redeal is what keeps the game open.
    finale(1);
    gestore().verificafine();
    EXPECT_FALSE(perso());
    EXPECT_FALSE(gestore().decisa());
}

TEST_F(GestoreGiocoTest, DuePileVuoteNonSonoUnaMossa) {
    apriVuoto();
    mettiPila(1, {"5B"});
    // Piles 0 and 2 are both empty and must not pass for a matching pair; 5 and 6 do not match
    // either.
    mettiPila(3, {"6B"});
    passo();
    finale(0);
    // Drops the opening's events, so the counts below belong to the end check alone.
    e->clearEvents();
    gestore().verificafine();
    EXPECT_TRUE(perso());
    EXPECT_TRUE(trova("Riprova")->get<Lampeggia>()->enabled);
    EXPECT_EQ(quando("stop", "MusicaGioco(Clone)").size(), 1u);
    EXPECT_EQ(suonati("musicaperso"), 1);
    EXPECT_FALSE(gestore().comandi == false);  // a defeat leaves input alone
    // Decided once: asking again changes nothing.
    gestore().verificafine();
    EXPECT_EQ(suonati("musicaperso"), 1);
}

TEST_F(GestoreGiocoTest, SenzaMusicaLaSconfittaETacita) {
    apriVuoto();
    mettiPila(0, {"5B"});
    passo();
    finale(0);
    // Switched off after the table opened, so the check must read the setting when it decides, not
    // rely on what held at opening.
    store.write(chiavi::SwitchM, 1);
    e->clearEvents();
    gestore().verificafine();
    EXPECT_TRUE(perso());
    EXPECT_EQ(suonati("musicaperso"), 0);
    EXPECT_TRUE(quando("stop", "MusicaGioco(Clone)").empty());
}

TEST_F(GestoreGiocoTest, UnaVittoriaContaUnaVoltaPerLaSuaDifficolta) {
    struct Caso {
        std::int32_t giri;
        const char* chiave;
    };
    for (Caso c :
         {Caso{2, chiavi::vittoried}, Caso{4, chiavi::vittoriem}, Caso{6, chiavi::vittorief}}) {
        MemoryStore vuoto;
        store = vuoto;
        apriVuoto(c.giri);
        // No cards anywhere is a win even with every redeal unused; the redeals left do not
        // postpone it as they do a defeat.
        finale(c.giri);
        GameObject* bottone = trova("Riavvolgi");
        // Opening leaves this collider off, so it is turned on here to make the win's switching it
        // off visible.
        bottone->get<BoxCollider>()->enabled = true;
        gestore().verificafine();
        // The repeated call must not add a second victory or play the tune again.
        gestore().verificafine();
        EXPECT_EQ(store.read(c.chiave), 1) << c.giri;
        EXPECT_EQ(store.read(chiavi::vittoried) + store.read(chiavi::vittoriem) +
                      store.read(chiavi::vittorief),
                  1);
        EXPECT_TRUE(vinto());
        EXPECT_EQ(suonati("musicavittoria"), 1);
        EXPECT_TRUE(riavvolgi().elimina);
        EXPECT_FALSE(bottone->get<BoxCollider>()->enabled);
        // The banner darkens the table behind it.
        passo();
        EXPECT_NE(trova("Scurisci"), nullptr);
    }
}

TEST_F(GestoreGiocoTest, RiprovaTieneLaDifficoltaEContaUnaPartita) {
    apri(2);
    // Lets the opening deal finish, which takes about 1.7 s.
    passa(2);
    GameObject* vecchio = trova("GestoreGioco");
    trova("Riprova")->get<UiButton>()->onClick();
    EXPECT_NE(trova("TransizioneAppari"), nullptr);
    // The cover appears at once, but the old table stays until about a second after the press:
    // still there at 0.9 s, replaced by 1.1 s.
    passa(0.9f);
    EXPECT_EQ(trova("GestoreGioco"), vecchio);
    passa(0.2f);
    EXPECT_EQ(e->activeScene(), "Gioco");
    ASSERT_NE(trova("Difficoltà"), nullptr);
    EXPECT_EQ(trova("Difficoltà")->get<Difficoltà>()->giri, 2);
    // One game from the opening and one from the retry, both on the difficulty the carrier kept.
    EXPECT_EQ(store.read(chiavi::partited), 2);
    EXPECT_EQ(store.read(chiavi::partite), 2);
    EXPECT_EQ(store.read(chiavi::vittoried), 0);
    EXPECT_EQ(riavvolgi().giri, 2);
}

// The table's buttons click as every other: a click that is due and cannot be heard, because its
// object is gone, ends the press there; with effects off no click is due and the press goes on.
TEST_F(GestoreGiocoTest, SenzaIlClicIBottoniSiFermanoSeGliEffettiSonoAccesi) {
    for (const char* bottone : {"Riprova", "Menu"}) {
        SCOPED_TRACE(bottone);
        // Effects on again, since the previous turn of the loop left them off.
        store.write(chiavi::SwitchS, 0);
        apri(4);
        passa(2);
        e->destroy(trova("Bottoni(Clone)"));
        // A frame must pass for the destroyed object to be really gone before the press.
        passo();
        GameObject* vecchio = trova("GestoreGioco");
        trova(bottone)->get<UiButton>()->onClick();
        passa(1.5f);
        EXPECT_EQ(trova("GestoreGioco"), vecchio) << "still the same table";
        EXPECT_EQ(trova("TransizioneAppari"), nullptr) << "no cover";

        // Only the switch changes; the click's object is still missing, yet the press now goes
        // through.
        store.write(chiavi::SwitchS, 1);
        trova(bottone)->get<UiButton>()->onClick();
        passa(1.5f);
        EXPECT_NE(trova("GestoreGioco"), vecchio) << "left the table";
    }
}

TEST_F(GestoreGiocoTest, IlBottoneMenuDimenticaLaDifficolta) {
    apri(6);
    passa(2);
    // Pressed as a player would.
    const Vec3 p = trova("Menu")->position();
    e->pointerPressed({p.x, p.y});
    passo();
    e->pointerReleased({p.x, p.y});
    passo();
    // The carrier goes with the press itself, before the scene changes, whereas Riprova keeps it.
    EXPECT_EQ(trova("Difficoltà"), nullptr);
    EXPECT_NE(trova("TransizioneAppari"), nullptr);
    passa(1.1f);
    EXPECT_EQ(e->activeScene(), "Menu");
    EXPECT_EQ(trova("MusicaGioco(Clone)"), nullptr);
    EXPECT_EQ(trova("Difficoltà"), nullptr);
}

TEST_F(GestoreGiocoTest, GiocoProvaApreIlTavoloConUnPortatore) {
    nuovoMotore();
    registraPerProva(*e);
    // This scene only passes on to Gioco, bringing a carrier set to 4, so the game counts under
    // partitem.
    e->loadSceneNow("GiocoProva");
    EXPECT_EQ(e->activeScene(), "Gioco");
    ASSERT_NE(trova("Difficoltà"), nullptr);
    EXPECT_EQ(trova("Difficoltà")->get<Difficoltà>()->giri, 4);
    EXPECT_EQ(riavvolgi().giri, 4);
    EXPECT_EQ(store.read(chiavi::partitem), 1);
}

}  // namespace
}  // namespace mz::test
