// The real program on a settings file it cannot use as it is. At the game's usual place a damaged
// file is put aside and the game starts afresh; a file named with --store that is not the game's
// is left exactly as it is and refused; a store that can be read but not written is played on
// without saving, with a notice on screen. Whatever happens, the program says so in one line on
// the error stream and the player's file still exists byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/SqliteStore.h"
#include "platform/StoreFiles.h"

namespace mz {
namespace {

namespace fs = std::filesystem;

using test::readBytes;
using test::writeBytes;

// A store of the game's whose header asks for a newer SQLite: byte 18 is the version needed to
// write the file, byte 19 the version needed to read it.
void formatoNuovo(const fs::path& f, int byte) {
    test::runSql(f,
                 "CREATE TABLE chiavi (key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                 "INSERT INTO chiavi VALUES ('Mazzo', 2);");
    std::fstream file(f, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(byte);
    file.put('\3');
}

enum class Esito {
    Accantonato,  // put aside, a fresh store in its place
    Rifiutato,    // left alone, and the program refuses to start (status 2)
    SenzaSalvare  // left alone, and the game plays without saving
};

struct CasoFile {
    const char* nome;
    std::function<void(const fs::path&)> prepara;
    bool alSuoPosto;  // at the usual place (XDG_DATA_HOME), else named with --store
    Esito esito;
};

void PrintTo(const CasoFile& c, std::ostream* out) {
    *out << c.nome;
}

class StoreCattivo : public ::testing::Test {
  protected:
    fs::path dir = fs::temp_directory_path() /
                   ("mazzetti-cattivo-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path dati = dir / "xdg";
    std::string out, err;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Plays `script` in mazzetti-headless; the usual place for the settings is under `dati`.
    int gioca(const std::string& argomenti, const std::string& script) {
        const fs::path scriptFile = dir / "script.txt";
        writeBytes(scriptFile, script);
        const std::string cmd = "XDG_DATA_HOME='" + dati.string() + "' '" + MZ_HEADLESS_BIN + "' " +
                                argomenti + " '" + scriptFile.string() + "' > '" +
                                (dir / "out.txt").string() + "' 2> '" + (dir / "err.txt").string() +
                                "'";
        const int stato = std::system(cmd.c_str());
        out = readBytes(dir / "out.txt");
        err = readBytes(dir / "err.txt");
        fs::remove(dir / "out.txt");
        fs::remove(dir / "err.txt");
        fs::remove(scriptFile);
        EXPECT_TRUE(WIFEXITED(stato));
        return WEXITSTATUS(stato);
    }
};

class StoreCattivoTest : public StoreCattivo, public ::testing::WithParamInterface<CasoFile> {};

TEST_P(StoreCattivoTest, SaysOneLineAndKeepsThePlayersFile) {
    const CasoFile& caso = GetParam();
    const fs::path file = caso.alSuoPosto ? dati / "mazzetti" / "mazzetti.db" : dir / "mio.db";
    fs::create_directories(file.parent_path());
    caso.prepara(file);
    if (HasFatalFailure()) return;
    const fs::path cartella = file.parent_path();
    const auto prima = test::snapshot(cartella);
    const std::string byte = fs::is_regular_file(file) ? readBytes(file) : std::string();

    // Through the splash and the consent screen (which writes), to the menu.
    const int stato = gioca(caso.alSuoPosto ? "" : "--store '" + file.string() + "'",
                            "load Splash\nrun 6\nclick Ok\nrun 2\ndump\n");
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    EXPECT_NE(err.find(file.string()), std::string::npos) << "names the file: " << err;

    if (caso.esito == Esito::Rifiutato) {
        EXPECT_EQ(stato, 2) << err;
        EXPECT_EQ(out, "") << "no game is played";
        EXPECT_EQ(test::snapshot(cartella), prima) << "nothing is renamed, changed or added";
        return;
    }
    EXPECT_EQ(stato, 0) << err;
    EXPECT_NE(out.find("\"scene\":\"Menu\""), std::string::npos) << out.substr(0, 200);
    if (caso.esito == Esito::SenzaSalvare) {
        EXPECT_EQ(test::snapshot(cartella), prima) << "nothing is renamed, changed or added";
        return;
    }
    bool ritrovato = false;
    for (const auto& voce : fs::directory_iterator(cartella))
        if (voce.path().filename().string().rfind(file.filename().string() + ".corrupt-", 0) == 0)
            ritrovato = ritrovato || readBytes(voce.path()) == byte;
    EXPECT_TRUE(ritrovato) << "the damaged file is kept, byte for byte, beside the new one";
    std::ostringstream quiete;
    auto store = SqliteStore::open(file, quiete);
    EXPECT_EQ(quiete.str(), "");
    EXPECT_EQ(store->read("GDPR"), 1) << "the fresh store saved what the game wrote";
}

void byteCasuali(const fs::path& f) {
    std::mt19937 g(3);
    std::string b(3000, '\0');
    for (char& c : b) c = static_cast<char>(g() & 0xff);
    b[0] = 'x';
    writeBytes(f, b);
}

void altroDatabase(const fs::path& f) {
    test::runSql(
        f, "CREATE TABLE spesa (cosa TEXT, quanti INTEGER); INSERT INTO spesa VALUES ('pane', 2);");
}

void nostroTroncato(const fs::path& f) {
    {
        std::ostringstream quiete;
        auto s = SqliteStore::open(f, quiete);
        for (const char* k : {"Mazzo", "SwitchM", "partite", "partitef", "vota"}) s->write(k, 1);
    }
    fs::resize_file(f, fs::file_size(f) - 2000);
}

void cartellaAlPosto(const fs::path& f) {
    fs::create_directories(f);
    writeBytes(f / "dentro.txt", "da non toccare");
}

INSTANTIATE_TEST_SUITE_P(
    Casi, StoreCattivoTest,
    ::testing::Values(
        CasoFile{"RandomBytesAtTheUsualPlace", byteCasuali, true, Esito::Accantonato},
        CasoFile{"ForeignDatabaseAtTheUsualPlace", altroDatabase, true, Esito::Accantonato},
        CasoFile{"TruncatedStoreAtTheUsualPlace", nostroTroncato, true, Esito::Accantonato},
        CasoFile{"TruncatedStoreGiven", nostroTroncato, false, Esito::Accantonato},
        CasoFile{"NotesGiven", [](const fs::path& f) { writeBytes(f, "pane\nlatte\nuova\n"); },
                 false, Esito::Rifiutato},
        CasoFile{"RandomBytesGiven", byteCasuali, false, Esito::Rifiutato},
        CasoFile{"ForeignDatabaseGiven", altroDatabase, false, Esito::Rifiutato},
        CasoFile{"SqliteHeaderOnlyGiven",
                 [](const fs::path& f) { writeBytes(f, std::string("SQLite format 3\0", 16)); },
                 false, Esito::Rifiutato},
        CasoFile{"FolderGiven", cartellaAlPosto, false, Esito::Rifiutato},
        CasoFile{"FolderAtTheUsualPlace", cartellaAlPosto, true, Esito::SenzaSalvare},
        CasoFile{"NewerWriteFormatGiven", [](const fs::path& f) { formatoNuovo(f, 18); }, false,
                 Esito::SenzaSalvare},
        CasoFile{"NewerReadFormatAtTheUsualPlace", [](const fs::path& f) { formatoNuovo(f, 19); },
                 true, Esito::SenzaSalvare}),
    [](const ::testing::TestParamInfo<CasoFile>& i) { return std::string(i.param.nome); });

// The player sees that nothing will be saved: a caption over the scene for a few seconds, once.
TEST_F(StoreCattivo, AStoreThatCannotBeWrittenShowsANoticeOnScreen) {
    const fs::path file = dir / "nuovo.db";
    formatoNuovo(file, 18);
    if (HasFatalFailure()) return;
    const int stato = gioca("--store '" + file.string() + "'",
                            "load Menu\nrun 1\ndump\nclick Opzioni\nrun 1.5\ndump\nrun 5\ndump\n");
    EXPECT_EQ(stato, 0) << err;
    std::vector<std::string> stati;
    std::istringstream righe(out);
    for (std::string riga; std::getline(righe, riga);) stati.push_back(riga);
    ASSERT_EQ(stati.size(), 3u) << out.substr(0, 300);
    const std::string avviso = "Impossibile salvare";
    EXPECT_NE(stati[0].find(avviso), std::string::npos) << "shown over the menu";
    EXPECT_NE(stati[1].find("\"scene\":\"Opzioni\""), std::string::npos);
    EXPECT_NE(stati[1].find(avviso), std::string::npos) << "still shown on the next screen";
    EXPECT_EQ(stati[2].find(avviso), std::string::npos) << "gone after a few seconds";
    EXPECT_NE(stati[2].find("\"Mazzo\":2"), std::string::npos) << "the file's values are used";
}

}  // namespace
}  // namespace mz
