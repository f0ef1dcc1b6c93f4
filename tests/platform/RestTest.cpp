#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "EngineFixture.h"

namespace mz::test {
namespace {

// Slides its object along x toward `meta`, a share of the way each frame, and says it is still
// once nothing more could be seen of it: a behaviour whose onUpdate comes to rest.
class Scivola final : public BehaviourOf<Scivola> {
  public:
    static constexpr const char* kTypeName = "Scivola";
    float meta = 0;
    int aggiornamenti = 0;
    void onUpdate() override {
        ++aggiornamenti;
        const Vec3 p = object().position();
        object().setPosition(lerp(p, {meta, p.y, p.z}, 10 * ctx().deltaTime()));
    }
    bool still() const override {
        const Vec3 p = object().position();
        return nearlyThere(p, {meta, p.y, p.z});
    }
};

// An onUpdate that does not say when it rests: never taken to be still.
class Muto final : public BehaviourOf<Muto> {
  public:
    static constexpr const char* kTypeName = "Muto";
    void onUpdate() override {}
};

// No onUpdate at all: only sequences, which wake the engine when their waits end.
class Sveglia final : public BehaviourOf<Sveglia> {
  public:
    static constexpr const char* kTypeName = "Sveglia";
    static const SequenceTable<Sveglia>& sequences() {
        static const SequenceTable<Sveglia> t{{"Dopo", &Sveglia::Dopo}};
        return t;
    }
    double secondi = 1;
    std::vector<double> suonate;  // the game times at which its waits ended
    Sequence Dopo() {
        co_await wait(secondi);
        suonate.push_back(ctx().gameTime());
    }
};

// Asks for a rest from inside a frame, which no backend would.
class Dentro final : public BehaviourOf<Dentro> {
  public:
    static constexpr const char* kTypeName = "Dentro";
    bool rifiutato = false;
    void onStart() override {
        try {
            ctx().rest(1);
        } catch (const std::logic_error&) {
            rifiutato = true;
        }
    }
};

class Schermo final : public Renderer {
  public:
    bool pronto = true;
    int disegni = 0;
    void draw(Engine&) override { ++disegni; }
    bool settled() const override { return pronto; }
};

struct RestTest : EngineFixture {
    GameObject* oggetto = nullptr;
    RestTest() {
        engine.registerScene("S", [this](Engine& e) { oggetto = e.create("O"); });
        engine.loadSceneNow("S");
        frames(1);
    }
};

TEST_F(RestTest, AStillWorldIsAtRestAndEachThingThatCanChangeItIsNot) {
    EXPECT_TRUE(engine.atRest()) << "an empty scene";
    EXPECT_EQ(engine.restsUntil(), std::numeric_limits<double>::infinity());

    // Each case begins on a fresh scene one frame old.
    struct Caso {
        const char* cosa;
        std::function<void(RestTest&)> prepara;
        bool inQuiete;
    };
    const std::vector<Caso> casi{
        {"a behaviour without onUpdate",
         [](RestTest& t) {
             t.oggetto->add<Sveglia>();
             t.frames(1);
         },
         true},
        {"one that has not started yet", [](RestTest& t) { t.oggetto->add<Sveglia>(); }, false},
        {"an onUpdate that never says it is still",
         [](RestTest& t) {
             t.oggetto->add<Muto>();
             t.frames(1);
         },
         false},
        {"the same, disabled",
         [](RestTest& t) {
             t.oggetto->add<Muto>()->enabled = false;
             t.frames(1);
         },
         true},
        {"the same, on an inactive object",
         [](RestTest& t) {
             t.oggetto->add<Muto>();
             t.oggetto->setActive(false);
             t.frames(1);
         },
         true},
        {"a slide on its way",
         [](RestTest& t) {
             t.oggetto->add<Scivola>()->meta = 5;
             t.frames(1);
         },
         false},
        {"a slide that has arrived",
         [](RestTest& t) {
             t.oggetto->add<Scivola>()->meta = 5;
             t.frames(300);
         },
         true},
        {"queued input", [](RestTest& t) { t.engine.keyPressed(Key::Tab); }, false},
        {"the pointer held down",
         [](RestTest& t) {
             t.engine.pointerPressed({5, 5});
             t.frames(1);
         },
         false},
        {"the pointer let go",
         [](RestTest& t) {
             t.engine.pointerPressed({5, 5});
             t.frames(1);
             t.engine.pointerReleased({5, 5});
             t.frames(1);
         },
         true},
        {"particles in flight",
         [](RestTest& t) {
             auto* p = t.oggetto->add<ParticleEmitter>();
             p->lifetime = 0.5f;
             p->play();
             t.frames(1);
         },
         false},
        {"particles that have all gone",
         [](RestTest& t) {
             auto* p = t.oggetto->add<ParticleEmitter>();
             p->lifetime = 0.5f;
             p->play();
             t.frames(31);
         },
         true},
        {"a scene load asked for", [](RestTest& t) { t.engine.loadScene("S"); }, false},
    };
    for (const Caso& c : casi) {
        engine.loadSceneNow("S");
        frames(1);
        c.prepara(*this);
        EXPECT_EQ(engine.atRest(), c.inQuiete) << c.cosa;
    }
}

TEST_F(RestTest, ARendererThatOwesAFrameKeepsTheEngineAwake) {
    Schermo schermo;
    engine.setRenderer(&schermo);
    frames(1);
    EXPECT_TRUE(engine.atRest());
    schermo.pronto = false;
    EXPECT_FALSE(engine.atRest());
    engine.setRenderer(nullptr);
}

TEST_F(RestTest, ItWakesForTheEarliestWaitOfASequenceOnAnActiveObject) {
    auto* presto = oggetto->add<Sveglia>();
    presto->secondi = 2;
    GameObject* spento = engine.create("Spento");
    auto* dormiente = spento->add<Sveglia>();
    dormiente->secondi = 0.5;
    frames(1);
    const double t0 = engine.gameTime();
    presto->startSequence("Dopo");
    // A disabled behaviour's sequences go on, so they wake it too.
    presto->enabled = false;
    dormiente->startSequence("Dopo");
    spento->setActive(false);  // while inactive its sequences wait for nothing
    EXPECT_TRUE(engine.atRest());
    EXPECT_DOUBLE_EQ(engine.restsUntil(), t0 + 2);
    spento->setActive(true);
    EXPECT_DOUBLE_EQ(engine.restsUntil(), t0 + 0.5);
}

TEST_F(RestTest, RestLetsTimePassUpToTheNextWakeAndTheGamePlaysOnAsIfEveryFrameHadRun) {
    // The same alarm twice over a second of 60 frame slots: stepped in every slot, and by a loop
    // that, as a window's does, runs no frame while at rest until the slot whose frame would end
    // the wait, lets the time skipped pass with rest() and then runs that slot's frame.
    struct Partita {
        HeadlessHost host;
        HeadlessAudio audio;
        TinyStore store;
        Engine engine{host, audio, store};
        Sveglia* s = nullptr;
        Partita() {
            engine.registerScene("S", [this](Engine& e) { s = e.create("O")->add<Sveglia>(); });
            engine.loadSceneNow("S");
            engine.step(1.0f / 60);
            s->secondi = 0.75;
            s->startSequence("Dopo");
        }
    };
    constexpr float dt = 1.0f / 60;
    Partita ogni, riposa;
    double saltato = 0;
    int passi = 0;
    for (int slot = 0; slot < 60; ++slot) {
        ogni.engine.step(dt);
        Engine& e = riposa.engine;
        if (e.atRest() && e.gameTime() + saltato + dt + 1e-6 < e.restsUntil()) {
            saltato += dt;
            continue;
        }
        e.rest(saltato);
        saltato = 0;
        e.step(dt);
        ++passi;
    }
    riposa.engine.rest(saltato);
    ASSERT_EQ(ogni.s->suonate.size(), 1u);
    ASSERT_EQ(riposa.s->suonate.size(), 1u);
    EXPECT_NEAR(riposa.s->suonate[0], ogni.s->suonate[0], 1e-9);
    EXPECT_NEAR(riposa.engine.gameTime(), ogni.engine.gameTime(), 1e-9);
    EXPECT_EQ(passi, 1) << "only the frame that ends the wait runs";

    // Asked for more than the wait, it stops at the wake-up: the frame after finds it due.
    Engine& e = riposa.engine;
    riposa.s->secondi = 1;
    riposa.s->startSequence("Dopo");
    const double sveglia = e.restsUntil();
    e.rest(3600);
    EXPECT_DOUBLE_EQ(e.gameTime(), sveglia);
    e.step(dt);
    EXPECT_EQ(riposa.s->suonate.size(), 2u);
}

TEST_F(RestTest, RestIsRefusedWhileAFrameCouldChangeSomethingOrFromInsideAFrame) {
    auto* scivola = oggetto->add<Scivola>();
    scivola->meta = 3;
    frames(1);
    const double t = engine.gameTime();
    EXPECT_THROW(engine.rest(1), std::logic_error);
    EXPECT_EQ(engine.gameTime(), t);

    // Arrived; input queued since counts as come after the rest, which goes ahead.
    frames(200);
    ASSERT_TRUE(engine.atRest());
    const int aggiornamenti = scivola->aggiornamenti;
    engine.keyPressed(Key::Tab);
    EXPECT_FALSE(engine.atRest());
    EXPECT_TRUE(engine.mayRest()) << "what a backend asks after a wait that input ended";
    const double prima = engine.gameTime();
    engine.rest(1);
    EXPECT_DOUBLE_EQ(engine.gameTime(), prima + 1);
    EXPECT_EQ(scivola->aggiornamenti, aggiornamenti) << "a rest runs no behaviour";

    auto* dentro = oggetto->add<Dentro>();
    frames(1);
    EXPECT_TRUE(dentro->rifiutato);
}

TEST_F(RestTest, SoundsGoOnThroughARest) {
    engine.audioLibrary().add(AudioClip{"bip", std::vector<std::int16_t>(44100 * 2), nullptr, 0});
    auto* suono = oggetto->add<AudioSource>("bip");
    suono->play();
    frames(1);
    ASSERT_TRUE(suono->isPlaying());
    engine.rest(0.5);
    EXPECT_TRUE(suono->isPlaying());
    engine.rest(0.6);
    EXPECT_FALSE(suono->isPlaying()) << "a clip of a second has ended a second later";
}

}  // namespace
}  // namespace mz::test
