/*
 * Checks how the engine offers queued keys to behaviours, how keys and pointer presses affect each
 * other, when a button can be clicked, and that key names convert both ways. Orecchio is the
 * probe: it logs what reaches it under its object's name, so the order of log entries shows the
 * order of delivery. Keys and presses are queued first and handled by the next frames() call,
 * while clickButton() acts at once.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace mz::test {
namespace {

// Writes down the keys it is offered and takes those it is told to take.
class Orecchio final : public BehaviourOf<Orecchio> {
  public:
    static constexpr const char* kTypeName = "Orecchio";
    // May be null. It points into the fixture, whose own members are destroyed before those of its
    // base, so nothing may be logged during teardown.
    std::vector<std::string>* log = nullptr;
    // Keys for which onKey returns true, which ends the offering; other keys pass on to the next
    // behaviour.
    std::set<Key> prende;
    // When set: a key makes it press and release the pointer here, as the game's own code.
    bool tocca = false;
    Vec2 dove{0, 0};

    bool onKey(Key k) override {
        if (log) log->push_back(object().name() + ":" + keyName(k));
        if (tocca) {
            // Called while a key is being handled, so these events join the queue in the middle of
            // a frame.
            ctx().pointerPressed(dove);
            ctx().pointerReleased(dove);
        }
        return prende.count(k) != 0;
    }
    void onPress() override {
        if (log) log->push_back(object().name() + ":press@" + std::to_string(ctx().frameNumber()));
    }
};

struct KeysTest : EngineFixture {
    std::vector<std::string> log;
    Orecchio* orecchio(const std::string& name, std::set<Key> prende = {}) {
        auto* o = engine.create(name)->add<Orecchio>();
        o->log = &log;
        o->prende = std::move(prende);
        return o;
    }
};

TEST_F(KeysTest, AKeyIsOfferedInHierarchyOrderUntilOneTakesIt) {
    orecchio("Primo");
    Orecchio* spento = orecchio("Spento", {Key::Tab});
    spento->enabled = false;
    orecchio("Nascosto", {Key::Tab})->object().setActive(false);
    orecchio("Secondo", {Key::Tab});
    orecchio("Terzo");
    frames(1);
    engine.keyPressed(Key::Tab);
    engine.keyPressed(Key::Back);  // nobody takes it: all hear it
    frames(1);
    // Spento and Nascosto would take Tab but are skipped, being disabled and inactive. Primo lets
    // it pass and Secondo takes it, so Terzo hears only Back.
    EXPECT_EQ(log, (std::vector<std::string>{"Primo:tab", "Secondo:tab", "Primo:back",
                                             "Secondo:back", "Terzo:back"}));
}

TEST_F(KeysTest, PointerEventsTheGameQueuesForAKeyAreHandledInTheSameFrame) {
    GameObject* carta = engine.create("Carta");
    carta->add<BoxCollider>(Vec2{1, 1});
    carta->add<Orecchio>()->log = &log;
    Orecchio* tasti = orecchio("Tasti", {Key::D});
    // The screen point of the world origin, where the press has to hit Carta's collider.
    const Vec3 s = engine.camera().worldToScreen({0, 0, 0});
    tasti->tocca = true;
    tasti->dove = {s.x, s.y};
    frames(1);
    log.clear();
    engine.keyPressed(Key::D);
    frames(1);
    // Carta lets D pass and Tasti takes it, then presses. The press comes after the key but still
    // in frame 2, the frame that handled D.
    EXPECT_EQ(log, (std::vector<std::string>{"Carta:d", "Tasti:d", "Carta:press@2"}));
    EXPECT_FALSE(engine.pointerIsDown());
}

TEST_F(KeysTest, TheKeyboardIsInUseFromAKeyUntilThePlayersNextPress) {
    Orecchio* tasti = orecchio("Tasti", {Key::D});
    tasti->tocca = true;  // the game's own press does not end it
    EXPECT_FALSE(engine.keyboardInUse());
    engine.keyPressed(Key::D);
    frames(1);
    EXPECT_TRUE(engine.keyboardInUse());
    // A frame without input leaves the state as it was.
    frames(1);
    EXPECT_TRUE(engine.keyboardInUse());
    // Made from outside a frame, this counts as the player's press, unlike the one Tasti makes in
    // onKey.
    engine.pointerPressed({10, 10});
    engine.pointerReleased({10, 10});
    frames(1);
    EXPECT_FALSE(engine.keyboardInUse());
}

TEST_F(KeysTest, AButtonIsClickedOnlyWhereAPressAtItsMiddleWouldReachIt) {
    int clic = 0;
    GameObject* b = engine.create("Bottone");
    b->add<UiButton>([&] { ++clic; }, Vec2{100, 50});
    GameObject* sopra = engine.create("Sopra");
    auto* img = sopra->add<UiImage>(Picture{"copertura"}, Vec2{540, 960});
    sopra->setPosition({270, 480, 0});
    struct Caso {
        const char* nome;
        Vec3 dove;
        // In order: button enabled, button active, cover active, cover catches presses, and the
        // result expected of both buttonReachable and clickButton.
        bool abilitato, attivo, coperto, catturaCopertura, raggiunto;
    };
    const Caso casi[] = {
        {"in plain view", {270, 100, 0}, true, true, false, true, true},
        {"disabled", {270, 100, 0}, false, true, false, true, false},
        {"inactive", {270, 100, 0}, true, false, false, true, false},
        {"under a cover", {270, 100, 0}, true, true, true, true, false},
        {"under a picture that lets presses by", {270, 100, 0}, true, true, true, false, true},
        {"below the screen", {270, -40, 0}, true, true, false, true, false},
        {"right of the screen", {600, 100, 0}, true, true, false, true, false},
    };
    // The cases share the same objects, so each sets every switch again and inherits nothing from
    // the one before.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        b->setPosition(c.dove);
        b->get<UiButton>()->enabled = c.abilitato;
        b->setActive(c.attivo);
        sopra->setActive(c.coperto);
        img->catchesPointer = c.catturaCopertura;
        // The cover lies after the button in hierarchy order: on top of it.
        EXPECT_EQ(engine.buttonReachable(*b), c.raggiunto);
        // The counter runs on through the cases, so only its growth within one case is compared.
        const int prima = clic;
        EXPECT_EQ(engine.clickButton(*b), c.raggiunto);
        EXPECT_EQ(clic - prima, c.raggiunto ? 1 : 0);
    }
}

TEST(KeyNames, EveryKeyHasItsOwnNameAndBack) {
    std::set<std::string> seen;
    // Relies on Back being the first key and R the last, with no gaps between. A key added after R
    // would go untested until this bound moves.
    for (int k = static_cast<int>(Key::Back); k <= static_cast<int>(Key::R); ++k) {
        const Key key = static_cast<Key>(k);
        const std::string name = keyName(key);
        EXPECT_TRUE(seen.insert(name).second) << name << " twice";
        EXPECT_EQ(keyNamed(name), key) << name;
    }
    EXPECT_EQ(keyNamed("escape"), std::nullopt) << "Back is the name of Escape and Back alike";
    // Matching is case-sensitive: the name of this key is "tab".
    EXPECT_EQ(keyNamed("Tab"), std::nullopt);
    EXPECT_EQ(keyNamed(""), std::nullopt);
}

}  // namespace
}  // namespace mz::test
