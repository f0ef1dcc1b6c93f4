/*
 * Lets a test drive the engine by hand and read back what happened. Tests derive from
 * EngineFixture, attach a Recorder to an object, point its log at their own vector and call
 * frames(); hooks and sequences then append lines such as "A:press@2" in the order they ran.
 */
#pragma once
// A bare engine on the headless backend, with a tiny store, for the engine's own tests.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/headless/HeadlessHost.h"

namespace mz::test {

// A missing key reads as 0 without being inserted; increment creates it and returns the new value,
// so 1 the first time.
class TinyStore final : public KeyValueStore {
public:
    std::int32_t read(const std::string& k) override {
        auto it = values.find(k);
        return it == values.end() ? 0 : it->second;
    }
    void write(const std::string& k, std::int32_t v) override { values[k] = v; }
    std::int32_t increment(const std::string& k) override { return ++values[k]; }
    std::map<std::string, std::int32_t> values;
};

// engine is built from the three members above it, so they must stay declared first; it is also
// destroyed before them.
struct EngineFixture : ::testing::Test {
    HeadlessHost host;
    HeadlessAudio audio;
    TinyStore store;
    Engine engine{host, audio, store};

    EngineFixture() { engine.setRecordEvents(true); }
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine.step(dt);
    }
};

// Writes down every hook it gets, with the frame number, into a shared log.
class Recorder final : public BehaviourOf<Recorder> {
public:
    static constexpr const char* kTypeName = "Recorder";
    static const SequenceTable<Recorder>& sequences() {
        static const SequenceTable<Recorder> t{
            {"Attendi", [](Recorder& r) { return r.Attendi(0.3); }},
            {"Zero", [](Recorder& r) { return r.Attendi(0.0); }},
            {"Ripeti", &Recorder::Ripeti},
        };
        return t;
    }

    // Not owned. While null, notes are dropped, so hooks that run before it is set leave no trace.
    std::vector<std::string>* log = nullptr;
    int steps = 0;  // how many times a sequence body went past a wait

    void note(const std::string& what) {
        if (log) log->push_back(object().name() + ":" + what + "@" + std::to_string(ctx().frameNumber()));
    }
    void onCreate() override { note("create"); }
    void onStart() override { note("start"); }
    void onUpdate() override { note("update"); }
    void onPress() override { note("press"); }
    void onDrag() override { note("drag"); }
    void onRelease() override { note("release"); }
    void onDestroy() override { note("destroy"); }

    Sequence Attendi(double seconds) {
        note("seq-begin");
        co_await wait(seconds);
        ++steps;
        note("seq-end");
    }
    // Never finishes by itself; the wait in each round is what hands control back to the engine.
    // At 0.02 s it outlasts one default frame of 1/60 s.
    Sequence Ripeti() {
        for (;;) {
            co_await wait(0.02);
            ++steps;
        }
    }
};

}  // namespace mz::test
