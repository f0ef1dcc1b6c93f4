// The real program on a settings file it cannot use as it is: it must start, say so in one line
// on the error stream, play the script and exit normally, and the player's file must still exist
// byte for byte (in place, or put aside next to it).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/SqliteStore.h"

namespace mz {
namespace {

namespace fs = std::filesystem;

std::string leggiTutto(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void scriviTutto(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

struct CasoFile {
    const char* nome;
    std::function<void(const fs::path&)> prepara;
    bool cartella;  // the store's path is a folder
};

void PrintTo(const CasoFile& c, std::ostream* out) {
    *out << c.nome;
}

class StoreCattivoTest : public ::testing::TestWithParam<CasoFile> {
  protected:
    fs::path dir = fs::temp_directory_path() /
                   ("mazzetti-cattivo-" + std::to_string(::getpid()) + "-" + GetParam().nome);
    fs::path file = dir / "mazzetti.db";
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_P(StoreCattivoTest, TheGameStartsSaysOneLineAndKeepsThePlayersFile) {
    GetParam().prepara(file);
    const std::string prima = GetParam().cartella ? std::string() : leggiTutto(file);
    // Through the splash and the consent screen (which writes), to the menu.
    scriviTutto(dir / "script.txt", "load Splash\nrun 6\nclick Ok\nrun 2\ndump\n");
    const std::string cmd = std::string("'") + MZ_HEADLESS_BIN + "' --store '" + file.string() +
                            "' '" + (dir / "script.txt").string() + "' > '" +
                            (dir / "out.txt").string() + "' 2> '" + (dir / "err.txt").string() +
                            "'";
    const int stato = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(stato));
    EXPECT_EQ(WEXITSTATUS(stato), 0) << leggiTutto(dir / "err.txt");

    const std::string err = leggiTutto(dir / "err.txt");
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    EXPECT_NE(err.find(file.string()), std::string::npos) << "names the file: " << err;
    const std::string out = leggiTutto(dir / "out.txt");
    EXPECT_NE(out.find("\"scene\":\"Menu\""), std::string::npos) << out.substr(0, 200);

    if (GetParam().cartella) {
        EXPECT_TRUE(fs::is_directory(file));
        EXPECT_EQ(leggiTutto(file / "dentro.txt"), "da non toccare");
        return;
    }
    bool ritrovato = false;
    for (const auto& voce : fs::directory_iterator(dir))
        if (voce.path().filename().string().rfind("mazzetti.db.corrupt-", 0) == 0)
            ritrovato = ritrovato || leggiTutto(voce.path()) == prima;
    EXPECT_TRUE(ritrovato) << "the damaged file is kept, byte for byte, beside the new one";
    std::ostringstream quiete;
    auto store = SqliteStore::open(file, quiete);
    EXPECT_EQ(quiete.str(), "");
    EXPECT_EQ(store->read("GDPR"), 1) << "the fresh store saved what the game wrote";
}

INSTANTIATE_TEST_SUITE_P(
    Casi, StoreCattivoTest,
    ::testing::Values(
        CasoFile{"RandomBytes",
                 [](const fs::path& f) {
                     std::mt19937 g(3);
                     std::string b(3000, '\0');
                     for (char& c : b) c = static_cast<char>(g() & 0xff);
                     b[0] = 'x';
                     scriviTutto(f, b);
                 },
                 false},
        CasoFile{"TruncatedDatabase",
                 [](const fs::path& f) {
                     {
                         std::ostringstream quiete;
                         auto s = SqliteStore::open(f, quiete);
                         for (const char* k : {"Mazzo", "SwitchM", "partite", "partitef", "vota"})
                             s->write(k, 1);
                     }
                     fs::resize_file(f, fs::file_size(f) - 2000);
                 },
                 false},
        CasoFile{"FolderInPlaceOfTheFile",
                 [](const fs::path& f) {
                     fs::create_directories(f);
                     scriviTutto(f / "dentro.txt", "da non toccare");
                 },
                 true}),
    [](const ::testing::TestParamInfo<CasoFile>& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace mz
