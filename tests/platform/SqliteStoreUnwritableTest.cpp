// A data folder that nobody may write to, root included: the permission tests of the store skip
// when run as root, and this one stands in for them there. /proc takes no new files from anyone.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/MemoryStore.h"
#include "platform/SqliteStore.h"

namespace mz {
namespace {

TEST(SqliteStoreUnwritableTest, AFolderNobodyCanWriteGivesAGameWithoutSaving) {
    const std::filesystem::path file = "/proc/mazzetti.db";
    if (!std::filesystem::is_directory("/proc")) GTEST_SKIP() << "no /proc here";
    std::ostringstream diagnostica;
    auto store = SqliteStore::open(file, diagnostica);
    ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
    const std::string detto = diagnostica.str();
    EXPECT_EQ(detto.find('\n'), detto.size() - 1) << "one line: " << detto;
    EXPECT_NE(detto.find(file.string()), std::string::npos) << detto;
    EXPECT_EQ(store->read("Mazzo"), 0) << "starts on the defaults";
    store->write("partite", 3);
    EXPECT_EQ(store->read("partite"), 3) << "keeps running, without saving";
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace mz
