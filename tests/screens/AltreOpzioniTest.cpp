// The second options screen (the game's own options and the language) and the state the switches
// show on both options screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SchermateFixture.h"
#include "screens/Interruttore.h"
#include "screens/Tastiera.h"
#include "settings/Chiavi.h"

namespace mz::test::screens {
namespace {

// Drives the two options screens through the engine as a player would, with button clicks and
// keys, then checks the stored settings, the log of play events and the objects of the live scene.
// The helpers walk from the menu to a screen and leave it ready for input; the tests then act on
// it and read back a track's picture, a knob's place, a text or a tick by object name. A switch
// row is named by its settings key, so one constant finds the button, its behaviour and its stored
// value. What a screen should show on opening has to be in the store before the walk starts.
struct AltreOpzioniTest : ScreensFixture {
    // From the menu to the options, by its button, the uncovering fade over.
    void opzioni() {
        // The click only starts the change of scene, which comes between 0.9 and 1.05 seconds
        // later, so the wait must reach 1.05 before the active scene is checked.
        toMenu();
        ASSERT_TRUE(clickButton(engine, "Opzioni"));
        seconds(1.05);
        ASSERT_EQ(engine.activeScene(), "Opzioni");
        frames(40);
    }
    // Passes through the first options screen, so two more button clicks come before the test's
    // own and count as play events unless the buttons are silent.
    void altre() {
        opzioni();
        ASSERT_TRUE(clickButton(engine, "AltreOpzioni"));
        seconds(1.05);
        ASSERT_EQ(engine.activeScene(), "AltreOpzioni");
        frames(40);
    }
    // The track's picture of a switch row, and its knob's place.
    std::string binario(const std::string& riga) const {
        // Relies on the row's child order, track at 1 and knob at 2, and on the row being in the
        // active scene: the result of find is used unchecked.
        return engine.find(riga)->child(1)->get<UiImage>()->picture.name;
    }
    Vec3 manopola(const std::string& riga) const { return engine.find(riga)->child(2)->position(); }
    std::string testo(const std::string& oggetto) const {
        const GameObject* o = engine.find(oggetto);
        if (!o) return "<none>";
        if (const auto* t = o->get<UiText>()) return t->text;
        return o->child(0)->get<UiText>()->text;  // a button's caption
    }
    bool spuntata(const std::string& nome) const {
        return engine.find(nome)->get<UiImage>()->enabled;
    }
};

TEST_F(AltreOpzioniTest, OpensFromTheOptionsAndGoesBackThereTheWayEveryScreenIsLeft) {
    opzioni();
    // Counts are taken after the walk, which has already played clicks, so later checks are
    // relative to them.
    const int clic = countEvents("play", "Bottoni(Clone)");
    const int musica = countEvents("play", "MusicaMenu(Clone)");
    ASSERT_TRUE(clickButton(engine, "AltreOpzioni"));
    EXPECT_EQ(countEvents("play", "Bottoni(Clone)"), clic + 1);
    EXPECT_TRUE(active("TransizioneAppari"));
    // 0.9 and then 0.15 seconds bracket the change: the old scene is still active at 0.9, the new
    // one at 1.05.
    seconds(0.9);
    EXPECT_EQ(engine.activeScene(), "Opzioni");
    seconds(0.15);
    EXPECT_EQ(engine.activeScene(), "AltreOpzioni");
    // The menu's music and click came along, playing on, and no second copy of either.
    EXPECT_EQ(countLive("MusicaMenu(Clone)"), 1);
    EXPECT_EQ(countLive("Bottoni(Clone)"), 1);
    EXPECT_TRUE(engine.find("MusicaMenu(Clone)")->get<AudioSource>()->isPlaying());
    // One live copy alone could also be a new one started afresh; the unchanged count of plays
    // rules that out.
    EXPECT_EQ(countEvents("play", "MusicaMenu(Clone)"), musica);

    frames(40);
    ASSERT_TRUE(clickButton(engine, "Indietro"));
    EXPECT_EQ(countEvents("play", "Bottoni(Clone)"), clic + 2);
    seconds(1.05);
    EXPECT_EQ(engine.activeScene(), "Opzioni") << "back to the first options, not the menu";
    // The Back key does what Indietro does.
    frames(40);
    ASSERT_TRUE(clickButton(engine, "AltreOpzioni"));
    seconds(1.05);
    frames(40);
    engine.keyPressed(Key::Back);
    frames(1);
    // Four clicks since the count was taken: to the second screen, Indietro, to the second screen
    // again, and the Back key.
    EXPECT_EQ(countEvents("play", "Bottoni(Clone)"), clic + 4);
    seconds(1.05);
    EXPECT_EQ(engine.activeScene(), "Opzioni");
    frames(40);
    ASSERT_TRUE(clickButton(engine, "Indietro"));
    seconds(1.05);
    EXPECT_EQ(engine.activeScene(), "Menu");
    EXPECT_EQ(countLive("MusicaMenu(Clone)"), 1);
    EXPECT_EQ(countEvents("play", "MusicaMenu(Clone)"), musica);
}

TEST_F(AltreOpzioniTest, EachSwitchTurnsItsOwnKeyAndShowsOnOrOffAtOnce) {
    const char* tutte[] = {chiavi::Suggerimento, chiavi::SoloVincibili, chiavi::Annulla,
                           chiavi::ToccaPerSpostare};
    for (const char* chiave : tutte) {
        SCOPED_TRACE(chiave);
        // Each round starts from an empty store, so a switch turned in an earlier round can't
        // colour this one. GDPR then has to be written before the walk.
        store = MemoryStore();
        store.write(chiavi::GDPR, 1);
        altre();
        const Interruttore& s = *behaviour<Interruttore>(chiave);
        EXPECT_EQ(binario(chiave), "interruttore") << "off on a fresh install";
        EXPECT_EQ(manopola(chiave), s.spento);
        EXPECT_LT(s.spento.x, s.acceso.x) << "on is to the right";

        const int clic = countEvents("play", "Bottoni(Clone)");
        ASSERT_TRUE(clickButton(engine, chiave));
        EXPECT_EQ(store.read(chiave), 1);
        EXPECT_EQ(countEvents("play", "Bottoni(Clone)"), clic + 1);
        EXPECT_EQ(binario(chiave), "interruttore_acceso") << "shown on at once";
        for (const char* altra : tutte) {
            // Comparing the pointers is enough, since both come from the same array.
            if (altra == chiave) continue;
            EXPECT_EQ(store.read(altra), 0) << altra << " is left alone";
        }
        // The picture changes with the click but the knob takes some frames to slide, so its place
        // is checked only after 60 of them, to within half a unit.
        frames(60);
        EXPECT_NEAR(manopola(chiave).x, s.acceso.x, 0.5f) << "the knob slid across";

        ASSERT_TRUE(clickButton(engine, chiave));
        EXPECT_EQ(store.read(chiave), 0);
        EXPECT_EQ(binario(chiave), "interruttore");
        frames(60);
        EXPECT_NEAR(manopola(chiave).x, s.spento.x, 0.5f);
    }
}

TEST_F(AltreOpzioniTest, ASwitchOnWhenTheScreenOpensIsShownOnFromTheFirstFrame) {
    store.write(chiavi::Annulla, 1);
    store.write(chiavi::SwitchS, 1);  // silent buttons: the switches turn all the same
    altre();
    EXPECT_EQ(binario(chiavi::Annulla), "interruttore_acceso");
    EXPECT_EQ(binario(chiavi::Suggerimento), "interruttore");
    // The walk has already run enough frames to hide a slide. Loading the scene again and checking
    // before any frame runs catches the knob where it was first put.
    engine.loadSceneNow("AltreOpzioni");
    EXPECT_EQ(manopola(chiavi::Annulla), behaviour<Interruttore>(chiavi::Annulla)->acceso)
        << "no slide at the start";
    frames(40);
    ASSERT_TRUE(clickButton(engine, chiavi::Annulla));
    EXPECT_EQ(store.read(chiavi::Annulla), 0);
    // Zero outright, not relative to a count: the sound was off before the first click of the
    // walk.
    EXPECT_EQ(countEvents("play", "Bottoni(Clone)"), 0);
}

TEST_F(AltreOpzioniTest, TheLanguageChangesThisScreenAtOnceAndEveryScreenBuiltAfter) {
    altre();
    EXPECT_TRUE(spuntata("SpuntaItaliano"));
    EXPECT_FALSE(spuntata("SpuntaInglese"));
    EXPECT_EQ(testo("Titolo"), "Altre opzioni");
    ASSERT_TRUE(clickButton(engine, "Inglese"));
    // Lingua is 0 for Italian, which an empty store also gives, and 1 for English.
    EXPECT_EQ(store.read(chiavi::Lingua), 1);
    EXPECT_FALSE(spuntata("SpuntaItaliano"));
    EXPECT_TRUE(spuntata("SpuntaInglese"));
    // Every text of this screen, at once.
    const std::vector<std::pair<const char*, const char*>> inglese = {
        {"Titolo", "More options"},     {"TitoloPartita", "Game"},
        {chiavi::Suggerimento, "Hint"}, {chiavi::SoloVincibili, "Winnable deals only"},
        {chiavi::Annulla, "Undo"},      {chiavi::ToccaPerSpostare, "Tap to move"},
        {"TitoloLingua", "Language"},   {"Italiano", "Italiano"},
        {"Inglese", "English"},         {"Indietro", "Back"},
    };
    for (const auto& [oggetto, atteso] : inglese) EXPECT_EQ(testo(oggetto), atteso) << oggetto;
    // And the screens after it.
    ASSERT_TRUE(clickButton(engine, "Indietro"));
    seconds(1.05);
    EXPECT_EQ(testo("Titolo"), "Options");
    EXPECT_EQ(testo("CambiaM"), "Music");
    EXPECT_EQ(testo("Indietro"), "Back");
    frames(40);
    ASSERT_TRUE(clickButton(engine, "Indietro"));
    seconds(1.05);
    // Only the texts change with the language. Objects keep their Italian names, so the same names
    // find the buttons in both.
    EXPECT_EQ(testo("Gioca"), "Play");
    EXPECT_EQ(testo("Esci"), "Quit");

    // Italian again, from the same screen.
    ASSERT_TRUE(clickButton(engine, "Opzioni"));
    seconds(1.05);
    frames(40);
    ASSERT_TRUE(clickButton(engine, "AltreOpzioni"));
    seconds(1.05);
    // This screen was built anew, so the tick shows the language was read from the store.
    EXPECT_TRUE(spuntata("SpuntaInglese"));
    frames(40);
    ASSERT_TRUE(clickButton(engine, "Italiano"));
    EXPECT_EQ(store.read(chiavi::Lingua), 0);
    EXPECT_EQ(testo("Titolo"), "Altre opzioni");
    EXPECT_EQ(testo("Indietro"), "Indietro");
}

TEST_F(AltreOpzioniTest, TheKeysWalkTheScreenAndTurnASwitchAsAFingerWould) {
    altre();
    const char* giu[] = {chiavi::Suggerimento,
                         chiavi::SoloVincibili,
                         chiavi::Annulla,
                         chiavi::ToccaPerSpostare,
                         "Italiano",
                         "Inglese",
                         "Indietro"};
    const Tastiera& tasti = *behaviour<Tastiera>("Tastiera");
    engine.keyPressed(Key::Down);  // the first key only shows the ring
    frames(1);
    for (const char* atteso : giu) {
        // The focus is read before each Down, so the first round checks where the ring appeared.
        // The pointer is read again through tasti every time, as it changes with each move.
        ASSERT_NE(tasti.fuoco, nullptr);
        EXPECT_EQ(tasti.fuoco->name(), atteso);
        engine.keyPressed(Key::Down);
        frames(1);
    }
    // The loop's seventh Down, pressed on Indietro, must leave the focus there. Counting from 0,
    // five Ups then lead from 6 to 1, SoloVincibili; had the Down wrapped to the top, five Ups
    // wrapping likewise would end on Annulla.
    for (int i = 0; i < 5; ++i) engine.keyPressed(Key::Up);
    frames(1);
    ASSERT_EQ(tasti.fuoco->name(), chiavi::SoloVincibili);
    engine.keyPressed(Key::Enter);
    frames(1);
    EXPECT_EQ(store.read(chiavi::SoloVincibili), 1);
    EXPECT_EQ(binario(chiavi::SoloVincibili), "interruttore_acceso");
}

TEST_F(AltreOpzioniTest, OnTheOptionsTheGearComesLastAndTheKeysReachIt) {
    opzioni();
    engine.keyPressed(Key::Tab);
    frames(1);
    const Tastiera& tasti = *behaviour<Tastiera>("Tastiera");
    ASSERT_EQ(tasti.fuoco->name(), "napoletane");
    // Going back from napoletane lands on the last button, so the order wraps round.
    engine.keyPressed(Key::BackTab);
    frames(1);
    EXPECT_EQ(tasti.fuoco->name(), "AltreOpzioni") << "last in reading order";
    engine.keyPressed(Key::Left);
    frames(1);
    EXPECT_EQ(tasti.fuoco->name(), "Indietro");
    // No frame runs between the two keys: Right must bring the focus back to the gear before Enter
    // presses it.
    engine.keyPressed(Key::Right);
    engine.keyPressed(Key::Enter);
    frames(1);
    seconds(1.05);
    EXPECT_EQ(engine.activeScene(), "AltreOpzioni");
}

// Before, the sound switches looked the same on and off: now their tracks say which.
TEST_F(AltreOpzioniTest, TheSoundSwitchesShowOnAndOff) {
    // The sound keys run the other way from the game's options: 1 is off and 0 is on. SwitchS
    // isn't written here, so it reads as 0 and its track shows on.
    store.write(chiavi::SwitchM, 1);
    opzioni();
    EXPECT_EQ(binario("CambiaM"), "interruttore") << "music off";
    EXPECT_EQ(binario("CambiaS"), "interruttore_acceso") << "effects on";
    ASSERT_TRUE(clickButton(engine, "CambiaM"));
    EXPECT_EQ(store.read(chiavi::SwitchM), 0);
    EXPECT_EQ(binario("CambiaM"), "interruttore_acceso");
    ASSERT_TRUE(clickButton(engine, "CambiaS"));
    EXPECT_EQ(store.read(chiavi::SwitchS), 1);
    EXPECT_EQ(binario("CambiaS"), "interruttore");
    // An odd value reads as off, as the knob's place does.
    store.write(chiavi::SwitchS, 7);
    // The value was written straight to the store, not by a click, so the scene is loaded again to
    // show it.
    engine.loadSceneNow("Opzioni");
    frames(1);
    EXPECT_EQ(binario("CambiaS"), "interruttore");
}

}  // namespace
}  // namespace mz::test::screens
