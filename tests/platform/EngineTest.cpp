#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "EngineFixture.h"

namespace mz::test {
namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// ---------------------------------------------------------------- objects and lookups

struct ObjectsTest : EngineFixture {};

TEST_F(ObjectsTest, LookupFindsOnlyLiveActiveObjectsByExactName) {
    GameObject* pile = engine.create("Mazzetto1");
    GameObject* card = engine.create("7C(Clone)", pile);
    EXPECT_EQ(engine.find("Mazzetto1"), pile);
    EXPECT_EQ(engine.find("7C(Clone)"), card);
    EXPECT_EQ(engine.find("Mazzetto"), nullptr);   // exact names only
    EXPECT_EQ(engine.find("mazzetto1"), nullptr);  // case matters

    pile->setActive(false);
    EXPECT_EQ(engine.find("Mazzetto1"), nullptr);
    EXPECT_EQ(engine.find("7C(Clone)"), nullptr);  // inactive through its parent
    EXPECT_FALSE(card->activeInHierarchy());
    EXPECT_TRUE(card->activeSelf());
    pile->setActive(true);
    EXPECT_EQ(engine.find("7C(Clone)"), card);

    // A second object of the same name, found once the first is gone.
    GameObject* other = engine.create("7C(Clone)");
    engine.destroy(card);
    EXPECT_EQ(engine.find("7C(Clone)"), other);  // destroyed means not found, at once
}

TEST_F(ObjectsTest, DestructionTakesEffectAtTheEndOfTheFrameWithTheChildren) {
    std::vector<std::string> log;
    GameObject* pile = engine.create("P");
    GameObject* a = engine.create("A", pile);
    a->add<Recorder>()->log = &log;
    engine.create("B", pile);
    GameObject* shadow = engine.create("Ombra", a);
    (void)shadow;

    engine.destroy(a);
    EXPECT_EQ(pile->childCount(), 2);  // still there until the frame ends
    EXPECT_TRUE(a->destroyed());
    EXPECT_EQ(engine.find("Ombra"), nullptr);
    frames(1);
    ASSERT_EQ(pile->childCount(), 1);
    EXPECT_EQ(pile->child(0)->name(), "B");
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:destroy@1"), 1);
}

TEST_F(ObjectsTest, ReparentingKeepsTheWorldPosition) {
    GameObject* pile = engine.create("P");
    pile->setPosition({-2.05f, 1, 0});
    pile->setLocalScale({2, 2, 1});
    GameObject* card = engine.create("C");
    card->setPosition({0.68f, 1, -0.5f});

    card->setParent(pile);
    EXPECT_EQ(card->parent(), pile);
    EXPECT_EQ(pile->lastChild(), card);
    expectNear(card->position(), {0.68f, 1, -0.5f});
    expectNear(card->lossyScale(), {1, 1, 1});

    // Moving the parent carries the child.
    pile->setPosition({0, 1, 0});
    expectNear(card->position(), {2.73f, 1, -0.5f});

    card->setParent(nullptr);
    expectNear(card->position(), {2.73f, 1, -0.5f});
    EXPECT_EQ(pile->childCount(), 0);
    EXPECT_EQ(engine.roots().back().get(), card);
}

TEST_F(ObjectsTest, ACopyOfATemplateIsADeepCopyNamedWithClone) {
    auto t = std::make_unique<GameObject>("7C");
    t->add<Sprite>(Picture{"carta_7C"});
    t->add<BoxCollider>(Vec2{2, 3});
    t->addChild("Ombra")->add<Sprite>(Picture{"ombra_carta"})->layer = "Ombra";
    const GameObject* raw = t.get();
    engine.registerTemplate(std::move(t));
    const GameObject* tmpl = engine.findTemplate("7C");
    ASSERT_EQ(tmpl, raw);
    EXPECT_EQ(engine.find("7C"), nullptr);  // templates are not in the world

    GameObject* a = engine.instantiate(*tmpl, {1, 2, 3}, quatFromEuler({0, 270, 0}));
    GameObject* b = engine.instantiate(*tmpl, {0, 0, 0}, Quat{1, 0, 0, 0});
    EXPECT_EQ(a->name(), "7C(Clone)");
    EXPECT_EQ(b->name(), "7C(Clone)");
    expectNear(a->position(), {1, 2, 3});
    EXPECT_NEAR(a->eulerAngles().y, 270, 1e-3);
    ASSERT_NE(a->get<Sprite>(), nullptr);
    EXPECT_NE(a->get<Sprite>(), tmpl->get<Sprite>());
    a->get<Sprite>()->picture.name = "changed";
    EXPECT_EQ(tmpl->get<Sprite>()->picture.name, "carta_7C");
    EXPECT_EQ(b->get<Sprite>()->picture.name, "carta_7C");
    ASSERT_EQ(a->childCount(), 1);
    EXPECT_EQ(a->child(0)->name(), "Ombra");  // only the copy's root is renamed
    EXPECT_EQ(a->child(0)->get<Sprite>()->layer, "Ombra");
    EXPECT_TRUE(a->child(0)->alive());
    EXPECT_FALSE(tmpl->child(0)->alive());
}

TEST_F(ObjectsTest, ALiveObjectCanBeCopiedToo) {
    GameObject* live = engine.create("Retro");
    engine.create("Ombra", live)->add<Sprite>()->layer = "Ombra";
    GameObject* copy = engine.instantiate(*live);
    EXPECT_EQ(copy->name(), "Retro(Clone)");
    ASSERT_EQ(copy->childCount(), 1);
    EXPECT_EQ(copy->child(0)->parent(), copy);
    EXPECT_EQ(engine.find("Ombra"), live->child(0));  // hierarchy order: the original first
}

// ---------------------------------------------------------------- transforms

struct EulerCase {
    Vec3 in;
    Vec3 out;
};

class EulerTest : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerTest, AnglesReadBackInZeroTo360) {
    const auto& c = GetParam();
    const Vec3 e = eulerFromQuat(quatFromEuler(c.in));
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(e[i], 0.0f);
        EXPECT_LT(e[i], 360.0f);
    }
    expectNear(e, c.out, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, EulerTest,
                         ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}},
                                           EulerCase{{0, 78, 0}, {0, 78, 0}},
                                           EulerCase{{0, 101, 0}, {0, 101, 0}},  // past edge-on
                                           EulerCase{{0, -90, 0}, {0, 270, 0}},
                                           EulerCase{{0, 0, -5}, {0, 0, 355}},
                                           EulerCase{{10, 20, 30}, {10, 20, 30}},
                                           EulerCase{{-10, 200, 370}, {350, 200, 10}},
                                           EulerCase{{0, 360, 0}, {0, 0, 0}}));

TEST(Transform, EulerOrderIsZThenXThenY) {
    // Turning a point on the x axis: z first takes it to y, x then takes y to z.
    const Quat q = quatFromEuler({90, 0, 90});
    const Vec3 p = q * Vec3{1, 0, 0};
    expectNear(p, {0, 0, 1});
}

TEST_F(ObjectsTest, RotateAndTranslateUseTheObjectsOwnAxes) {
    GameObject* o = engine.create("O");
    o->rotate({0, 90, 0});  // own x now points along world -z
    o->translate({1, 0, 0});
    expectNear(o->position(), {0, 0, -1});
    o->rotate({0, 90, 0});
    EXPECT_NEAR(o->eulerAngles().y, 180, 1e-3);
    // A card turned face-down (y negative) turns back by positive steps about its own y.
    GameObject* c = engine.create("C");
    c->setEulerAngles({0, -90, 0});
    EXPECT_LT(c->rotation().y, 0);
    EXPECT_NEAR(c->eulerAngles().y, 270, 1e-3);
    c->rotate({0, 45, 0});
    EXPECT_LT(c->rotation().y, 0);
    EXPECT_NEAR(c->eulerAngles().y, 315, 1e-3);
}

TEST(Maths, LerpClampsAndMoveTowardsLandsExactly) {
    expectNear(lerp(Vec3{0, 0, 0}, Vec3{10, 0, 0}, 0.25f), {2.5f, 0, 0});
    expectNear(lerp(Vec3{0, 0, 0}, Vec3{10, 0, 0}, 3.0f), {10, 0, 0});
    const Vec3 target{-4, 1, -1};
    EXPECT_EQ(moveTowards({-3.95f, 1, -1}, target, 0.1f), target);
    expectNear(moveTowards({0, 1, -1}, target, 1.0f), {-1, 1, -1});
}

// ---------------------------------------------------------------- lifecycle and frame order

struct LifecycleTest : EngineFixture {
    std::vector<std::string> log;
};

// Does one thing from one of its hooks: calls into the engine from places no backend would.
class InHook final : public BehaviourOf<InHook> {
  public:
    static constexpr const char* kTypeName = "InHook";
    static const SequenceTable<InHook>& sequences() {
        static const SequenceTable<InHook> t{{"Poi", &InHook::Poi}, {"Subito", &InHook::Subito}};
        return t;
    }
    std::string when;  // create, start, update, press, destroy or sequence
    std::function<void(InHook&)> act;

    void onCreate() override { run("create"); }
    void onStart() override {
        run("start");
        if (when == "sequence") startSequence("Poi");
    }
    void onUpdate() override { run("update"); }
    void onPress() override { run("press"); }
    void onDestroy() override { run("destroy"); }
    Sequence Poi() {
        co_await wait(0);
        run("sequence");
    }
    Sequence Subito() {
        run("sequence");
        co_await wait(0);
    }

  private:
    void run(const char* hook) {
        if (when == hook && act) act(*this);
    }
};

TEST_F(LifecycleTest, LoadingAtOnceOrSteppingFromInsideAFrameOrALoadIsRefused) {
    engine.registerScene("Altra", [](Engine&) {});
    const std::vector<std::function<void(InHook&)>> misuses{
        [](InHook& h) { h.ctx().loadSceneNow("Altra"); },
        [](InHook& h) { h.ctx().step(0.1f); },
    };
    for (const char* when : {"create", "start", "update", "press", "destroy", "sequence"}) {
        for (size_t m = 0; m < misuses.size(); ++m) {
            SCOPED_TRACE(std::string(when) + (m == 0 ? ", loadSceneNow" : ", step"));
            engine.registerScene("S", [&](Engine& e) {
                GameObject* o = e.create("Intrusa");
                o->add<BoxCollider>(Vec2{1, 1});
                auto* h = o->add<InHook>();
                h->when = when;
                h->act = misuses[m];
            });
            engine.registerScene("Vuota", [](Engine&) {});
            const std::string hook = when;
            if (hook == "create" || hook == "start") {
                // A scene's objects are created and started inside its load.
                EXPECT_THROW(engine.loadSceneNow("S"), std::logic_error);
                engine.loadSceneNow("Vuota");
                continue;
            }
            engine.loadSceneNow("S");
            const Vec3 at = engine.camera().worldToScreen({0, 0, 0});
            if (hook == "press") engine.pointerPressed({at.x, at.y});
            if (hook == "destroy") engine.destroy(engine.find("Intrusa"));
            EXPECT_THROW(frames(1), std::logic_error);
            // Nothing was torn down under the running hook.
            EXPECT_EQ(engine.activeScene(), "S");
            if (hook != "destroy") {
                EXPECT_NE(engine.find("Intrusa"), nullptr);
            }
            engine.loadSceneNow("Vuota");
            if (hook == "press") {
                engine.pointerReleased({at.x, at.y});
                frames(1);
            }
        }
    }
    // A scene's builder runs inside the load too.
    engine.registerScene("Annidata", [](Engine& e) { e.loadSceneNow("Altra"); });
    EXPECT_THROW(engine.loadSceneNow("Annidata"), std::logic_error);
    // Behaviour code runs outside a frame too: a copy made by a tool is created at once, and a
    // sequence started by one runs at once to its first wait.
    for (size_t m = 0; m < misuses.size(); ++m) {
        SCOPED_TRACE(m == 0 ? "loadSceneNow" : "step");
        engine.loadSceneNow("Altra");
        auto t = std::make_unique<GameObject>("Copia");
        auto* h = t->add<InHook>();
        h->when = "create";
        h->act = misuses[m];
        const GameObject* tmpl = engine.registerTemplate(std::move(t));
        EXPECT_THROW(engine.instantiate(*tmpl), std::logic_error);
        auto* live = engine.create("Viva")->add<InHook>();
        live->when = "sequence";
        live->act = misuses[m];
        EXPECT_THROW(live->startSequence("Subito"), std::logic_error);
        EXPECT_EQ(engine.find("Viva"), &live->object());
    }

    // Outside a frame, after all that, both work again.
    engine.loadSceneNow("Altra");
    frames(1);
    EXPECT_EQ(engine.activeScene(), "Altra");
}

TEST_F(LifecycleTest, ChainsOfStartsOrLoadsThatNeverEndAreStoppedLoudly) {
    // Each start makes one more object like itself: a short chain starts within the frame...
    int copies = 0;
    engine.registerScene("S", [&](Engine& e) {
        auto* h = e.create("Catena")->add<InHook>();
        h->when = "start";
        h->act = [&copies](InHook& self) {
            if (copies < 8) {
                ++copies;
                self.ctx().instantiate(self.object());
            }
        };
    });
    engine.loadSceneNow("S");
    EXPECT_EQ(copies, 8);
    frames(1);
    EXPECT_EQ(copies, 8);

    // ...an endless one is an error, not a silent stop that leaves behaviours unstarted.
    engine.registerScene("Infinita", [](Engine& e) {
        auto* h = e.create("Catena")->add<InHook>();
        h->when = "start";
        h->act = [](InHook& self) { self.ctx().instantiate(self.object()); };
    });
    EXPECT_THROW(engine.loadSceneNow("Infinita"), std::runtime_error);

    // Loads asking for loads without end, likewise.
    engine.registerScene("Eco", [](Engine& e) { e.loadScene("Eco"); });
    EXPECT_THROW(engine.loadSceneNow("Eco"), std::runtime_error);
}

TEST_F(LifecycleTest, ASceneIsBuiltThenEveryCreateThenEveryStart) {
    engine.registerScene("S", [this](Engine& e) {
        e.create("A")->add<Recorder>()->log = &log;
        auto* b = e.create("B")->add<Recorder>();
        b->log = &log;
        b->enabled = false;  // created, but not started until enabled
        e.create("C")->add<Recorder>()->log = &log;
    });
    engine.loadSceneNow("S");
    EXPECT_EQ(log, (std::vector<std::string>{"A:create@0", "B:create@0", "C:create@0", "A:start@0",
                                             "C:start@0"}));
    log.clear();
    engine.find("B")->get<Recorder>()->enabled = true;
    frames(1);
    EXPECT_EQ(log,
              (std::vector<std::string>{"B:start@1", "A:update@1", "B:update@1", "C:update@1"}));
}

TEST_F(LifecycleTest, AnInactiveObjectIsCreatedWhenFirstActivated) {
    engine.registerScene("S", [this](Engine& e) {
        GameObject* banner = e.create("Banner");
        banner->add<Recorder>()->log = &log;
        banner->setActive(false);
    });
    engine.loadSceneNow("S");
    frames(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(engine.find("Banner"), nullptr);
    for (auto& r : engine.roots()) r->setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"Banner:create@2"}));
    frames(1);
    EXPECT_EQ(log,
              (std::vector<std::string>{"Banner:create@2", "Banner:start@3", "Banner:update@3"}));
}

TEST_F(LifecycleTest, ALoadAskedDuringCreationHappensAtOnce) {
    engine.registerScene("Consenso", [this](Engine& e) {
        e.create("G")->add<Recorder>()->log = &log;
        e.loadScene("Menu");  // as if a behaviour's onCreate asked for it
    });
    engine.registerScene("Menu", [this](Engine& e) { e.create("M")->add<Recorder>()->log = &log; });
    engine.loadSceneNow("Consenso");
    EXPECT_EQ(engine.activeScene(), "Menu");
    EXPECT_EQ(engine.find("G"), nullptr);
    EXPECT_EQ(log,
              (std::vector<std::string>{"G:create@0", "G:destroy@0", "M:create@0", "M:start@0"}));
}

TEST_F(LifecycleTest, ACopyMadeDuringPlayIsCreatedAtOnceAndStartsNextFrame) {
    engine.registerScene("S", [](Engine&) {});
    engine.loadSceneNow("S");
    auto t = std::make_unique<GameObject>("Sparisci");
    t->add<Recorder>();
    const GameObject* tmpl = engine.registerTemplate(std::move(t));
    GameObject* c = engine.instantiate(*tmpl);
    c->get<Recorder>()->log = &log;  // set after creation: the create note went nowhere
    frames(1);
    EXPECT_EQ(log,
              (std::vector<std::string>{"Sparisci(Clone):start@1", "Sparisci(Clone):update@1"}));
}

// ---------------------------------------------------------------- pointer

struct PointerTest : EngineFixture {
    std::vector<std::string> log;
    PointerTest() {
        engine.setSortingLayers({"Ombra", "Default", "Effetto"});
        engine.registerScene("S", [](Engine&) {});
        engine.loadSceneNow("S");
    }
    GameObject* card(const std::string& name, Vec3 at, const std::string& layer, int order) {
        GameObject* o = engine.create(name);
        o->setPosition(at);
        auto* s = o->add<Sprite>();
        s->layer = layer;
        s->order = order;
        o->add<BoxCollider>(Vec2{1, 1});
        o->add<Recorder>()->log = &log;
        return o;
    }
    Vec2 screen(Vec3 world) const {
        const Vec3 s = engine.camera().worldToScreen(world);
        return {s.x, s.y};
    }
};

TEST_F(PointerTest, APressGoesToTheTopmostEnabledCollider) {
    card("Low", {0, 0, 0}, "Default", 5);
    GameObject* high = card("High", {0.2f, 0, 0}, "Default", 6);
    card("Shadow", {0, 0, 0}, "Ombra", 99);
    card("Far", {3, 0, 0}, "Effetto", 1);
    frames(1);
    log.clear();
    EXPECT_EQ(engine.colliderAt(screen({0.1f, 0, 0})), high);
    high->get<BoxCollider>()->enabled = false;
    EXPECT_EQ(engine.colliderAt(screen({0.1f, 0, 0}))->name(), "Low");
    high->get<BoxCollider>()->enabled = true;
    high->get<Sprite>()->layer = "Ombra";  // a lower layer loses whatever its order
    high->get<Sprite>()->order = 1000;
    EXPECT_EQ(engine.colliderAt(screen({0.1f, 0, 0}))->name(), "Low");
    engine.find("Low")->get<BoxCollider>()->enabled = false;
    EXPECT_EQ(engine.colliderAt(screen({0.1f, 0, 0})), high);  // Ombra: 1000 above 99
    EXPECT_EQ(engine.colliderAt(screen({1.6f, 0, 0})), nullptr);
}

// A box turned about its upright axis narrows on the screen as it is drawn; turned edge-on it
// covers nothing, however high its sorting order, so a press falls through to what is seen.
TEST_F(PointerTest, APressReachesABoxOnlyWhereTheCameraSeesIt) {
    struct Caso {
        float gradi;  // turn about y
        float x;      // where the press lands on the table plane
        bool presa;
    };
    // The box is 1 wide: turned 60 or 120 degrees it shows about 0.25 each side of its centre.
    const Caso casi[] = {
        {0, 0.45f, true},   {60, 0.1f, true}, {60, 0.4f, false},  {90, 0, false},    {90, 2, false},
        {90, -3.6f, false}, {270, 0, false},  {-90, 1.2f, false}, {120, 0.2f, true},
    };
    GameObject* sotto = card("Sotto", {0, 0, 0}, "Default", 1);
    sotto->get<BoxCollider>()->enabled = false;
    GameObject* girata = card("Girata", {0, 0, -0.5f}, "Default", 9);
    frames(1);
    for (const Caso& c : casi) {
        girata->setEulerAngles({0, c.gradi, 0});
        EXPECT_EQ(engine.colliderAt(screen({c.x, 0, 0})) == girata, c.presa)
            << c.gradi << " degrees, at x " << c.x;
    }
    // Edge-on, it hides nothing from the box beneath it.
    sotto->get<BoxCollider>()->enabled = true;
    girata->setEulerAngles({0, 90, 0});
    EXPECT_EQ(engine.colliderAt(screen({0.2f, 0, 0})), sotto);
    // Shrunk to nothing, it covers nothing either.
    girata->setEulerAngles({0, 0, 0});
    girata->setLocalScale({0, 1, 1});
    EXPECT_EQ(engine.colliderAt(screen({0.2f, 0, 0})), sotto);
}

TEST_F(PointerTest, DragStepsFollowThePressAndTheReleaseReachesThePressedObjectAnywhere) {
    card("A", {0, 0, 0}, "Default", 1);
    card("B", {2, 0, 0}, "Default", 1);
    frames(1);
    log.clear();
    engine.pointerPressed(screen({0, 0, 0}));
    frames(1);  // frame 2: the press, no drag yet
    engine.pointerMoved(screen({1, 0, 0}));
    frames(2);                                  // frames 3 and 4: one drag each
    engine.pointerReleased(screen({2, 0, 0}));  // over B
    frames(1);                                  // frame 5
    std::vector<std::string> pointerHooks;
    for (const auto& l : log)
        if (l.find("update") == std::string::npos) pointerHooks.push_back(l);
    EXPECT_EQ(pointerHooks,
              (std::vector<std::string>{"A:press@2", "A:drag@3", "A:drag@4", "A:release@5"}));
}

TEST_F(PointerTest, UserInterfaceTakesThePressBeforeTheWorld) {
    card("A", {0, 0, 0}, "Default", 1);
    int clicks = 0;
    GameObject* button = engine.create("Riprova");
    const Vec2 at = screen({0, 0, 0});
    button->setPosition({at.x, at.y, 0});
    button->add<UiButton>([&] { ++clicks; }, Vec2{80, 80});
    frames(1);
    log.clear();
    engine.pointerPressed(at);
    engine.pointerReleased(at);
    frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.empty() || log.front().find("press") == std::string::npos);

    // A release away from the button is no click.
    engine.pointerPressed(at);
    engine.pointerReleased(at + Vec2{200, 0});
    frames(1);
    EXPECT_EQ(clicks, 1);

    // A cover that catches the pointer stops both.
    GameObject* cover = engine.create("Copertura");
    cover->setPosition({270, 480, 0});
    cover->add<UiImage>(Picture{"copertura"}, Vec2{540, 960});
    engine.pointerPressed(at);
    engine.pointerReleased(at);
    frames(1);
    EXPECT_EQ(clicks, 1);
    for (const auto& l : log) EXPECT_EQ(l.find("press"), std::string::npos) << l;
}

TEST_F(PointerTest, ADestroyedPressedObjectOrButtonGetsNoMoreHooks) {
    GameObject* a = card("A", {0, 0, 0}, "Default", 1);
    frames(1);
    engine.pointerPressed(screen({0, 0, 0}));
    frames(1);
    EXPECT_EQ(engine.pressedObject(), a);
    engine.destroy(a);
    frames(1);
    // The engine must forget it as it frees it: anything else reads freed memory later.
    EXPECT_EQ(engine.pressedObject(), nullptr);
    log.clear();
    engine.pointerReleased(screen({0, 0, 0}));
    frames(1);
    EXPECT_TRUE(log.empty());

    int clicks = 0;
    GameObject* button = engine.create("Menu");
    button->setPosition({100, 100, 0});
    button->add<UiButton>([&] { ++clicks; }, Vec2{80, 80});
    engine.pointerPressed({100, 100});
    frames(1);
    EXPECT_EQ(engine.pressedObject(), button);
    engine.destroy(button);
    frames(1);
    EXPECT_EQ(engine.pressedObject(), nullptr);
    engine.pointerReleased({100, 100});
    frames(1);
    EXPECT_EQ(clicks, 0);
}

// ---------------------------------------------------------------- services

TEST(Random, UniformInRangeAndReproducible) {
    Random a(7), b(7);
    std::vector<int> seen(40, 0);
    for (int i = 0; i < 40000; ++i) {
        const int k = a.below(40);
        ASSERT_EQ(k, b.below(40));
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 40);
        ++seen[static_cast<size_t>(k)];
    }
    for (int c : seen) EXPECT_NEAR(c, 1000, 200);
    EXPECT_EQ(a.below(1), 0);
    EXPECT_EQ(a.below(0), 0);
}

TEST(CameraMapping, ScreenToWorldAtTenUnitsHitsTheTablePlane) {
    Camera cam;
    for (Vec3 w : {Vec3{0, 0, 0}, Vec3{-2.05f, 1, 0}, Vec3{2.5f, -4, 0}}) {
        const Vec3 s = cam.worldToScreen(w);
        EXPECT_NEAR(s.z, 10, 1e-5);
        expectNear(cam.screenToWorld(s), w);
    }
    // The centre of the screen looks at the camera's axis.
    expectNear(cam.screenToWorld({270, 480, 10}), {0, 0, 0});
    // A nearer plane shows less of the world: perspective.
    EXPECT_LT(cam.unitsPerPixel(9.5f), cam.unitsPerPixel(10));
}

TEST_F(ObjectsTest, SoundsAreRecordedAndStopWithTheirObject) {
    AudioClip clip{"musica", std::vector<std::int16_t>(44100 * 2, 0)};  // one second
    engine.audioLibrary().add(clip);
    GameObject* music = engine.create("MusicaGioco(Clone)");
    auto* src = music->add<AudioSource>("musica", true);
    src->play();
    EXPECT_TRUE(src->isPlaying());
    frames(120);
    EXPECT_TRUE(src->isPlaying());  // looping
    GameObject* click = engine.create("Bottoni(Clone)");
    auto* once = click->add<AudioSource>("musica", false);
    once->play();
    frames(61);
    EXPECT_FALSE(once->isPlaying());
    engine.destroy(music);
    frames(1);
    ASSERT_EQ(engine.events().size(), 3u);
    EXPECT_EQ(engine.events()[0].kind, "play");
    EXPECT_EQ(engine.events()[0].object, "MusicaGioco(Clone)");
    EXPECT_EQ(engine.events()[1].object, "Bottoni(Clone)");
    EXPECT_EQ(engine.events()[2].kind, "stop");
    EXPECT_EQ(engine.events()[2].object, "MusicaGioco(Clone)");
}

}  // namespace
}  // namespace mz::test

namespace mz::test {
namespace {

TEST(CameraMapping, ANarrowScreenWidensTheViewToKeepTheTable) {
    Camera cam;
    cam.halfHeight = 5.2f;
    cam.minHalfWidth = 2.9f;
    cam.screenWidth = 540;
    cam.screenHeight = 960;  // 9:16: 5.2 high shows 2.925 wide, enough
    EXPECT_FLOAT_EQ(cam.shownHalfHeight(), 5.2f);
    cam.screenHeight = 1260;  // 9:21: widened so that 2.9 still shows on each side
    EXPECT_NEAR(cam.screenToWorld({0, 630, 10}).x, -2.9f, 1e-4);
    EXPECT_NEAR(cam.screenToWorld({540, 630, 10}).x, 2.9f, 1e-4);
}

struct ScreenSizeTest : EngineFixture {};

TEST_F(ScreenSizeTest, ARequestedSizeWaitsForTheNextScene) {
    std::vector<int> builtWith;
    engine.registerScene("S", [&](Engine& e) { builtWith.push_back(e.screenHeight()); });
    engine.loadSceneNow("S");
    engine.requestScreenSize(360, 640);
    frames(3);
    EXPECT_EQ(engine.screenHeight(), 960);  // the scene on screen keeps its layout
    engine.loadScene("S");
    frames(1);
    EXPECT_EQ(engine.screenWidth(), 360);
    EXPECT_EQ(builtWith, (std::vector<int>{960, 640}));
    EXPECT_FLOAT_EQ(engine.camera().screenHeight, 640);
}

}  // namespace
}  // namespace mz::test
