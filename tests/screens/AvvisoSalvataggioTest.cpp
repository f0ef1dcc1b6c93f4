#include "screens/AvvisoSalvataggio.h"

#include <gtest/gtest.h>

#include <string>

#include "content/Contenuto.h"
#include "platform/Engine.h"
#include "platform/MemoryStore.h"
#include "platform/headless/HeadlessHost.h"

namespace mz::test::screens {
namespace {

// A store whose saving breaks and mends when the test says so.
class StoreGuastabile final : public KeyValueStore {
  public:
    std::int32_t read(const std::string& k) override { return valori.read(k); }
    void write(const std::string& k, std::int32_t v) override { valori.write(k, v); }
    std::int32_t increment(const std::string& k) override { return valori.increment(k); }
    bool savingFailed() const override { return guasto; }

    MemoryStore valori{{{"GDPR", 1}}};
    bool guasto = false;
};

struct AvvisoSalvataggioTest : ::testing::Test {
    HeadlessHost host;
    HeadlessAudio audio;
    StoreGuastabile store;
    Engine engine{host, audio, store};

    AvvisoSalvataggioTest() {
        registraContenuto(engine);
        engine.loadSceneNow("Menu");
    }
    void secondi(double s) {
        const double fine = engine.gameTime() + s;
        while (engine.gameTime() + 1e-9 < fine) engine.step(1.0f / 60);
    }
    GameObject* avviso() const { return engine.find(AvvisoSalvataggio::kDidascalia); }
    // Drawn over everything else: user-interface elements are drawn in hierarchy order.
    bool inCima() const {
        const GameObject* a = avviso();
        return a && engine.roots().back().get() == a;
    }
    std::string testo() const {
        const GameObject* a = avviso();
        if (!a || a->childCount() == 0) return {};
        const auto* t = a->child(0)->get<UiText>();
        return t ? t->text : std::string();
    }
};

TEST_F(AvvisoSalvataggioTest, ShowsOnceOverEveryScreenForAFewSeconds) {
    secondi(2);
    EXPECT_EQ(avviso(), nullptr) << "nothing to say while saving works";

    store.guasto = true;
    secondi(1.0 / 60);
    ASSERT_NE(avviso(), nullptr);
    EXPECT_EQ(testo(), AvvisoSalvataggio::kTesto);
    EXPECT_TRUE(inCima());
    EXPECT_FALSE(avviso()->get<UiImage>()->catchesPointer) << "presses reach what is under it";

    // A scene load takes the caption with it; the new scene gets it back, on top of its own.
    secondi(1);
    engine.loadScene("Opzioni");
    secondi(2.0 / 60);
    ASSERT_EQ(engine.activeScene(), "Opzioni");
    EXPECT_TRUE(inCima());
    EXPECT_EQ(testo(), AvvisoSalvataggio::kTesto);

    secondi(2.5);
    EXPECT_TRUE(avviso() != nullptr) << "still within its few seconds";
    secondi(0.6);
    EXPECT_EQ(avviso(), nullptr) << "gone after four seconds";

    // Once a run: still failing, failing again, or on another screen, it does not come back.
    secondi(5);
    store.guasto = false;
    secondi(1);
    store.guasto = true;
    engine.loadScene("Menu");
    secondi(3);
    EXPECT_EQ(avviso(), nullptr);
}

}  // namespace
}  // namespace mz::test::screens
