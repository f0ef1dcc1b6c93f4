// The whole game played from a script twice, the two in turns a line at a time: once stepping
// every frame, and once as the window's real-time loop plays it, running no frame while the
// engine is at rest until the frame that ends the next wait, then letting the time it skipped pass
// with a rest. After every line the two must look and sound the same, which is what a rest
// promises; and the second must have rested, or the comparison would prove nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "app/runner/ScriptRunner.h"
#include "app/runner/StateDump.h"
#include "content/Contenuto.h"
#include "platform/MemoryStore.h"
#include "platform/headless/HeadlessHost.h"

namespace mz::test::app {
namespace {

// A script's frames as a loop at that frame rate plays them, resting where it may.
class RestingHooks final : public ScriptHooks {
  public:
    RestingHooks(Engine& e, HeadlessHost& host) : engine_(e), host_(host) {}
    void step(float dt) override {
        // A frame is due when input waits or something moves, or when it would end a wait, as
        // Sequence's own test of a wait's end has it.
        if (engine_.atRest() && engine_.gameTime() + skipped_ + dt + 1e-6 < engine_.restsUntil()) {
            skipped_ += dt;
            ++framesSkipped;
            return;
        }
        wake();
        engine_.step(dt);
    }
    // The time skipped passes, before anything else happens to the game.
    void wake() {
        if (skipped_ > 0) engine_.rest(skipped_);
        skipped_ = 0;
    }
    void setOnline(bool online) override { host_.online = online; }
    void screenshot(const std::string&) override {}
    void resize(int w, int h) override { engine_.setScreenSize(w, h); }

    long long framesSkipped = 0;

  private:
    Engine& engine_;
    HeadlessHost& host_;
    double skipped_ = 0;
};

struct Partita {
    HeadlessHost host;
    HeadlessAudio audio;
    MemoryStore store;
    Engine engine{host, audio, store};
    std::ostringstream out;
    HeadlessHooks everyFrame{engine, host};
    RestingHooks resting{engine, host};
    ScriptRunner runner;

    explicit Partita(bool rests) : runner(engine, hooks(rests), out) {
        host.clock = LocalTime{10, 30};
        engine.setRecordEvents(true);
        registraContenuto(engine);
        engine.random().seed(1);
    }
    ScriptHooks& hooks(bool rests) {
        if (rests) return resting;
        return everyFrame;
    }
};

// Where the two states differ, as a path; empty when they agree. Numbers agree within what a
// rest may leave apart: a lerp that stopped a thousandth of a unit short of its goal (the dump
// rounds to 1e-4). A behaviour's countdown that has run out in both may read differently.
std::string difference(const DumpJson& a, const DumpJson& b, const std::string& path,
                       bool inBehaviour) {
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>(), y = b.get<double>();
        if (std::abs(x - y) <= 2e-3) return {};
        if (inBehaviour && a.is_number_float() && x <= 0 && y <= 0) return {};
        return path + ": " + a.dump() + " against " + b.dump();
    }
    if (a.type() != b.type() || a.size() != b.size())
        return path + ": " + a.dump() + " against " + b.dump();
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (path.empty() && (it.key() == "time" || it.key() == "frame")) continue;
            if (!b.contains(it.key())) return path + "." + it.key() + " missing";
            const std::string d = difference(it.value(), b[it.key()], path + "." + it.key(),
                                             inBehaviour || it.key() == "behaviours");
            if (!d.empty()) return d;
        }
        return {};
    }
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i) {
            std::string where = path + "[" + std::to_string(i) + "]";
            if (a[i].is_object() && a[i].contains("name")) where += "(" + a[i]["name"].dump() + ")";
            const std::string d = difference(a[i], b[i], where, inBehaviour);
            if (!d.empty()) return d;
        }
        return {};
    }
    return a == b ? std::string() : path + ": " + a.dump() + " against " + b.dump();
}

void playTwice(std::istream& script, const std::string& name) {
    Partita every(false), rests(true);
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        rests.resting.wake();
        every.runner.execute(line);
        rests.runner.execute(line);
        rests.resting.wake();
        const std::string d =
            difference(stateDump(every.engine), stateDump(rests.engine), "", false);
        ASSERT_EQ(d, "") << name << " line " << number << ": " << line;
    }
    EXPECT_GE(rests.resting.framesSkipped, 100)
        << name << ": it hardly rested, so this proves little";
    std::cout << "[  rested  ] " << name << ": " << rests.resting.framesSkipped << " of "
              << every.runner.framesStepped() << " frames\n";
}

TEST(Riposo, TheRecordedGamesPlayTheSameResting) {
    for (const char* name : {"schermate.txt", "carte.txt", "vittoria.txt"}) {
        std::ifstream file(std::string(MZ_SOURCE_DIR) + "/docs/scripts/" + name);
        ASSERT_TRUE(file) << name;
        playTwice(file, name);
    }
}

// What the recorded games do not: the keys' focus ring, the statistics panel closed again, both
// switches, the rating prompt answered, a game left for the menu.
TEST(Riposo, TheKeysThePanelsAndTheSwitchesPlayTheSameResting) {
    std::istringstream script(R"(load Menu
run 2
key tab
run 1
key down
run 0.5
key down
run 0.5
key down
run 1
key enter
run 3
key back
run 3
click Opzioni
run 2
click CambiaM
run 1
click CambiaS
run 2
click CambiaM
run 0.2
click CambiaS
run 3
click Indietro
run 2
click Gioca
run 2
click Gioca2
run 4
tap Mazzo
run 3
key 4
run 0.5
key 1
run 3
click Menu
run 3
click Voto
run 3
)");
    playTwice(script, "the keys and panels");
}

// The aids switched on: a winnable deal looked for while the menu shows, hints asked for and
// followed, moves undone and a card tapped onto its pile.
TEST(Riposo, TheAidsPlayTheSameResting) {
    std::istringstream script(R"(load Menu
run 2.5
click Opzioni
run 2
click AltreOpzioni
run 2
click Suggerimento
run 0.3
click Annulla
run 0.3
click SoloVincibili
run 0.3
click ToccaPerSpostare
run 0.3
click Indietro
run 2
click Indietro
run 4
click Gioca
run 2
click Gioca2
run 3
tap Mazzo
run 2.5
click Suggerimento
run 6
tap Mazzo
run 2.5
tap Mazzo
run 2.5
click AnnullaMossa
run 2
click AnnullaMossa
run 2
click Suggerimento
run 1
key h
run 6
key 1
run 3
key u
run 3
click Menu
run 3
)");
    playTwice(script, "the aids");
}

}  // namespace
}  // namespace mz::test::app
