#pragma once
// An engine on the headless backend for the screens' tests, with a pointer helper that clicks a
// button the way a player would: press and release at its centre.
#include <gtest/gtest.h>

#include <string>

#include "content/Contenuto.h"
#include "content/SuoniMuti.h"
#include "platform/Engine.h"
#include "platform/MemoryStore.h"
#include "platform/headless/HeadlessHost.h"

namespace mz::test::screens {

// Presses and releases the pointer at the centre of the live button named `name`, then runs one
// frame (the click is handled in that frame's pointer phase). Fails the test if the button is
// missing or something else lies on top of it.
inline ::testing::AssertionResult clickButton(Engine& e, const std::string& name,
                                              float dt = 1.0f / 60) {
    GameObject* b = e.find(name);
    if (!b) return ::testing::AssertionFailure() << "no live object named " << name;
    if (!b->get<UiButton>()) return ::testing::AssertionFailure() << name << " is not a button";
    const Vec3 p = b->position();
    const Vec2 at{p.x, p.y};
    GameObject* top = e.uiAt(at);
    if (top != b)
        return ::testing::AssertionFailure()
               << name << " is covered by " << (top ? top->name() : std::string("nothing"));
    e.pointerPressed(at);
    e.pointerReleased(at);
    e.step(dt);
    return ::testing::AssertionSuccess();
}

struct SchermateFixture : ::testing::Test {
    HeadlessHost host;
    HeadlessAudio audio;
    MemoryStore store;
    Engine engine{host, audio, store};

    SchermateFixture() {
        engine.setRecordEvents(true);
        engine.audioLibrary() = suoniMuti();
    }

    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine.step(dt);
    }
    // Steps frames of `dt` until `seconds` of game time have passed (the last one may be short).
    void seconds(double s, float dt = 1.0f / 60) {
        const double end = engine.gameTime() + s;
        while (engine.gameTime() + 1e-9 < end) {
            const double left = end - engine.gameTime();
            engine.step(left < dt ? static_cast<float>(left) : dt);
        }
    }
    int countEvents(const std::string& kind, const std::string& object) const {
        int n = 0;
        for (const auto& ev : engine.events()) n += ev.kind == kind && ev.object == object;
        return n;
    }
    // Game time of the first event of that kind and object; negative when there is none.
    double firstEvent(const std::string& kind, const std::string& object = "") const {
        for (const auto& ev : engine.events())
            if (ev.kind == kind && (object.empty() || ev.object == object)) return ev.time;
        return -1;
    }
    int countLive(const std::string& name) const {
        int n = 0;
        engine.forEachObject([&](GameObject& o) { n += o.name() == name; });
        return n;
    }
};

// The screens' scenes and templates, with an empty stand-in for the table scene when it is not
// registered, so that the way into the table can be followed.
struct ScreensFixture : SchermateFixture {
    int tableLoads = 0;
    ScreensFixture() {
        registraSchermate(engine);
        if (!engine.hasScene("Gioco"))
            engine.registerScene("Gioco", [this](Engine&) { ++tableLoads; });
    }
    template <class B>
    B* behaviour(const std::string& object) {
        GameObject* o = engine.find(object);
        return o ? o->get<B>() : nullptr;
    }
    bool active(const std::string& name) const { return engine.find(name) != nullptr; }
    // Waits out the menu's uncovering fade so its buttons take presses at once.
    void toMenu() {
        engine.loadSceneNow("Menu");
        frames(1);
    }
};

}  // namespace mz::test::screens
