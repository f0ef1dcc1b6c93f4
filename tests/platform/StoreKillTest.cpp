// The settings file under a kill -9: a helper process writes counters and reports each write
// once it has returned; the test kills it at random moments, over and over, and after each kill
// the file must open cleanly (nothing put aside) and hold at least every reported value.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "platform/SqliteStore.h"

namespace mz {
namespace {

namespace fs = std::filesystem;

#ifdef MZ_STORE_WRITER_BIN

struct Scrittore {
    pid_t pid = -1;
    int uscita = -1;  // the read end of its standard output
};

Scrittore avvia(const fs::path& file) {
    int tubo[2];
    if (::pipe(tubo) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(tubo[1], STDOUT_FILENO);
        ::close(tubo[0]);
        ::close(tubo[1]);
        ::execl(MZ_STORE_WRITER_BIN, MZ_STORE_WRITER_BIN, file.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(tubo[1]);
    return {pid, tubo[0]};
}

// Reads what is in the pipe up to `righe` complete lines (all of it when `righe` is negative,
// until the writer's end closes), adding each "KEY VALUE" line to `riportati`.
void leggi(int fd, int righe, std::string& resto, std::map<std::string, std::int32_t>& riportati) {
    char buf[4096];
    int lette = 0;
    while (righe < 0 || lette < righe) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return;
        resto.append(buf, static_cast<size_t>(n));
        for (size_t fine; (fine = resto.find('\n')) != std::string::npos;) {
            std::istringstream riga(resto.substr(0, fine));
            resto.erase(0, fine + 1);
            std::string chiave;
            std::int32_t valore = 0;
            if (riga >> chiave >> valore) {
                riportati[chiave] = valore;
                ++lette;
            }
        }
    }
}

TEST(StoreKillTest, EveryReportedWriteSurvivesAKillAtAnyMoment) {
    const fs::path dir =
        fs::temp_directory_path() / ("mazzetti-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "dati" / "mazzetti.db";
    std::mt19937 caso(20240611);
    std::map<std::string, std::int32_t> riportati;
    int uccisioniDopoScritture = 0;

    constexpr int kUccisioni = 120;
    for (int volta = 0; volta < kUccisioni; ++volta) {
        SCOPED_TRACE("kill " + std::to_string(volta));
        const Scrittore s = avvia(file);
        ASSERT_GT(s.pid, 0);
        std::string resto;
        // Half the kills after some reported writes, half after a random pause (which may fall
        // while the file is being opened or created).
        if (caso() % 2 == 0) {
            leggi(s.uscita, static_cast<int>(caso() % 25), resto, riportati);
            ++uccisioniDopoScritture;
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(caso() % 20000));
        }
        ::kill(s.pid, SIGKILL);
        int stato = 0;
        ::waitpid(s.pid, &stato, 0);
        ASSERT_TRUE(WIFSIGNALED(stato)) << "the writer ended by itself: status " << stato;
        // Lines already in the pipe were reported before the kill.
        leggi(s.uscita, -1, resto, riportati);
        ::close(s.uscita);

        std::ostringstream diagnostica;
        auto store = SqliteStore::open(file, diagnostica);
        EXPECT_EQ(diagnostica.str(), "") << "the file opens cleanly";
        ASSERT_NE(dynamic_cast<SqliteStore*>(store.get()), nullptr);
        for (const auto& [chiave, valore] : riportati)
            EXPECT_GE(store->read(chiave), valore) << chiave << " lost a reported write";
        for (const auto& voce : fs::directory_iterator(file.parent_path()))
            EXPECT_EQ(voce.path().filename().string().find(".corrupt-"), std::string::npos)
                << "put aside: " << voce.path();
        if (HasFatalFailure()) break;
    }
    EXPECT_GT(uccisioniDopoScritture, kUccisioni / 4);
    EXPECT_FALSE(riportati.empty()) << "no write was ever reported";
    fs::remove_all(dir);
}

#else

TEST(StoreKillTest, EveryReportedWriteSurvivesAKillAtAnyMoment) {
    GTEST_SKIP() << "built without the store writer helper";
}

#endif

}  // namespace
}  // namespace mz
