// Two copies of the game on one settings file at the same time, as a player with the window open
// and a script running would have them: neither may lose the other's counts.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/SqliteStore.h"

namespace mz {
namespace {

namespace fs = std::filesystem;

TEST(DueCopieTest, TwoRunsAtOnceCountEveryTableStart) {
    const fs::path dir = fs::temp_directory_path() / ("mazzetti-due-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "mazzetti.db";
    const fs::path script = dir / "partite.txt";
    constexpr int kPartite = 200;
    {
        std::ofstream out(script);
        out << "carrier 4\n";
        for (int i = 0; i < kPartite; ++i) out << "load Gioco\n";
    }
    const std::string uno = std::string("'") + MZ_HEADLESS_BIN + "' --store '" + file.string() +
                            "' '" + script.string() + "' > /dev/null 2>> '" +
                            (dir / "err.txt").string() + "'";
    const std::string cmd = uno + " & a=$!; " + uno + " & b=$!; wait $a && wait $b";
    const int stato = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(stato));
    std::ifstream err(dir / "err.txt");
    std::stringstream detto;
    detto << err.rdbuf();
    EXPECT_EQ(WEXITSTATUS(stato), 0) << detto.str();
    EXPECT_EQ(detto.str(), "");

    std::ostringstream quiete;
    auto store = SqliteStore::open(file, quiete);
    EXPECT_EQ(store->read("partite"), 2 * kPartite);
    EXPECT_EQ(store->read("partitem"), 2 * kPartite);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace mz
