/*
 * Checks the notice that appears when the audio device reports itself silent. The fixture holds
 * host, audio and store, and a test sets their flags and the stored language first, then calls
 * avvia() to build an engine on them and load the menu, and moves game time on with secondi(). The
 * cases follow the notice through its wording, its life across scene loads, its absence with a
 * working device and its place beside the save notice.
 */
#include "screens/AvvisoAudio.h"

#include <gtest/gtest.h>

#include <string>

#include "content/Contenuto.h"
#include "content/SuoniMuti.h"
#include "platform/Engine.h"
#include "platform/MemoryStore.h"
#include "platform/headless/HeadlessHost.h"
#include "screens/AvvisoSalvataggio.h"
#include "screens/Guasti.h"
#include "settings/Chiavi.h"

namespace mz::test::screens {
namespace {

struct AvvisoAudioTest : ::testing::Test {
    HeadlessHost host;
    AudioMuto audio;
    StoreGuasto store;
    std::unique_ptr<Engine> engine;

    AvvisoAudioTest() {
        // StoreGuasto starts out failing; it is mended here so that the save notice shows only in
        // the test that asks for it.
        store.guasto = false;
        store.valori.write(chiavi::GDPR, 1);
    }

    void avvia() {
        // A new engine stands for a new run, which is why the language loop can expect the notice
        // a second time although it shows once per run.
        engine = std::make_unique<Engine>(host, audio, store);
        registraContenuto(*engine, suoniMuti());
        engine->loadSceneNow("Menu");
    }
    void secondi(double s) {
        const double fine = engine->gameTime() + s;
        while (engine->gameTime() + 1e-9 < fine) engine->step(1.0f / 60);
    }
    GameObject* avviso() const { return engine->find(AvvisoAudio::kDidascalia); }
    std::string testo() const {
        const GameObject* a = avviso();
        return a && a->childCount() ? a->child(0)->get<UiText>()->text : std::string();
    }
};

TEST_F(AvvisoAudioTest, WithNoSoundDeviceItSaysSoOnceInThePlayersLanguage) {
    for (const bool inglese : {false, true}) {
        SCOPED_TRACE(inglese ? "English" : "Italian");
        store.valori.write(chiavi::Lingua, inglese ? 1 : 0);
        avvia();
        secondi(1.0 / 60);
        ASSERT_NE(avviso(), nullptr);
        EXPECT_EQ(testo(), inglese ? "No sound device: the game plays without sound"
                                   : "Nessun dispositivo audio: il gioco resta senza suoni");
        EXPECT_FALSE(avviso()->get<UiImage>()->catchesPointer) << "presses reach what is under it";
        // Over the next scene too, then gone for the rest of the run.
        engine->loadScene("Opzioni");
        secondi(2.0 / 60);
        EXPECT_NE(avviso(), nullptr);
        // By now about 4.05 s have passed since the start, so the notice must have ended.
        secondi(4);
        EXPECT_EQ(avviso(), nullptr);
        engine->loadScene("Menu");
        secondi(1);
        EXPECT_EQ(avviso(), nullptr);
    }
}

TEST_F(AvvisoAudioTest, ADeviceThatOpenedSaysNothing) {
    audio.muto = false;
    avvia();
    secondi(2);
    EXPECT_EQ(avviso(), nullptr);
}

TEST_F(AvvisoAudioTest, WithTheSaveNoticeBothShowWithoutCoveringEachOther) {
    store.guasto = true;
    avvia();
    secondi(1.0 / 60);
    GameObject* audioNotice = avviso();
    GameObject* salvataggio = engine->find(AvvisoSalvataggio::kDidascalia);
    ASSERT_NE(audioNotice, nullptr);
    ASSERT_NE(salvataggio, nullptr);
    const float ya = audioNotice->position().y, ys = salvataggio->position().y;
    const float ha = audioNotice->get<UiImage>()->size.y, hs = salvataggio->get<UiImage>()->size.y;
    // Positions are centres, so half a height gives the facing edges; touching edges are allowed.
    EXPECT_GE(ya - ha / 2, ys + hs / 2) << "the sound notice lies above the save notice";
}

}  // namespace
}  // namespace mz::test::screens
