/*
 * Runs the built runner as a child process through the shell and checks what a caller sees of it:
 * exit status, standard output and standard error. Each test hands its options and script to
 * runHeadless, which passes the script through a file and brings both outputs back in a Result.
 * The other helpers turn those lines back into piles or rule actions, so that the tests can hold
 * them against the rules library linked into this test. No files outlive a call, so a second run
 * starts fresh even within one test.
 */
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
#include "table/Regole.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    // Stays -1 when the shell did not exit of itself; an exit status lies between 0 and 255, so
    // the two cannot be confused.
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
    // The process id and the test's name keep tests that run side by side out of each other's
    // files. Calls within one test share the path, so they must follow one another.
    // current_test_info() is null outside a running test, so this can be called only from within
    // one.
    const fs::path dir = fs::temp_directory_path() /
                         ("mz_headless_" + std::to_string(::getpid()) + "_" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    // The unnamed stream closes at the end of this statement, so the script is fully on disk
    // before the shell opens it.
    std::ofstream(dir / "script.txt") << script;
    // The paths are quoted for the shell, but args goes in as it is so that it splits into words;
    // a caller must quote an argument with spaces itself, as the --deck ones do.
    const std::string cmd = std::string("'") + MZ_HEADLESS_BIN + "' " + args + " < '" +
                            (dir / "script.txt").string() + "' > '" + (dir / "out.txt").string() +
                            "' 2> '" + (dir / "err.txt").string() + "'";
    Result r;
    const int raw = std::system(cmd.c_str());
    // std::system gives a wait status, not the exit code, so the code has to be unpacked before it
    // can be compared with 0 or 2.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // getline drops the line ends and makes no empty entry after the last one, so out.size() is
    // the number of lines printed.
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
    // One frame for the load, one for each of the three pointer commands, and 30 for half a second
    // at 60 frames a second; the dumps add none.
    EXPECT_EQ(second["frame"], 1 + 3 + 30);
    EXPECT_EQ(second["events"].size(), 1u);
    EXPECT_EQ(r.err, "");
}

// Two separate processes, each with its own store in memory, so the second cannot start from
// counts the first left. Whole lines are compared, so a difference anywhere in the dump fails.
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
    // Stays 0 when the dump has no deck, which then fails the comparison with the number asked
    // for.
    std::int32_t numero = 0;
    std::vector<std::string> pile[4];
};
Aperta apertura(const std::string& riga) {
    Aperta a;
    const auto stato = nlohmann::json::parse(riga);
    for (const auto& o : stato["objects"]) {
        // An object without a parent has no string here, and converting it would throw; the empty
        // name matches no pile.
        const std::string parent = o["parent"].is_string() ? o["parent"] : "";
        if (o["name"] == "Mazzo") a.numero = o["behaviours"]["Mazzo"]["numero"];
        // A prefix test, then the last character picks the pile: "Mazzetto3" gives '3' - '1' = 2.
        // The name must end in a digit from 1 to 4 to stay within the array.
        if (parent.rfind("Mazzetto", 0) == 0)
            a.pile[parent.back() - '1'].push_back(o["name"].get<std::string>());
    }
    return a;
}

TEST(HeadlessBinary, ADealNumberDealsTheSameCardsWhateverTheSeed) {
    const std::string script = "load Gioco\nrun 3\ndump\n";
    // The order the deck is dealt in: the first four names are the opening cards of piles 1 to 4.
    const std::vector<std::string> ordine = mz::partita::carte(271828182);
    // Asked for on the command line, or by the script.
    const std::pair<std::string, std::string> modi[] = {
        {"--store :memory: --deal 271828182 --seed 1", script},
        {"--store :memory: --seed 31337", "deal 271828182\n" + script},
    };
    // The two ways also use different seeds, so equal cards can come only from the deal number.
    for (const auto& [argomenti, copione] : modi) {
        const Result r = runHeadless(argomenti, copione);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.out.size(), 1u);
        const Aperta a = apertura(r.out[0]);
        EXPECT_EQ(a.numero, 271828182);
        // Comparing the whole vector also checks that the pile holds just one card; the dump's
        // card names end in "(Clone)", which the rules' names lack.
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(a.pile[p], std::vector<std::string>{ordine[p] + "(Clone)"}) << argomenti;
    }
    // Without one, each seed draws a deal of its own.
    const Result uno = runHeadless("--store :memory: --seed 1", script);
    const Result due = runHeadless("--store :memory: --seed 2", script);
    ASSERT_EQ(uno.status, 0) << uno.err;
    ASSERT_EQ(due.status, 0) << due.err;
    // at() throws when nothing was printed, where [] would read past the end.
    const std::int32_t a = apertura(uno.out.at(0)).numero, b = apertura(due.out.at(0)).numero;
    EXPECT_TRUE(mz::partita::valido(a)) << a;
    EXPECT_TRUE(mz::partita::valido(b)) << b;
    EXPECT_NE(a, b);
    // Five digits on the command line and ten in a script: both are refused with the same status.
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

// Opening a folder as a stream can succeed on Linux and then read as empty, so it needs a refusal
// of its own. The dump on standard input would print a line if the program fell back to it.
TEST(HeadlessBinary, AFolderIsNoScript) {
    const fs::path dir = fs::temp_directory_path() / ("mz_folder_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const Result r = runHeadless("--store :memory: '" + dir.string() + "'", "dump\n");
    fs::remove_all(dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("is a folder"), std::string::npos) << r.err;
}

// What --solve prints after its first line, read back into actions: "deal ...", "move 7D from
// pile 3 to pile 1", "redeal (1 left), deal ...". Each line must be what regole::descrivi writes
// for that action where the line has got to, and the whole must win.
::testing::AssertionResult lineaVince(const std::string& deck, int giri,
                                      const std::vector<std::string>& righe, bool* trattenuta) {
    using mz::regole::Azione;
    // The deck is dereferenced unchecked, so it must be one that leggiCarte accepts.
    mz::Posizione p = mz::regole::apertura(*mz::leggiCarte(deck), giri);
    // The action starts as a deal, and the last branch only turns away lines that are not one.
    // "move 7D from pile 3 to pile 1" gives da 3 and verso 1, so spostamento(2, 0). The card is
    // not used for the move: comparing with descrivi below catches a wrong one. "10D" and its
    // terminator just fill carta.
    for (const std::string& riga : righe) {
        Azione a = Azione::distribuzione();
        char carta[4] = {};
        int da = 0, verso = 0;
        if (riga.rfind("redeal ", 0) == 0)
            a = Azione::ridistribuzione();
        else if (std::sscanf(riga.c_str(), "move %3s from pile %d to pile %d", carta, &da,
                             &verso) == 3)
            a = Azione::spostamento(da - 1, verso - 1);
        else if (riga.rfind("deal ", 0) != 0)
            return ::testing::AssertionFailure() << "not an action: " << riga;
        if (!mz::regole::lecita(p, a))
            return ::testing::AssertionFailure() << "not allowed: " << riga;
        if (mz::regole::descrivi(p, a) != riga)
            return ::testing::AssertionFailure() << riga << " is " << mz::regole::descrivi(p, a);
        // Must be asked before p moves on, as it concerns the position the deal was made from. The
        // flag is only ever set, so the caller clears it first.
        if (a.tipo != Azione::Tipo::Sposta && mz::regole::spostamentoPossibile(p))
            *trattenuta = true;
        p = mz::regole::applica(p, a);
    }
    if (mz::regole::esito(p) != mz::regole::Esito::Vinta)
        return ::testing::AssertionFailure() << "the line ends at " << p.testo();
    return ::testing::AssertionSuccess();
}

// Every drop at once, as any player who never waits: one game only (drops commute).
bool vinceSenzaAspettare(const std::string& deck, int giri) {
    mz::Posizione p = mz::regole::apertura(*mz::leggiCarte(deck), giri);
    // Taking the first action plays every drop at once only as long as azioni lists drops ahead of
    // the deal, and it needs at least one action while the game is in progress.
    while (mz::regole::esito(p) == mz::regole::Esito::InCorso)
        p = mz::regole::applica(p, mz::regole::azioni(p).front());
    return mz::regole::esito(p) == mz::regole::Esito::Vinta;
}

TEST(HeadlessBinary, SolveSaysWhetherADealCanBeWonAndHow) {
    struct Caso {
        const char* caso;
        const char* deck;
        int giri;
        const char* primaRiga;  // how the first line starts
        bool trattenuta;        // the line holds a drop back
    };
    // The 39 actions of the first case: the opening has already dealt one four, leaving 9 deals,
    // and each of the 10 fours needs 3 drops to come together, so 9 + 30.
    const Caso casi[] = {
        // Four equal cards to each deal: every four is laid together at once.
        {"una_passata",
         "1B 1C 1D 1S 2B 2C 2D 2S 3B 3C 3D 3S 4B 4C 4D 4S 5B 5C 5D 5S 6B 6C 6D 6S 7B 7C 7D 7S "
         "8B 8C 8D 8S 9B 9C 9D 9S 10B 10C 10D 10S",
         2, "winnable: 39 actions, 0 redeals of 2", false},
        {"persa",
         "1D 6C 8C 2D 10S 8S 4B 6S 9D 8B 7D 2S 5S 3S 9C 2C 7S 1B 4C 10B 4S 9S 10C 7B 3D 5C 5D 9B "
         "1S 3B 8D 2B 5B 1C 6B 6D 4D 10D 3C 7C",
         2, "lost", false},
        // Lost by a player who never waits; won by one who holds drops back.
        {"trattenuta",
         "4D 4S 9B 7S 6S 8B 5B 7B 4C 8D 5S 6D 6C 7C 2C 3D 2S 3B 9C 2D 8S 5C 3S 5D 1D 10D 10C 10B "
         "6B 8C 7D 3C 9D 9S 1C 1S 10S 4B 1B 2B",
         2, "winnable: ", true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.caso);
        const Result r = runHeadless(
            "--solve --giri " + std::to_string(c.giri) + " --deck '" + c.deck + "'", "");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        ASSERT_FALSE(r.out.empty());
        EXPECT_EQ(r.out[0].rfind(c.primaRiga, 0), 0u) << r.out[0];
        const std::vector<std::string> linea(r.out.begin() + 1, r.out.end());
        // A lost deal has no line to show, so nothing may follow the verdict and there is nothing
        // to replay.
        if (r.out[0].rfind("winnable", 0) != 0) {
            EXPECT_TRUE(linea.empty());
            continue;
        }
        bool trattenuta = false;
        EXPECT_TRUE(lineaVince(c.deck, c.giri, linea, &trattenuta));
        EXPECT_EQ(trattenuta, c.trattenuta);
        // The deck marked as holding drops back must be lost by playing at once; otherwise it
        // would not show that waiting matters.
        EXPECT_EQ(vinceSenzaAspettare(c.deck, c.giri), !c.trattenuta);
    }
}

TEST(HeadlessBinary, SolveRefusesABadDeck) {
    for (const char* args : {"--solve --giri 2 --deck '1B 2B 3B'", "--solve --giri 5 --deck '1B'",
                             "--solve --giri 2 --deck '1B 1B'"}) {
        const Result r = runHeadless(args, "");
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_TRUE(r.out.empty()) << args;
        // Only the start is compared, since the second command line has two faults, its allowance
        // and its deck, and either may be named first.
        EXPECT_EQ(r.err.rfind("mazzetti-headless: --", 0), 0u) << r.err;
    }
}

}  // namespace
