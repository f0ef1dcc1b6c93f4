/*
 * Covers the random player from its command line to a long run. The option parser is tried first;
 * then each scene is built with both ways of registering content and the two results are compared
 * as text; last, a seeded run of ten thousand events is checked through its counters and its
 * printed summary.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/runner/Monkey.h"
#include "app/runner/Options.h"
#include "content/Contenuto.h"
#include "platform/MemoryStore.h"
#include "platform/headless/HeadlessHost.h"

namespace mz {
namespace {

TEST(MonkeyOptionsTest, TakesEventsAndASeedAndNothingElse) {
    const ParsedOptions ok = parseHeadlessOptions({"--monkey", "500", "--seed", "9"});
    ASSERT_EQ(ok.error, "");
    EXPECT_TRUE(ok.options.monkey);
    EXPECT_EQ(ok.options.monkeyOptions.events, 500);
    EXPECT_EQ(ok.options.monkeyOptions.seed, 9u);
    // A missing count, zero and trailing letters are refused, and so are a store, the bot's
    // options and a script file beside the monkey.
    const std::vector<std::vector<std::string>> sbagliate = {
        {"--monkey"},
        {"--monkey", "0"},
        {"--monkey", "12x"},
        {"--monkey", "5", "--store", ":memory:"},
        {"--monkey", "5", "--bot", "2"},
        {"--monkey", "5", "--giri", "4"},
        {"--monkey", "5", "script.txt"}};
    for (const auto& args : sbagliate)
        EXPECT_NE(parseHeadlessOptions(args).error, "") << args.back();
}

// The monkey's launches share one set of synthesised clips; the content must be what the game
// itself registers, scene for scene.
TEST(MonkeyTest, ItsContentIsTheGamesContent) {
    // Filled once and captured by reference below, so it outlives every engine built with it.
    AudioLibrary suoni;
    registraSuoni(suoni);
    auto scena = [&](bool comeIlGioco, const std::string& nome) {
        // Each call starts from a new host, audio and store, all declared before the engine so
        // that they are destroyed after it.
        HeadlessHost host;
        HeadlessAudio audio;
        MemoryStore store({{"partitef", 1}});
        Engine e(host, audio, store);
        if (comeIlGioco)
            registraContenuto(e);
        else
            registraContenutoConSuoni(e, suoni);
        // Seeded after registration, so any random draw made while registering cannot make the two
        // sides differ.
        e.random().seed(4);
        // The table gets a Difficoltà object that survives the load, as it does when the player
        // comes from the difficulty screen.
        if (nome == "Gioco") {
            GameObject* d = e.create("Difficoltà");
            e.keepAcrossLoads(d);
        }
        e.loadSceneNow(nome);
        // Ninety steps of a thirtieth make three seconds, so movements and sounds begun by the
        // scene are compared too, not just its first frame.
        for (int i = 0; i < 90; ++i) e.step(1.0f / 30);
        std::ostringstream s;
        s << e.activeScene() << ' ' << e.camera().position.z << ' ' << e.camera().halfHeight
          << '\n';
        // Objects are written in the engine's own order, so a different order of creation can show
        // as a difference as well.
        e.forEachObject([&](GameObject& o) {
            s << o.name() << ' ' << o.position().x << ' ' << o.position().y << ' '
              << o.activeSelf();
            if (auto* a = o.get<AudioSource>()) s << " playing " << a->isPlaying();
            s << '\n';
        });
        // A clip that is not registered is written as -1, so one missing on a single side makes
        // the texts differ.
        for (const char* clip : {"click", "musica_menu", "musica_gioco", "sposta", "quattro"})
            s << clip << ' '
              << (e.audioLibrary().find(clip) ? e.audioLibrary().find(clip)->seconds() : -1)
              << '\n';
        return s.str();
    };
    for (const char* nome : {"Splash", "GDPR", "Menu", "Difficoltà", "Opzioni", "Regole", "Gioco"})
        EXPECT_EQ(scena(false, nome), scena(true, nome)) << nome;
}

TEST(MonkeyTest, ReachesEveryScreenAndCountsWhatItDid) {
    std::ostringstream out;
    // The fixed seed 7 keeps the choice of events the same from run to run, which the minimum
    // counts below rely on.
    const MonkeyResult r = runMonkey({10000, 7}, out);
    EXPECT_EQ(r.events, 10000);
    EXPECT_GT(r.frames, r.events / 2);
    EXPECT_GE(r.launches, 2) << "some quit led to a new launch";
    for (const char* nome : {"Splash", "GDPR", "Menu", "Difficoltà", "Gioco", "Opzioni", "Regole"})
        EXPECT_EQ(r.sceneNames.count(nome), 1u) << nome << " never reached";
    // scenes can count one name several times while sceneNames holds it once, so it can't be the
    // smaller of the two.
    EXPECT_GE(r.scenes, static_cast<long long>(r.sceneNames.size()));
    // It plays where players are: mostly frames a window steps, many at the window's cap.
    EXPECT_GT(r.windowFrames, r.frames / 2);
    EXPECT_GT(r.cappedFrames, r.frames / 10);
    // The frame, scene and violation counts come from the result itself: the test requires the
    // summary to agree with them, whatever their values.
    const std::string riassunto = "events 10000 frames " + std::to_string(r.frames) + " scenes " +
                                  std::to_string(r.scenes) + " violations " +
                                  std::to_string(r.violations) + "\n";
    EXPECT_NE(out.str().find(riassunto), std::string::npos) << out.str();
}

}  // namespace
}  // namespace mz
