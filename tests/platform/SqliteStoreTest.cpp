/*
 * Opens a key-value store on a real SQLite file in a temporary folder, then disturbs the file, its
 * folder or the process limits and checks what the store reads, saves and reports. A run usually
 * goes through a fixture that owns the paths and one diagnostics stream, closes the store by
 * ending a block or resetting the pointer, and opens it again to see what reached the disk.
 * Helpers write broken files directly, without the store. The outcome is told by the store's
 * concrete type, SQLite or memory, by the number of diagnostic lines, and by files compared byte
 * for byte. The last tests cover listing through wrappers and the default path.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/MemoryStore.h"
#include "platform/SqliteStore.h"
#include "platform/StoreFiles.h"

namespace mz {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::runSql;
using test::snapshot;
using test::writeBytes;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// The same seed gives the same bytes in each run, so a failing case can be repeated, and different
// seeds tell two damaged files apart. The count must be at least 1, because the first byte is
// overwritten.
std::string randomBytes(std::size_t count, std::uint32_t seed) {
    std::mt19937 engine(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(engine() & 0xff);
    bytes[0] = 'x';  // certainly not the start of an SQLite header
    return bytes;
}

// Gives one test a folder of its own and removes it afterwards. It must be created while a test is
// running, since its name is taken from the current test.
class TempDir {
  public:
    TempDir() {
        static int counter = 0;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test programs running side by side apart, and the counter keeps two
        // folders within one process apart.
        std::string name = std::string("mazzetti-") + test->test_suite_name() + "-" + test->name() +
                           "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        // Parameterised suites and tests have a slash in their names, as in
        // Cases/DamagedStoreTest, which would otherwise turn into nested folders.
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path_ = fs::temp_directory_path() / name;
        // A run that was killed may have left a folder of this name, if its process id has come
        // round again.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    // Uses the overloads that take an error code, because an exception leaving a destructor would
    // end the whole test program.
    ~TempDir() {
        // Tests may leave folders without write permission behind a failure.
        std::error_code ec;
        // Each entry gets its permissions before the iterator moves on, so a folder is already
        // open to its owner when the walk goes down into it.
        for (auto it = fs::recursive_directory_iterator(path_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// The members are initialised in the order they are declared: folder needs dir, and file needs
// folder. Stores are local to the test bodies, so they are closed before the diagnostics stream
// and the folder go away.
class SqliteStoreTest : public ::testing::Test {
  protected:
    // Every open of one test appends to the same stream, so a count of lines covers all the opens
    // and failed writes so far, not just the latest store.
    std::unique_ptr<KeyValueStore> open() { return SqliteStore::open(file, diagnostics); }

    // Splits what was reported into lines; a newline at the end adds no empty line, so one message
    // counts as 1.
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::istringstream in(diagnostics.str());
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }

    // The files next to the store that were put aside, oldest name first.
    std::vector<fs::path> asideFiles(const std::string& of = "mazzetti.db") const {
        // Directory order is unspecified, hence the sort below before the result is used by index.
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind(of + ".corrupt-", 0) == 0)
                found.push_back(entry.path());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    // A healthy store holding a few values, made through the store itself.
    void makeHealthyStore(const std::map<std::string, std::int32_t>& values) {
        // Declared before the store so that it outlives it: a store still reports failed writes to
        // its stream after it was opened.
        std::ostringstream quiet;
        auto store = SqliteStore::open(file, quiet);
        for (const auto& [key, value] : values) store->write(key, value);
        // A fatal assertion leaves only this helper, not the test that called it, so callers check
        // HasFatalFailure() before they go on.
        ASSERT_EQ(quiet.str(), "");
    }

    TempDir dir;
    fs::path folder = dir.path() / "data";
    fs::path file = folder / "mazzetti.db";
    std::ostringstream diagnostics;
};

// Tells which kind of store an open gave: null means the memory fallback or no store at all. The
// result is borrowed and ends with the unique_ptr.
SqliteStore* asSqlite(const std::unique_ptr<KeyValueStore>& store) {
    return dynamic_cast<SqliteStore*>(store.get());
}

TEST_F(SqliteStoreTest, ValuesSurviveReopening) {
    const std::map<std::string, std::int32_t> values = {
        {"Mazzo", 1},
        {"SwitchM", -7},
        {"partite", std::numeric_limits<std::int32_t>::max()},
        {"vittoried", std::numeric_limits<std::int32_t>::min()}};
    {
        // The inner block closes this store, so that the checks after it read from the file and
        // not from anything the first store still remembers.
        auto store = open();  // the folder does not exist yet
        ASSERT_NE(asSqlite(store), nullptr);
        for (const auto& [key, value] : values) store->write(key, value);
        store->write("GDPR", 1);
        store->write("GDPR", 0);  // overwritten, not added twice
        EXPECT_EQ(store->read("Mazzo"), 1);
    }
    auto store = open();
    ASSERT_NE(asSqlite(store), nullptr);
    for (const auto& [key, value] : values) EXPECT_EQ(store->read(key), value) << key;
    std::map<std::string, std::int32_t> expected = values;
    expected["GDPR"] = 0;
    // Compares the whole map, so a second row for GDPR or a stray key would show, which reading
    // known keys one by one would not.
    EXPECT_EQ(asSqlite(store)->entries(), expected);
    EXPECT_EQ(entriesOf(*store), expected);
    EXPECT_EQ(diagnostics.str(), "") << "a healthy store opens silently";
    EXPECT_FALSE(store->savingFailed());
}

TEST_F(SqliteStoreTest, KeysNeverWrittenReadZeroAndStayAbsent) {
    {
        auto store = open();
        store->write("mazzo", 3);
        EXPECT_EQ(store->read("Mazzo"), 0) << "keys are case-sensitive";
        EXPECT_EQ(store->read("vota"), 0);
        // Reading Mazzo and vota must not have added rows for them: only mazzo was written.
        EXPECT_EQ(asSqlite(store)->entries().size(), 1u);
    }
    auto store = open();
    EXPECT_EQ(store->read("Mazzo"), 0);
    EXPECT_EQ(store->read("mazzo"), 3);
    EXPECT_EQ(asSqlite(store)->entries().size(), 1u);
}

// Another connection sees the row while the store is still open: nothing waits in a transaction.
TEST_F(SqliteStoreTest, WriteIsCommittedWhenItReturns) {
    auto store = open();
    store->write("partitem", 12);
    // Uses plain SQLite and not a second store, so the check does not depend on the code under
    // test.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM chiavi WHERE key = 'partitem'", -1,
                                 &query, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(query, 0), 12);
    // The statement goes first: sqlite3_close refuses to close a connection that still has one
    // open.
    sqlite3_finalize(query);
    sqlite3_close(other);
}

TEST_F(SqliteStoreTest, KeysAreStoredVerbatim) {
    // Keys that would mean something else if pasted into SQL text, the empty key, and a pair that
    // differs only after a NUL byte. The length 10 is given because a plain C string would end at
    // the NUL and become the same key as "nul".
    const std::vector<std::string> keys = {
        "O'Brien", "\"quoted\"",      "'); DROP TABLE chiavi; --",    "x' OR '1'='1", "?1",
        "",        "trailing space ", std::string("nul\0inside", 10), "nul",          "chiavi"};
    {
        auto store = open();
        // Values start at 1, since a lost key reads as 0 and the first one would then pass
        // unnoticed.
        for (std::size_t i = 0; i < keys.size(); ++i)
            store->write(keys[i], static_cast<std::int32_t>(i + 1));
    }
    auto store = open();
    ASSERT_NE(asSqlite(store), nullptr);
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store->read(keys[i]), static_cast<std::int32_t>(i + 1)) << keys[i];
    // Ten keys must give ten rows; fewer would mean that two of them had been merged.
    EXPECT_EQ(asSqlite(store)->entries().size(), keys.size());
    EXPECT_EQ(diagnostics.str(), "");
}

TEST_F(SqliteStoreTest, EmptyFileBecomesANewStore) {
    // SQLite takes a file of no bytes for a new database, so this is not damage: nothing is put
    // aside and nothing reported.
    fs::create_directories(folder);
    writeBytes(file, "");
    {
        auto store = open();
        ASSERT_NE(asSqlite(store), nullptr);
        EXPECT_EQ(store->read("Mazzo"), 0);
        store->write("Mazzo", 2);
    }
    auto store = open();
    EXPECT_EQ(store->read("Mazzo"), 2);
    EXPECT_EQ(diagnostics.str(), "");
    EXPECT_TRUE(asideFiles().empty());
}

// A named way to spoil the file. The label becomes the test's name, so it may hold only letters,
// digits and underscores. The function is called with a path whose folder already exists.
struct DamageCase {
    const char* label;
    std::function<void(const fs::path&)> make;
};

// GoogleTest finds this by argument type and prints the label in its messages instead of the raw
// bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.label;
}

class DamagedStoreTest : public SqliteStoreTest,
                         public ::testing::WithParamInterface<DamageCase> {};

// Whatever is wrong, the player's file is kept byte for byte under a new name, and the game
// starts on the defaults with a working store.
TEST_P(DamagedStoreTest, IsMovedAsideAndReplacedByAFreshStore) {
    fs::create_directories(folder);
    GetParam().make(file);
    // The helpers that make the file may fail inside their own function; without a well-made file
    // the checks below would mean nothing.
    if (HasFatalFailure()) return;
    // Read before the open, which is expected to move this file away.
    const std::string original = readBytes(file);

    {
        auto store = open();
        ASSERT_NE(asSqlite(store), nullptr) << diagnostics.str();
        const auto aside = asideFiles();
        // Must be fatal, because aside[0] is used next.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readBytes(aside[0]), original);
        const auto said = lines();
        ASSERT_EQ(said.size(), 1u) << diagnostics.str();
        // The one message has to name both places: where the file was and where its bytes are now.
        EXPECT_NE(said[0].find(aside[0].string()), std::string::npos) << said[0];
        EXPECT_NE(said[0].find(file.string()), std::string::npos) << said[0];
        for (const char* key : {"Mazzo", "SwitchM", "SwitchS", "partite", "GDPR"})
            EXPECT_EQ(store->read(key), 0) << key;
        EXPECT_TRUE(asSqlite(store)->entries().empty());
        store->write("SwitchS", 1);
    }
    auto store = open();
    EXPECT_EQ(store->read("SwitchS"), 1) << "the fresh store keeps what is written to it";
    // Still the one line and one aside file of the first open, so the second open found the
    // replacement healthy.
    EXPECT_EQ(lines().size(), 1u) << diagnostics.str();
    EXPECT_EQ(asideFiles().size(), 1u);
}

// Fills a real store, then cuts `keep` bytes off its end: with 2000, a file of 12288 bytes would
// be left with 10288, which is no whole number of 4096-byte pages. The inner block closes the
// store before the size is taken.
void truncatedStore(const fs::path& file, std::uintmax_t keep) {
    {
        std::ostringstream quiet;
        auto store = SqliteStore::open(file, quiet);
        for (const char* key : {"Mazzo", "SwitchM", "SwitchS", "partite", "partitef", "GDPR"})
            store->write(key, 1);
    }
    const std::uintmax_t size = fs::file_size(file);
    // The sizes are unsigned, so cutting more than there is would wrap round to a huge new size.
    ASSERT_GT(size, keep);
    fs::resize_file(file, size - keep);
}

// INTEGER is only a preference in SQLite: text such as 'molte' and reals such as 2.5 are stored as
// they are. A TEXT primary key also admits NULL. The bad-row cases rely on both.
const char* const kOurTable = "CREATE TABLE chiavi (key TEXT PRIMARY KEY, value INTEGER NOT NULL);";

// A store far larger than any the game makes, as something else might fill one: `rows` rows
// besides two of the game's keys.
void largeStore(const fs::path& file, int rows) {
    // The recursion counts from 0 to rows - 1, so 60000 gives riga0000000 to riga0059999, each
    // holding its own number, and 60002 rows with the two of the game.
    runSql(file,
           std::string(kOurTable) +
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
               std::to_string(rows) +
               ") INSERT INTO chiavi SELECT printf('riga%07d', i), i FROM n;"
               "INSERT INTO chiavi VALUES ('Mazzo', 2), ('GDPR', 1);");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedStoreTest,
    ::testing::Values(
        DamageCase{"RandomBytes", [](const fs::path& f) { writeBytes(f, randomBytes(5000, 7)); }},
        DamageCase{"FewBytes", [](const fs::path& f) { writeBytes(f, "SQLite"); }},
        DamageCase{"HeaderOnly",
                   [](const fs::path& f) { writeBytes(f, std::string("SQLite format 3\0", 16)); }},
        DamageCase{"TruncatedByAPage", [](const fs::path& f) { truncatedStore(f, 4096); }},
        DamageCase{"TruncatedTail", [](const fs::path& f) { truncatedStore(f, 2000); }},
        DamageCase{"ForeignTable",
                   [](const fs::path& f) {
                       // A sound database, but without a table called chiavi.
                       runSql(f,
                              "CREATE TABLE punteggi (nome TEXT, punti INTEGER);"
                              "INSERT INTO punteggi VALUES ('anna', 3);");
                   }},
        DamageCase{"TextValueColumn",
                   [](const fs::path& f) {
                       // A TEXT column turns the integers written to it into text, so this table
                       // cannot hold the game's values even though its names fit.
                       runSql(f,
                              "CREATE TABLE chiavi (key TEXT PRIMARY KEY, value TEXT);"
                              "INSERT INTO chiavi VALUES ('Mazzo', '1');");
                   }},
        DamageCase{"KeyNotUnique",
                   [](const fs::path& f) {
                       // Without a unique key one name can have two values, here 1 and 2, and
                       // nothing says which one counts.
                       runSql(f,
                              "CREATE TABLE chiavi (key TEXT, value INTEGER NOT NULL);"
                              "INSERT INTO chiavi VALUES ('Mazzo', 1), ('Mazzo', 2);");
                   }},
        // What only the full check finds, which every store of the game's size gets.
        DamageCase{"IndexNotMatchingItsRows",
                   [](const fs::path& f) {
                       // The index is built over value and its declaration is then rewritten to
                       // say key. Its entries no longer agree with the table, although each page
                       // by itself is well formed. SQLite allows the edit of sqlite_master only
                       // with writable_schema on.
                       runSql(f, std::string(kOurTable) +
                                     "INSERT INTO chiavi VALUES ('Mazzo', 1), ('GDPR', 1);"
                                     "CREATE INDEX valori ON chiavi(value);"
                                     "PRAGMA writable_schema = ON;"
                                     "UPDATE sqlite_master SET sql = 'CREATE INDEX valori ON "
                                     "chiavi(key)' WHERE name = 'valori';");
                   }},
        // A large one gets the quick check, which still reads every page.
        DamageCase{"LargeAndTruncated",
                   [](const fs::path& f) {
                       largeStore(f, 60000);
                       // Cuts 81920 bytes off the end, so pages that the table still refers to are
                       // gone.
                       fs::resize_file(f, fs::file_size(f) - 20 * 4096);
                   }},
        DamageCase{"ColumnWithoutDefault",
                   [](const fs::path& f) {
                       // The extra column must be filled and has no default, so inserting just a
                       // key and a value would be refused. Compare ExtraColumn among the bad rows,
                       // where the added column may be NULL and the store is used.
                       runSql(f,
                              "CREATE TABLE chiavi (key TEXT PRIMARY KEY, value INTEGER NOT NULL,"
                              " nota TEXT NOT NULL);");
                   }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.label); });

// One unusual row inside an otherwise good store. `bad` is SQL placed after VALUES, so it carries
// its own parentheses.
struct BadRowCase {
    const char* label;
    const char* table;   // how the table is made
    const char* bad;     // the one row the game never writes
    const char* badKey;  // the key that row would give, read as its default; nullptr if none
};

void PrintTo(const BadRowCase& c, std::ostream* out) {
    *out << c.label;
}

class BadRowTest : public SqliteStoreTest, public ::testing::WithParamInterface<BadRowCase> {};

// A row the game never writes costs only that row: it reads as the key's default, every other
// value is kept, and the file stays where it is.
TEST_P(BadRowTest, ReadsAsTheDefaultAndKeepsEveryGoodValue) {
    const BadRowCase& c = GetParam();
    fs::create_directories(folder);
    // The good rows go in first and the bad one last, in the same table, so one file shows both
    // that the values are kept and that the row is passed over.
    runSql(file, std::string(c.table) +
                     "INSERT INTO chiavi (key, value) VALUES ('GDPR', 1), ('Mazzo', 2),"
                     " ('SwitchM', 1), ('partitem', 20), ('vittoriem', 4);" +
                     "INSERT INTO chiavi (key, value) VALUES " + c.bad + ";");
    if (HasFatalFailure()) return;
    const std::map<std::string, std::int32_t> good = {
        {"GDPR", 1}, {"Mazzo", 2}, {"SwitchM", 1}, {"partitem", 20}, {"vittoriem", 4}};
    {
        auto store = open();
        ASSERT_NE(asSqlite(store), nullptr) << diagnostics.str();
        EXPECT_TRUE(asideFiles().empty());
        for (const auto& [key, value] : good) EXPECT_EQ(store->read(key), value) << key;
        if (c.badKey != nullptr) {
            EXPECT_EQ(store->read(c.badKey), 0) << c.badKey;
        }
        // The bad row is absent from the listing too; it does not appear there with the value 0.
        EXPECT_EQ(entriesOf(*store), good);
        // Writing must work with the bad row still in the table, and the next open must accept the
        // file again without a message.
        store->write("vota", 1);
    }
    auto store = open();
    EXPECT_EQ(store->read("vota"), 1);
    EXPECT_EQ(store->read("partitem"), 20);
    EXPECT_EQ(diagnostics.str(), "");
    EXPECT_TRUE(asideFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadRowTest,
    ::testing::Values(
        BadRowCase{"TextValue", kOurTable, "('partite', 'molte')", "partite"},
        BadRowCase{"RealValue", kOurTable, "('partite', 2.5)", "partite"},
        BadRowCase{"BlobValue", kOurTable, "('partite', x'0102')", "partite"},
        BadRowCase{"ValueBeyond32Bits", kOurTable, "('partite', 4294967296)", "partite"},
        BadRowCase{"ValueBelow32Bits", kOurTable, "('partite', -2147483649)", "partite"},
        BadRowCase{"BlobKey", kOurTable, "(x'7061727469746566', 3)", "partitef"},
        BadRowCase{"NullKey", kOurTable, "(NULL, 3)", nullptr},
        BadRowCase{"ExtraColumn",
                   "CREATE TABLE chiavi (key TEXT PRIMARY KEY, value INTEGER NOT NULL, nota TEXT);",
                   "('partite', 'molte')", "partite"}),
    [](const ::testing::TestParamInfo<BadRowCase>& info) { return std::string(info.param.label); });

// A value stored before the raise, written as an SQL literal, and the value expected after it.
// When `row` is set but `as32` is empty, the value is one that only the file can hold.
struct CountCase {
    const char* row;                   // the value stored before, as SQL; nullptr: never written
    std::optional<std::int32_t> as32;  // the same value, when it is a 32-bit integer
    std::int32_t after;
};

// Both stores raise a counter the same way, and only the counter moves. The file may hold a
// value the game never writes: it counts as the default, 0.
TEST_F(SqliteStoreTest, IncrementAddsOneAndStopsAtTheTop) {
    // The edges are the point: 2147483646 rises to 2147483647, which then stays, and -2147483648
    // becomes -2147483647. Text, a real, a blob and a number beyond 32 bits each count as 0 and so
    // become 1.
    const CountCase cases[] = {
        {nullptr, std::nullopt, 1},
        {"0", 0, 1},
        {"41", 41, 42},
        {"-5", -5, -4},
        {"2147483646", kMax - 1, kMax},
        {"2147483647", kMax, kMax},
        {"-2147483648", kMin, kMin + 1},
        {"'molte'", std::nullopt, 1},
        {"2.5", std::nullopt, 1},
        {"4294967296", std::nullopt, 1},
        {"x'01'", std::nullopt, 1},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.row ? c.row : "never written");
        // Each case needs a new file, as the table could not be created a second time. The store
        // of the case before is closed by now.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // vittoried is a bystander: its 7 must be the same after the raise.
        std::string sql = std::string(kOurTable) + "INSERT INTO chiavi VALUES ('vittoried', 7);";
        if (c.row) sql += std::string("INSERT INTO chiavi VALUES ('partited', ") + c.row + ");";
        runSql(file, sql);
        {
            auto store = open();
            ASSERT_NE(asSqlite(store), nullptr) << diagnostics.str();
            EXPECT_EQ(store->increment("partited"), c.after);
            EXPECT_EQ(store->read("partited"), c.after);
            EXPECT_EQ(store->read("vittoried"), 7);
        }
        // Read through a new store once the first is closed, so the value must have come from the
        // file.
        EXPECT_EQ(open()->read("partited"), c.after) << "committed";

        // The case that was never written goes on: the memory store then has no partited either,
        // and its raise must give 1.
        if (c.row && !c.as32) continue;  // a memory store holds only 32-bit values
        MemoryStore memory({{"vittoried", 7}});
        if (c.as32) memory.write("partited", *c.as32);
        EXPECT_EQ(memory.increment("partited"), c.after);
        EXPECT_EQ(memory.entries(),
                  (std::map<std::string, std::int32_t>{{"partited", c.after}, {"vittoried", 7}}));
    }
    EXPECT_EQ(diagnostics.str(), "");
}

// Two copies raising the same counters in turns, each from its own connection: every raise counts.
TEST_F(SqliteStoreTest, TwoCopiesRaisingTogetherLoseNoCount) {
    auto first = open();
    auto second = open();
    ASSERT_NE(asSqlite(first), nullptr);
    ASSERT_NE(asSqlite(second), nullptr);
    // Both copies look at the counter before the first raise. One that raised from the value it
    // remembered would then go from 0 to 1 like the other, and a count would be lost.
    EXPECT_EQ(first->read("partite"), 0);
    EXPECT_EQ(second->read("partite"), 0);
    for (int i = 0; i < 50; ++i) {
        first->increment("partite");
        second->increment("partite");
        // Over the 50 turns this happens 10 times and the line below 5 times, which gives the 15
        // expected; partite is raised twice a turn, hence 100.
        if (i % 5 == 0) second->increment("vittoriem");
        if (i % 10 == 0) first->increment("vittoriem");
    }
    EXPECT_EQ(first->read("partite"), 100);
    EXPECT_EQ(second->read("partite"), 100);
    EXPECT_EQ(first->read("vittoriem"), 15);
    first.reset();
    second.reset();
    EXPECT_EQ(open()->read("partite"), 100);
    EXPECT_EQ(diagnostics.str(), "");
}

// Takes the same kind of cases as the damage tests, but opens with StoreFile::Chosen, where the
// expected outcome is a refusal and not a replacement.
class ChosenFileTest : public SqliteStoreTest, public ::testing::WithParamInterface<DamageCase> {};

// A file the player named that is not the game's is refused, and not one byte of it, nor of its
// folder, changes.
TEST_P(ChosenFileTest, ThatIsNotTheGamesIsRefusedAndLeftAlone) {
    fs::create_directories(folder);
    GetParam().make(file);
    if (HasFatalFailure()) return;
    // Covers the whole temporary folder, so a journal or an aside file left next to the chosen one
    // would show as well.
    const auto before = snapshot(dir.path());
    auto store = SqliteStore::open(file, diagnostics, StoreFile::Chosen);
    // No store at all, not even one in memory, so a caller that passes Chosen has to check for
    // null.
    EXPECT_EQ(store, nullptr);
    const auto said = lines();
    ASSERT_EQ(said.size(), 1u) << diagnostics.str();
    EXPECT_NE(said[0].find(file.string()), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("left as it is"), std::string::npos) << said[0];
    EXPECT_EQ(snapshot(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChosenFileTest,
    ::testing::Values(
        DamageCase{"Notes", [](const fs::path& f) { writeBytes(f, "pane\nlatte\n"); }},
        DamageCase{"RandomBytes", [](const fs::path& f) { writeBytes(f, randomBytes(5000, 9)); }},
        DamageCase{"HeaderOnly",
                   [](const fs::path& f) { writeBytes(f, std::string("SQLite format 3\0", 16)); }},
        DamageCase{"ForeignTable",
                   [](const fs::path& f) { runSql(f, "CREATE TABLE punteggi (nome TEXT);"); }},
        DamageCase{"DatabaseWithNoTable",
                   [](const fs::path& f) { runSql(f, "PRAGMA user_version = 7;"); }},
        DamageCase{"ChiaviOfAnotherShape",
                   [](const fs::path& f) {
                       // The table has the right name but a text value column. At the usual place
                       // such a file is put aside; a chosen one stays.
                       runSql(f, "CREATE TABLE chiavi (key TEXT PRIMARY KEY, value TEXT);");
                   }},
        DamageCase{"Folder",
                   [](const fs::path& f) {
                       fs::create_directories(f);
                       writeBytes(f / "dentro.txt", "keep me");
                   }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.label); });

// The game's own file, wherever the player keeps it, is used as at the usual place; a damaged one
// is still put aside.
TEST_F(SqliteStoreTest, AChosenFileOfTheGamesIsUsed) {
    makeHealthyStore({{"Mazzo", 2}});
    if (HasFatalFailure()) return;
    auto store = SqliteStore::open(file, diagnostics, StoreFile::Chosen);
    ASSERT_NE(asSqlite(store), nullptr) << diagnostics.str();
    EXPECT_EQ(store->read("Mazzo"), 2);
    // Closes the file before it is deleted and written anew.
    store.reset();

    fs::remove(file);
    // The helper makes its file through the store, so it needs the path free. What remains is
    // recognisably the game's, and so it is replaced where a foreign file would be refused.
    truncatedStore(file, 2000);
    if (HasFatalFailure()) return;
    store = SqliteStore::open(file, diagnostics, StoreFile::Chosen);
    ASSERT_NE(asSqlite(store), nullptr) << diagnostics.str();
    EXPECT_EQ(asideFiles().size(), 1u);

    const fs::path fresh = folder / "nuovo.db";
    writeBytes(fresh, "");
    EXPECT_NE(asSqlite(SqliteStore::open(fresh, diagnostics, StoreFile::Chosen)), nullptr)
        << "an empty file becomes the store, as a missing one does";
    // The one line belongs to the truncated file; neither the healthy nor the empty one may add
    // another.
    EXPECT_EQ(lines().size(), 1u) << diagnostics.str();
}

TEST_F(SqliteStoreTest, ValuesAtTheEdgesOf32BitsAreHealthy) {
    fs::create_directories(folder);
    // The outermost values that still count as good; one step further, as in the bad-row cases,
    // reads as 0.
    runSql(file, std::string(kOurTable) +
                     "INSERT INTO chiavi VALUES ('a', 2147483647), ('b', -2147483648);"
                     "CREATE TABLE altro (x);");  // another table beside ours is tolerated
    auto store = open();
    ASSERT_NE(asSqlite(store), nullptr);
    EXPECT_EQ(store->read("a"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store->read("b"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(diagnostics.str(), "");
    EXPECT_TRUE(asideFiles().empty());
}

TEST_F(SqliteStoreTest, SecondDamageDoesNotOverwriteTheFirst) {
    fs::create_directories(folder);
    const std::string first = randomBytes(3000, 1);
    const std::string second = randomBytes(3000, 2);
    writeBytes(file, first);
    // The temporary store puts the first garbage aside, starts a new file and closes at the end of
    // this statement, so the next line can overwrite that file with other garbage.
    open()->write("Mazzo", 1);
    writeBytes(file, second);
    auto store = open();
    ASSERT_NE(asSqlite(store), nullptr);

    const auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 2u);
    // Compared as a set, since the test does not depend on which of the two names sorts first.
    // Both opens may fall within the same second.
    std::set<std::string> kept = {readBytes(aside[0]), readBytes(aside[1])};
    EXPECT_EQ(kept, (std::set<std::string>{first, second}));
    EXPECT_EQ(lines().size(), 2u);
    // The 1 written above was in the file that was overwritten, so it is gone.
    EXPECT_EQ(store->read("Mazzo"), 0);
}

// Formats local time as aside names carry it: eight digits, a hyphen and six digits. That is 15
// characters, well within the 32.
std::string stampAt(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

TEST_F(SqliteStoreTest, TakenAsideNamesAreSkipped) {
    fs::create_directories(folder);
    // Take the plain and the "-2" names for the next few seconds, whichever the open lands on.
    std::map<fs::path, std::string> taken;
    const std::time_t now = std::time(nullptr);
    // Four seconds with two names each make eight files. The open must happen within that span for
    // the "-3" check below to hold.
    for (std::time_t t = now; t <= now + 3; ++t) {
        for (const char* tail : {"", "-2"}) {
            fs::path name = file;
            name += ".corrupt-" + stampAt(t) + tail;
            // Each file holds its own name, so one that was overwritten or exchanged with another
            // is noticed.
            taken[name] = "earlier " + name.filename().string();
            writeBytes(name, taken[name]);
        }
    }
    const std::string garbage = randomBytes(100, 3);
    writeBytes(file, garbage);

    auto store = open();
    ASSERT_NE(asSqlite(store), nullptr);
    for (const auto& [name, bytes] : taken) EXPECT_EQ(readBytes(name), bytes) << name;
    const auto aside = asideFiles();
    ASSERT_EQ(aside.size(), taken.size() + 1);
    std::vector<fs::path> fresh;
    for (const auto& name : aside) {
        // What was not there before must be the single file the open added, the ninth.
        if (taken.count(name) == 0) fresh.push_back(name);
    }
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(readBytes(fresh[0]), garbage);
    const std::string name = fresh[0].filename().string();
    // The plain name and "-2" are taken in that second, so the next number is used.
    EXPECT_EQ(name.substr(name.size() - 2), "-3") << name;
}

TEST_F(SqliteStoreTest, JournalOfADamagedFileGoesAsideWithIt) {
    fs::create_directories(folder);
    fs::path journal = file;
    // The name SQLite gives its rollback journal: the database's name with this ending.
    journal += "-journal";
    const std::string garbage = randomBytes(2000, 4);
    const std::string journalBytes = randomBytes(1500, 5);
    writeBytes(file, garbage);
    writeBytes(journal, journalBytes);

    auto store = open();
    ASSERT_NE(asSqlite(store), nullptr);
    const auto aside = asideFiles();
    // Looked up under the journal's own prefix, which the default search does not match.
    const auto journalAside = asideFiles("mazzetti.db-journal");
    ASSERT_EQ(aside.size(), 1u);
    ASSERT_EQ(journalAside.size(), 1u);
    EXPECT_EQ(readBytes(aside[0]), garbage);
    EXPECT_EQ(readBytes(journalAside[0]), journalBytes);
    const auto said = lines();
    // The file and its journal move together and share one message, not one each.
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(journalAside[0].string()), std::string::npos) << said[0];
    store->write("Mazzo", 2);
    EXPECT_EQ(store->read("Mazzo"), 2);
    EXPECT_FALSE(fs::exists(journal)) << "the fresh store commits and removes its own journal";
}

TEST_F(SqliteStoreTest, FolderInPlaceOfTheFileFallsBackToMemory) {
    // Makes a folder that bears the database's name, so there is no file SQLite could open.
    fs::create_directories(file);
    writeBytes(file / "dentro.txt", "keep me");
    const auto before = snapshot(dir.path());

    auto store = open();
    ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
    EXPECT_TRUE(store->savingFailed()) << "the player is to be told";
    const auto said = lines();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(file.string()), std::string::npos) << said[0];
    store->write("Mazzo", 1);
    EXPECT_EQ(store->read("Mazzo"), 1);
    EXPECT_EQ(entriesOf(*store), (std::map<std::string, std::int32_t>{{"Mazzo", 1}}));
    // The write above went to memory only: neither the folder nor the file inside it has changed.
    EXPECT_EQ(snapshot(dir.path()), before);
}

TEST_F(SqliteStoreTest, FileInPlaceOfTheFolderFallsBackToMemory) {
    // open() uses `file` as it is at the call, so changing both members here redirects it. The
    // parent of the new path is a plain file.
    folder = dir.path() / "piatto";
    file = folder / "mazzetti.db";
    writeBytes(folder, "not a folder");
    const auto before = snapshot(dir.path());

    auto store = open();
    ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
    EXPECT_EQ(lines().size(), 1u) << diagnostics.str();
    store->write("vota", 1);
    EXPECT_EQ(store->read("vota"), 1);
    EXPECT_EQ(snapshot(dir.path()), before);
}

TEST_F(SqliteStoreTest, UnwritableFolderKeepsTheFileAsItIs) {
    // Permissions do not hold root back, so the folder would be writable and the test would fail
    // for no reason.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes regardless of permissions";
    makeHealthyStore({{"Mazzo", 2}, {"GDPR", 1}});
    if (HasFatalFailure()) return;
    // Read and execute let the file be found and read, but no new name, such as SQLite's journal,
    // can be made in the folder.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const auto before = snapshot(dir.path());
    {
        auto store = open();
        ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
        EXPECT_EQ(lines().size(), 1u) << diagnostics.str();
        EXPECT_EQ(store->read("Mazzo"), 2) << "what could be read is still used this run";
        EXPECT_EQ(store->read("GDPR"), 1);
        // Changes the copy in memory only; the store opened at the end must still find 2 in the
        // file.
        store->write("Mazzo", 0);
        EXPECT_EQ(store->read("Mazzo"), 0);
    }
    EXPECT_EQ(snapshot(dir.path()), before);
    // Gives the folder back its permissions, so that the last open gets the file in the ordinary
    // way.
    fs::permissions(folder, fs::perms::owner_all);
    auto store = open();
    EXPECT_EQ(store->read("Mazzo"), 2);
}

TEST_F(SqliteStoreTest, UnwritableFolderWithoutAFileCreatesNothing) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes regardless of permissions";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    auto store = open();
    ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
    EXPECT_EQ(lines().size(), 1u) << diagnostics.str();
    EXPECT_EQ(store->read("Mazzo"), 0);
    // Neither an empty database nor a journal may be left behind by the attempt.
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(SqliteStoreTest, ReadOnlyFileIsReadButNotChanged) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes regardless of permissions";
    makeHealthyStore({{"SwitchM", 1}});
    if (HasFatalFailure()) return;
    // Here the file itself is read-only while its folder can be written, the reverse of the
    // unwritable folder.
    fs::permissions(file, fs::perms::owner_read);
    const auto before = snapshot(dir.path());
    auto store = open();
    ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
    EXPECT_EQ(lines().size(), 1u) << diagnostics.str();
    EXPECT_EQ(store->read("SwitchM"), 1);
    store->write("SwitchM", 0);
    EXPECT_EQ(snapshot(dir.path()), before);
}

// A store another program holds locked is not damaged: it must not be moved aside.
TEST_F(SqliteStoreTest, LockedStoreIsLeftAlone) {
    makeHealthyStore({{"partited", 5}});
    if (HasFatalFailure()) return;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // The exclusive lock keeps other connections from reading as well as writing, so the store
    // cannot even look at the contents.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        auto store = open();
        EXPECT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
        EXPECT_EQ(lines().size(), 1u) << diagnostics.str();
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Being busy says nothing about damage. With the lock gone, the same file opens normally and
    // still holds its 5.
    EXPECT_TRUE(asideFiles().empty());
    auto store = open();
    ASSERT_NE(asSqlite(store), nullptr);
    EXPECT_EQ(store->read("partited"), 5);
}

// A folder where SQLite wants its journal makes every commit fail until it is gone.
TEST_F(SqliteStoreTest, FailedWritesAreReportedOnceKeptAndRetried) {
    auto store = open();
    store->write("partite", 1);
    fs::path journal = file;
    journal += "-journal";
    // Created after the first write, so the store is already open and partite is already saved as
    // 1.
    fs::create_directories(journal);

    store->write("partitef", 2);
    EXPECT_EQ(lines().size(), 1u) << diagnostics.str();
    store->write("partitem", 3);
    // The raise starts from the saved 1 and its result is kept back with the other two writes.
    EXPECT_EQ(store->increment("partite"), 2);
    EXPECT_EQ(lines().size(), 1u) << "only the first failure is reported";
    EXPECT_EQ(store->read("partitef"), 2);
    EXPECT_EQ(store->read("partitem"), 3);
    EXPECT_TRUE(store->savingFailed());

    fs::remove(journal);
    // One successful write takes the earlier ones along, which the reopened file below confirms.
    store->write("partited", 4);
    EXPECT_FALSE(store->savingFailed()) << "everything kept back is saved now";
    store.reset();
    auto reopened = open();
    const std::map<std::string, std::int32_t> expected = {
        {"partite", 2}, {"partitef", 2}, {"partitem", 3}, {"partited", 4}};
    EXPECT_EQ(asSqlite(reopened)->entries(), expected);
    EXPECT_EQ(lines().size(), 1u) << diagnostics.str();
}

// Rows are read as the game asks for them: one not read yet when the file can no longer be
// opened again must still read as the file holds it, not as 0.
TEST_F(SqliteStoreTest, WhileTheFileCannotBeOpenedAgainItReadsAsItWasLastRead) {
    {
        auto first = open();
        first->write("vittorie", 7);
        first->write("partite", 50);
    }
    // A new store that has not asked for vittorie or partite yet, so the reads below cannot come
    // from its own earlier writes.
    auto store = open();
    fs::path journal = file;
    journal += "-journal";
    fs::create_directories(journal);
    store->write("Mazzo", 1);
    ASSERT_TRUE(store->savingFailed());
    EXPECT_EQ(store->read("vittorie"), 7);
    EXPECT_EQ(store->increment("partite"), 51);
    EXPECT_EQ(store->read("Mazzo"), 1);
    const auto all = asSqlite(store)->entries();
    // Looks before using at(), which would throw on a missing key; -1 makes a missing row differ
    // from one that reads 0.
    EXPECT_EQ(all.count("vittorie") ? all.at("vittorie") : -1, 7);

    fs::remove(journal);
    // The obstacle is gone but nothing has been written since, so the value must still be known at
    // this point.
    EXPECT_EQ(store->read("vittorie"), 7) << "before any write opens it again";
    store->write("Mazzo", 2);
    EXPECT_FALSE(store->savingFailed());
    store.reset();
    const std::map<std::string, std::int32_t> expected = {
        {"vittorie", 7}, {"partite", 51}, {"Mazzo", 2}};
    EXPECT_EQ(asSqlite(open())->entries(), expected);
}

// No file may grow while it lives, as when the disk is full: every commit fails. SIGXFSZ would
// end the process at the first write refused.
class FullDisk {
  public:
    FullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Set before the limit, so that no refused write can raise the signal while its default
        // action is in force. Ignored, the signal leaves the write failing with an error.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved_;
        // Only the soft limit is lowered. The hard one stays, and without it an ordinary user
        // could not raise the limit again in the destructor.
        none.rlim_cur = 0;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    }
    // Undone in reverse order: first the limit, then the signal's old handling.
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    // A copy would put the old limit back when it ended, while the original was still meant to
    // hold it down.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

  private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
};

// Raises that could not be saved are raises still to make: saved later, they add to what another
// copy committed meanwhile instead of putting back the value they made at the time.
TEST_F(SqliteStoreTest, RaisesKeptBackOnAFullDiskAddToWhatAnotherCopySaved) {
    // vittoried starts one below the top, so the first raise reaches it and the second has nowhere
    // to go.
    makeHealthyStore({{"partite", 50}, {"vittoried", kMax - 1}});
    if (HasFatalFailure()) return;
    auto mine = open();
    auto other = open();
    ASSERT_NE(asSqlite(mine), nullptr);
    {
        // Both stores are open before the limit falls, and it is lifted at the end of this block,
        // so the other copy's raises below can be saved.
        const FullDisk full;
        EXPECT_EQ(mine->increment("partite"), 51);
        EXPECT_EQ(mine->increment("partite"), 52);
        mine->write("partited", 10);
        EXPECT_EQ(mine->increment("partited"), 11) << "a raise after a value written";
        mine->increment("vittoried");
        EXPECT_EQ(mine->increment("vittoried"), kMax) << "stops at the top";
        EXPECT_TRUE(mine->savingFailed());
    }
    for (int i = 0; i < 5; ++i) other->increment("partite");
    EXPECT_EQ(other->read("partite"), 55);
    // 50 and the other's 5 make 55, and the two raises still waiting make 57. Saving the 52 seen
    // earlier would have wiped out the other's five.
    EXPECT_EQ(mine->read("partite"), 57) << "what the other saved, and the raises kept back";

    mine->write("Mazzo", 1);  // space again: what was kept back goes with the next write
    EXPECT_FALSE(mine->savingFailed());
    EXPECT_EQ(other->read("partite"), 57);
    mine.reset();
    other.reset();
    auto reopened = open();
    const std::map<std::string, std::int32_t> expected = {
        {"Mazzo", 1}, {"partite", 57}, {"partited", 11}, {"vittoried", kMax}};
    EXPECT_EQ(asSqlite(reopened)->entries(), expected);
    EXPECT_EQ(lines().size(), 1u) << diagnostics.str();
}

// The folder removed while the game runs: the next write makes it again and saves there.
TEST_F(SqliteStoreTest, VanishedFolderIsMadeAgainAtTheNextWrite) {
    auto store = open();
    store->write("Mazzo", 1);
    store->write("GDPR", 1);
    // The open store still holds a file that no longer has a name, so a write into it would be
    // lost on closing.
    fs::remove_all(folder);
    store->write("Mazzo", 2);
    store->write("SwitchS", 1);
    EXPECT_EQ(lines().size(), 1u) << diagnostics.str();
    EXPECT_EQ(store->read("Mazzo"), 2);
    EXPECT_EQ(store->read("SwitchS"), 1);
    EXPECT_EQ(store->read("GDPR"), 0) << "the file it had is gone";
    store.reset();
    // A separate stream keeps this checking open out of the lines counted above.
    std::ostringstream quiet;
    auto reopened = SqliteStore::open(file, quiet);
    EXPECT_EQ(entriesOf(*reopened),
              (std::map<std::string, std::int32_t>{{"Mazzo", 2}, {"SwitchS", 1}}));
}

// A backup tool puts an older copy back in the file's place: what the game writes from then on
// goes into that copy, and the game reads what the copy holds.
TEST_F(SqliteStoreTest, FileReplacedUnderTheGameIsOpenedAgain) {
    auto store = open();
    store->write("partite", 5);
    // Built outside the store's folder but in the same temporary folder, so the rename below can
    // replace the file in one step.
    const fs::path copy = dir.path() / "copia.db";
    {
        std::ostringstream quiet;
        auto other = SqliteStore::open(copy, quiet);
        other->write("Mazzo", 2);
        other->write("partite", 3);
    }
    // The running store still has the old file open; only the name now leads to the copy.
    fs::rename(copy, file);
    store->write("SwitchM", 1);
    EXPECT_EQ(store->read("Mazzo"), 2);
    // The copy's 3, not the 5 this store wrote itself: the file in place wins over what was
    // remembered.
    EXPECT_EQ(store->read("partite"), 3);
    EXPECT_EQ(lines().size(), 1u) << diagnostics.str();
    store.reset();
    std::ostringstream quiet;
    auto reopened = SqliteStore::open(file, quiet);
    EXPECT_EQ(entriesOf(*reopened),
              (std::map<std::string, std::int32_t>{{"Mazzo", 2}, {"SwitchM", 1}, {"partite", 3}}));
}

// Two copies of the game on one file: each reads what the other committed.
TEST_F(SqliteStoreTest, ReadsSeeWhatAnotherCopyWrote) {
    auto first = open();
    auto second = open();
    // Read once before the other copy writes, so a store that held on to this 0 would be caught by
    // the next read.
    EXPECT_EQ(second->read("Mazzo"), 0);
    first->write("Mazzo", 2);
    EXPECT_EQ(second->read("Mazzo"), 2);
    second->write("SwitchS", 1);
    second->write("Mazzo", 1);
    EXPECT_EQ(first->read("SwitchS"), 1);
    EXPECT_EQ(first->read("Mazzo"), 1);
    // A third connection that does not go through the store at all.
    runSql(file, "UPDATE chiavi SET value = 9 WHERE key = 'Mazzo'");
    EXPECT_EQ(first->read("Mazzo"), 9) << "and what any other program committed";
    EXPECT_EQ(diagnostics.str(), "");
}

// Something else filled the file with many rows: it is opened on the quick check and its rows are
// read as the game asks for them, and it is used as any other.
TEST_F(SqliteStoreTest, ALargeStoreIsUsedAsAnyOther) {
    fs::create_directories(folder);
    largeStore(file, 60000);
    // 256 pages of 4096 bytes are 1048576 bytes. If the file were smaller, the test would no
    // longer reach the path for large stores.
    ASSERT_GT(fs::file_size(file), 256u * 4096) << "no larger than the stores checked whole";
    auto store = open();
    ASSERT_NE(asSqlite(store), nullptr) << diagnostics.str();
    EXPECT_EQ(store->read("Mazzo"), 2);
    EXPECT_EQ(store->read("riga0012345"), 12345);
    EXPECT_EQ(store->read("SwitchM"), 0);
    store->write("SwitchM", 1);
    EXPECT_EQ(store->increment("Mazzo"), 3);
    EXPECT_EQ(open()->read("SwitchM"), 1);
    // 60000 filler rows, Mazzo and GDPR, and the new SwitchM make 60003; raising Mazzo changed a
    // row and added none.
    EXPECT_EQ(asSqlite(store)->entries().size(), 60003u);
    EXPECT_EQ(diagnostics.str(), "");
    EXPECT_TRUE(asideFiles().empty());
}

// Overrides just the three basic methods, so entriesOf has neither a known type nor a listing nor
// an inner store to go by.
class OtherStore final : public KeyValueStore {
  public:
    std::int32_t read(const std::string&) override { return 0; }
    void write(const std::string&, std::int32_t) override {}
    std::int32_t increment(const std::string&) override { return 0; }
};

// A store that only adds to another's work, as the page's does.
class WrappingStore final : public KeyValueStore {
  public:
    // Keeps a reference, so the inner store has to outlive the wrapper.
    explicit WrappingStore(KeyValueStore& inner) : inner_(inner) {}
    std::int32_t read(const std::string& k) override { return inner_.read(k); }
    void write(const std::string& k, std::int32_t v) override { inner_.write(k, v); }
    std::int32_t increment(const std::string& k) override { return inner_.increment(k); }
    // This is what lets entriesOf look through the wrapper to a store it can list.
    KeyValueStore* wrapped() override { return &inner_; }

  private:
    KeyValueStore& inner_;
};

TEST(EntriesOfTest, ListsOnlyTheStoresItKnowsAndSeesThroughAWrapper) {
    MemoryStore memory({{"GDPR", 1}});
    EXPECT_EQ(entriesOf(memory), (std::map<std::string, std::int32_t>{{"GDPR", 1}}));
    OtherStore other;
    // No answer is not the same as an empty map, which would claim that the store holds nothing.
    EXPECT_EQ(entriesOf(other), std::nullopt);
    WrappingStore aroundMemory(memory), aroundOther(other);
    EXPECT_EQ(entriesOf(aroundMemory), (std::map<std::string, std::int32_t>{{"GDPR", 1}}));
    EXPECT_EQ(entriesOf(aroundOther), std::nullopt);
}

// A store that lists its own keys (the page's) is asked for them, even when it wraps another.
class ListingStore final : public KeyValueStore {
  public:
    explicit ListingStore(KeyValueStore& inner) : inner_(inner) {}
    std::int32_t read(const std::string&) override { return 0; }
    void write(const std::string&, std::int32_t) override {}
    std::int32_t increment(const std::string&) override { return 0; }
    KeyValueStore* wrapped() override { return &inner_; }
    // Lists a key the inner store does not have, so the result shows which of the two was asked.
    std::optional<std::map<std::string, std::int32_t>> allEntries() override {
        return std::map<std::string, std::int32_t>{{"Mazzo", 2}};
    }

  private:
    KeyValueStore& inner_;
};

TEST(EntriesOfTest, AStoreThatListsItsOwnIsAskedFirst) {
    MemoryStore memory({{"GDPR", 1}});
    ListingStore listing(memory);
    EXPECT_EQ(entriesOf(listing), (std::map<std::string, std::int32_t>{{"Mazzo", 2}}));
}

// Sets or clears an environment variable for one test.
class ScopedEnv {
  public:
    // Keeps the name's pointer, so the name must outlive the object, as a literal does. The old
    // value is copied, because setenv may invalidate what getenv returned. A null value unsets the
    // variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty optional means the variable was not set before, which differs from set to an
        // empty text, so it is unset again.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// The data folder and any parent of it that the game makes are the player's alone, whatever the
// umask lets through.
TEST(StoreFolderTest, FoldersTheGameMakesArePrivate) {
    TempDir dir;
    // Two levels that do not exist yet, so the store has to make casa and dati as well as its own
    // folder.
    const fs::path xdg = dir.path() / "casa" / "dati";
    ScopedEnv data("XDG_DATA_HOME", xdg.c_str());
    const fs::perms existing = fs::status(dir.path()).permissions();
    // With nothing masked, a folder gets exactly the mode asked for. A strict umask would make the
    // folders private by itself and hide a mode that was too wide.
    const mode_t old = ::umask(0);
    std::ostringstream diagnostics;
    auto store = SqliteStore::open(defaultStorePath(), diagnostics);
    ::umask(old);
    ASSERT_NE(asSqlite(store), nullptr) << diagnostics.str();
    store->write("GDPR", 1);
    // Each folder must be open to its owner only, mode 0700, including the parents and not just
    // the last one.
    for (const fs::path& made : {dir.path() / "casa", xdg, xdg / "mazzetti"})
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
    EXPECT_EQ(fs::status(dir.path()).permissions(), existing) << "a folder it found is left be";
}

// The two variables and the path they should lead to.
struct PathCase {
    const char* xdg;  // nullptr: unset
    const char* home;
    const char* expected;
};

TEST(DefaultStorePathTest, FollowsXdgDataHomeThenHome) {
    // Covers an absolute path with and without a slash at its end, then the three forms in which
    // XDG_DATA_HOME is passed over for HOME: unset, empty and relative.
    const PathCase cases[] = {
        {"/srv/dati", "/home/anna", "/srv/dati/mazzetti/mazzetti.db"},
        {"/srv/dati/", "/home/anna", "/srv/dati/mazzetti/mazzetti.db"},
        {nullptr, "/home/anna", "/home/anna/.local/share/mazzetti/mazzetti.db"},
        {"", "/home/anna", "/home/anna/.local/share/mazzetti/mazzetti.db"},
        {"relativa/dati", "/home/anna", "/home/anna/.local/share/mazzetti/mazzetti.db"},
    };
    for (const PathCase& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        // Normalised first, so a mere difference in spelling, such as a doubled slash, does not
        // count.
        EXPECT_EQ(defaultStorePath().lexically_normal(), fs::path(c.expected))
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(DefaultStorePathTest, WithoutHomeUsesTheAccountsHomeFolder) {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    // The entry belongs to the C library and must not be freed; it is null when the user has no
    // account entry.
    const passwd* account = ::getpwuid(::geteuid());
    // Stays empty if the account gives no absolute home folder, and then the default path is
    // expected to be empty too.
    fs::path expected;
    if (account != nullptr && account->pw_dir != nullptr && fs::path(account->pw_dir).is_absolute())
        expected = fs::path(account->pw_dir) / ".local/share/mazzetti/mazzetti.db";
    EXPECT_EQ(defaultStorePath(), expected);
}

}  // namespace
}  // namespace mz
