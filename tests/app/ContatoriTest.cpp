// The page's store brings over what an older store gained by adding up the counters' growth and
// taking every other key as it stands: that holds only while the counters are exactly the keys
// the game raises, and the game never writes one of them outright.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "app/runner/ScriptRunner.h"
#include "content/Contenuto.h"
#include "platform/Engine.h"
#include "platform/MemoryStore.h"
#include "platform/headless/HeadlessHost.h"
#include "settings/Chiavi.h"

namespace mz {
namespace {

// A store that remembers which keys were raised and which were written.
class Registro final : public KeyValueStore {
  public:
    std::int32_t read(const std::string& key) override { return inner_.read(key); }
    void write(const std::string& key, std::int32_t value) override {
        written.insert(key);
        inner_.write(key, value);
    }
    std::int32_t increment(const std::string& key) override {
        raised.insert(key);
        return inner_.increment(key);
    }
    std::set<std::string> raised, written;

  private:
    MemoryStore inner_;
};

TEST(ContatoriTest, TheGameRaisesOnlyCountersAndWritesNone) {
    std::ifstream won(MZ_SOURCE_DIR "/docs/scripts/vittoria.txt");
    ASSERT_TRUE(won.is_open());
    // Consent, every option, the recorded won game (games at every difficulty, a win), the
    // rating accepted.
    const std::string script =
        "load GDPR\nrun 2\nclick Ok\nrun 1\nload Menu\nrun 2.5\nclick Opzioni\nrun 2\n"
        "click lombarde\nrun 0.5\nclick CambiaS\nrun 0.5\nclick CambiaM\nrun 0.5\n"
        "click napoletane\nrun 0.5\n" +
        std::string(std::istreambuf_iterator<char>(won), std::istreambuf_iterator<char>()) +
        "\nload Menu\nrun 2.5\nclick Voto\nrun 1\n";

    HeadlessHost host;
    host.clock = {10, 30};
    HeadlessAudio audio;
    Registro store;
    Engine engine(host, audio, store);
    registraContenuto(engine);
    engine.random().seed(1);
    HeadlessHooks hooks(engine, host);
    std::ostringstream out, err;
    ScriptRunner runner(engine, hooks, out);
    std::istringstream in(script);
    ASSERT_EQ(runner.run(in, err), 0) << err.str();

    const std::set<std::string> counters(chiavi::contatori.begin(), chiavi::contatori.end());
    for (const std::string& key : store.raised) EXPECT_TRUE(counters.contains(key)) << key;
    for (const std::string& key : store.written) EXPECT_FALSE(counters.contains(key)) << key;
    // The story reached what it is told to: games at every difficulty and a win, and every
    // other key written.
    EXPECT_EQ(store.raised,
              (std::set<std::string>{chiavi::partite, chiavi::partitef, chiavi::partitem,
                                     chiavi::partited, chiavi::vittorief}));
    EXPECT_EQ(store.written.size() + counters.size(), chiavi::tutte.size());
}

}  // namespace
}  // namespace mz
