#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "table/NumeroPartita.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::vector<std::string> out;  // stdout, line by line
    std::string err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the real program with `script` on its standard input.
Result runHeadless(const std::string& args, const std::string& script) {
    const fs::path dir = fs::temp_directory_path() /
                         ("mz_headless_" + std::to_string(::getpid()) + "_" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << script;
    const std::string cmd = std::string("'") + MZ_HEADLESS_BIN + "' " + args + " < '" +
                            (dir / "script.txt").string() + "' > '" + (dir / "out.txt").string() +
                            "' 2> '" + (dir / "err.txt").string() + "'";
    Result r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::istringstream lines(slurp(dir / "out.txt"));
    for (std::string line; std::getline(lines, line);) r.out.push_back(line);
    r.err = slurp(dir / "err.txt");
    fs::remove_all(dir);
    return r;
}

TEST(HeadlessBinary, PrintsOneJsonLinePerDump) {
    const Result r =
        runHeadless("--store :memory: --clock 08:15 --offline",
                    "load Prova\ndump\npress 0 1\ndrag 1 1\nrelease 1 1\nrun 0.5\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out.size(), 2u);
    const auto first = nlohmann::json::parse(r.out[0]);
    const auto second = nlohmann::json::parse(r.out[1]);
    EXPECT_EQ(first["scene"], "Prova");
    EXPECT_EQ(second["frame"], 1 + 3 + 30);
    EXPECT_EQ(second["events"].size(), 1u);
    EXPECT_EQ(r.err, "");
}

TEST(HeadlessBinary, SameSeedSameDumps) {
    const std::string script = "load Prova\ntap Carta\nrun 0.25\ndump\n";
    const Result a = runHeadless("--store :memory: --seed 7", script);
    const Result b = runHeadless("--store :memory: --seed 7", script);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(a.out.size(), 1u);
    EXPECT_EQ(a.out, b.out);
}

// The cards on the piles after the opening deal, pile by pile, and the deck's deal number.
struct Aperta {
    std::int32_t numero = 0;
    std::vector<std::string> pile[4];
};
Aperta apertura(const std::string& riga) {
    Aperta a;
    const auto stato = nlohmann::json::parse(riga);
    for (const auto& o : stato["objects"]) {
        const std::string parent = o["parent"].is_string() ? o["parent"] : "";
        if (o["name"] == "Mazzo") a.numero = o["behaviours"]["Mazzo"]["numero"];
        if (parent.rfind("Mazzetto", 0) == 0)
            a.pile[parent.back() - '1'].push_back(o["name"].get<std::string>());
    }
    return a;
}

TEST(HeadlessBinary, ADealNumberDealsTheSameCardsWhateverTheSeed) {
    const std::string script = "load Gioco\nrun 3\ndump\n";
    const std::vector<std::string> ordine = mz::partita::carte(271828182);
    // Asked for on the command line, or by the script.
    const std::pair<std::string, std::string> modi[] = {
        {"--store :memory: --deal 271828182 --seed 1", script},
        {"--store :memory: --seed 31337", "deal 271828182\n" + script},
    };
    for (const auto& [argomenti, copione] : modi) {
        const Result r = runHeadless(argomenti, copione);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.out.size(), 1u);
        const Aperta a = apertura(r.out[0]);
        EXPECT_EQ(a.numero, 271828182);
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(a.pile[p], std::vector<std::string>{ordine[p] + "(Clone)"}) << argomenti;
    }
    // Without one, each seed draws a deal of its own.
    const Result uno = runHeadless("--store :memory: --seed 1", script);
    const Result due = runHeadless("--store :memory: --seed 2", script);
    ASSERT_EQ(uno.status, 0) << uno.err;
    ASSERT_EQ(due.status, 0) << due.err;
    const std::int32_t a = apertura(uno.out.at(0)).numero, b = apertura(due.out.at(0)).numero;
    EXPECT_TRUE(mz::partita::valido(a)) << a;
    EXPECT_TRUE(mz::partita::valido(b)) << b;
    EXPECT_NE(a, b);
    EXPECT_EQ(runHeadless("--store :memory: --deal 12345", script).status, 2);
    EXPECT_EQ(runHeadless("--store :memory:", "deal 1234567890\n" + script).status, 2);
}

TEST(HeadlessBinary, FaultsGiveTheirStatusAndLine) {
    const Result script = runHeadless("--store :memory:", "load Prova\ndump\nvola via\ndump\n");
    EXPECT_EQ(script.status, 2);
    EXPECT_EQ(script.out.size(), 1u);
    EXPECT_EQ(script.err.rfind("line 3: ", 0), 0u) << script.err;

    const Result options = runHeadless("--clock 24:00", "");
    EXPECT_EQ(options.status, 2);
    EXPECT_NE(options.err.find("--clock"), std::string::npos) << options.err;
}

TEST(HeadlessBinary, HelpAndVersionGoToStandardOutput) {
    const Result help = runHeadless("--help", "");
    EXPECT_EQ(help.status, 0);
    ASSERT_FALSE(help.out.empty());
    EXPECT_EQ(help.out[0].rfind("usage: mazzetti-headless", 0), 0u) << help.out[0];
    EXPECT_EQ(help.err, "");

    const Result version = runHeadless("--version", "");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::vector<std::string>{"mazzetti-headless " MZ_VERSION});
    EXPECT_EQ(version.err, "");
}

TEST(HeadlessBinary, AFolderIsNoScript) {
    const fs::path dir = fs::temp_directory_path() / ("mz_folder_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const Result r = runHeadless("--store :memory: '" + dir.string() + "'", "dump\n");
    fs::remove_all(dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("is a folder"), std::string::npos) << r.err;
}

}  // namespace
