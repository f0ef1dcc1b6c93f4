#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace mz::test {
namespace {

struct SequenceTest : EngineFixture {
    std::vector<std::string> log;
    GameObject* obj = nullptr;
    Recorder* rec = nullptr;

    SequenceTest() {
        engine.registerScene("S", [this](Engine& e) {
            obj = e.create("R");
            rec = obj->add<Recorder>();
            rec->log = &log;
        });
        engine.loadSceneNow("S");
    }
    int count(const std::string& what) const {
        int n = 0;
        for (const auto& l : log) n += l.rfind("R:" + what + "@", 0) == 0;
        return n;
    }
};

TEST_F(SequenceTest, RunsAtOnceToItsFirstWaitAndResumesInTheFirstFrameThatReachesIt) {
    frames(1);
    rec->startSequence("Attendi");  // 0.3 s from the time of frame 1
    EXPECT_EQ(count("seq-begin"), 1);
    EXPECT_EQ(rec->steps, 0);
    // 0.3 s at 60 fps is 18 frames after frame 1; summed frame times land a hair below 0.3.
    frames(17);
    EXPECT_EQ(rec->steps, 0);
    frames(1);
    EXPECT_EQ(rec->steps, 1);
    EXPECT_EQ(log.back(), "R:seq-end@19");
    EXPECT_EQ(rec->runningSequences(), 0);
}

// Begins zero waits from inside a frame: in its update, or from a sequence being resumed.
class Staffetta final : public BehaviourOf<Staffetta> {
  public:
    static constexpr const char* kTypeName = "Staffetta";
    static const SequenceTable<Staffetta>& sequences() {
        static const SequenceTable<Staffetta> t{{"Zero", &Staffetta::Zero},
                                                {"Passa", &Staffetta::Passa}};
        return t;
    }
    bool startInUpdate = false;
    std::vector<long long> stepFrames;  // the frame of every step past a wait

    void onUpdate() override {
        if (!startInUpdate) return;
        startInUpdate = false;
        startSequence("Zero");
    }
    Sequence Zero() {
        co_await wait(0);
        stepFrames.push_back(ctx().frameNumber());
    }
    // Begins a fresh zero wait while the sequence phase is going through this behaviour's list.
    Sequence Passa() {
        co_await wait(0);
        stepFrames.push_back(ctx().frameNumber());
        startSequence("Zero");
    }
};

TEST_F(SequenceTest, AWaitNeverEndsInTheFrameItBegan) {
    rec->startSequence("Zero");
    EXPECT_EQ(rec->steps, 0);
    frames(1);
    EXPECT_EQ(rec->steps, 1);

    auto* s = obj->add<Staffetta>();
    frames(1);  // its start
    s->startInUpdate = true;
    frames(1);
    const long long begun = engine.frameNumber();
    EXPECT_TRUE(s->stepFrames.empty());  // the wait began in this frame's update
    frames(1);
    EXPECT_EQ(s->stepFrames, (std::vector<long long>{begun + 1}));
    s->startSequence("Passa");
    frames(2);
    EXPECT_EQ(s->stepFrames, (std::vector<long long>{begun + 1, begun + 2, begun + 3}));

    // A long frame still lets a repeating sequence take only one step per frame.
    rec->startSequence("Ripeti");
    frames(1, 1.0f);
    EXPECT_EQ(rec->steps, 2);
    frames(3, 1.0f);
    EXPECT_EQ(rec->steps, 5);
}

TEST_F(SequenceTest, StartingTheSameNameAgainRunsBesideTheFirst) {
    rec->startSequence("Attendi");
    frames(9);
    rec->startSequence("Attendi");
    EXPECT_EQ(rec->runningSequences(), 2);
    frames(9);
    EXPECT_EQ(rec->steps, 1);  // the first run is over, the second half way
    frames(9);
    EXPECT_EQ(rec->steps, 2);
    EXPECT_EQ(rec->runningSequences(), 0);
}

TEST_F(SequenceTest, EndsWithItsObject) {
    rec->startSequence("Attendi");
    engine.destroy(obj);
    frames(30);
    // rec is freed by now; only the log tells what happened.
    EXPECT_EQ(count("seq-end"), 0);
    EXPECT_EQ(count("destroy"), 1);
}

TEST_F(SequenceTest, PausesWhileItsObjectIsInactive) {
    rec->startSequence("Attendi");
    obj->setActive(false);
    frames(40);
    EXPECT_EQ(rec->steps, 0);
    obj->setActive(true);
    frames(1);
    EXPECT_EQ(rec->steps, 1);
}

TEST_F(SequenceTest, AnUnknownNameIsAnError) {
    EXPECT_THROW(rec->startSequence("Nessuna"), std::invalid_argument);
}

TEST_F(SequenceTest, ASceneLoadEndsTheOldScenesSequencesButKeptObjectsGoOn) {
    engine.registerScene("T", [](Engine&) {});
    GameObject* kept = engine.create("K");
    auto* keptRec = kept->add<Recorder>();
    keptRec->log = &log;
    engine.keepAcrossLoads(kept);
    rec->startSequence("Attendi");
    keptRec->startSequence("Attendi");
    engine.loadScene("T");
    frames(1);
    EXPECT_EQ(engine.activeScene(), "T");
    EXPECT_EQ(engine.find("R"), nullptr);
    EXPECT_EQ(engine.find("K"), kept);
    frames(30);
    EXPECT_EQ(count("seq-end"), 0);
    EXPECT_EQ(keptRec->steps, 1);
}

}  // namespace
}  // namespace mz::test
