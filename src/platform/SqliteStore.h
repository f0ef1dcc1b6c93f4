#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace mz {

// Where the settings live: $XDG_DATA_HOME/mazzetti/mazzetti.db when XDG_DATA_HOME is an absolute
// path, else $HOME/.local/share/mazzetti/mazzetti.db (the password database's home directory when
// HOME is unset or relative). Empty when no home directory can be found at all.
std::filesystem::path defaultStorePath();

// The settings kept in one SQLite file, one row per key. Every value is also held in memory, so
// reads never touch the disk; each write is committed (synchronous=FULL) before write() returns.
class SqliteStore final : public KeyValueStore {
  public:
    // Opens the store at `file`, creating it and its folder when missing. It never fails and never
    // throws: the player must always get a game.
    // - A file that is not a healthy store of ours (not an SQLite database, damaged, a foreign
    //   table, a value that is not a 32-bit integer) is renamed to "<file>.corrupt-<date>-<time>"
    //   (with "-2", "-3"... when that name is taken), together with its rollback journal, and a
    //   fresh store is made in its place.
    // - When the file cannot be used at all (it is a directory, its folder cannot be written,
    //   another program holds it locked...) the result is a MemoryStore, seeded with the file's
    //   values when they could still be read, and nothing on disk is changed.
    // Each of these prints one line on `diagnostics`, which must outlive the store: a write that
    // fails later is reported there too (once).
    static std::unique_ptr<KeyValueStore> open(const std::filesystem::path& file,
                                               std::ostream& diagnostics);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::int32_t read(const std::string& key) override;
    // A value that cannot be committed (disk full, file gone) is still kept for this run and is
    // tried again with every later write.
    void write(const std::string& key, std::int32_t value) override;

    // Every key and value of this run: what was in the file plus what was written since.
    std::map<std::string, std::int32_t> entries() const { return cache_; }
    const std::filesystem::path& file() const { return file_; }

  private:
    SqliteStore(sqlite3* db, sqlite3_stmt* upsert, std::filesystem::path file,
                std::map<std::string, std::int32_t> values, std::ostream& diagnostics);
    // An SQLite result code; SQLITE_DONE when the row is committed.
    int save(const std::string& key, std::int32_t value);

    sqlite3* db_;
    sqlite3_stmt* upsert_;
    std::filesystem::path file_;
    std::map<std::string, std::int32_t> cache_;
    std::set<std::string> unsaved_;
    std::ostream& diagnostics_;
    bool failureReported_ = false;
};

// The keys and values of a SqliteStore or a MemoryStore (what open() can return); nullopt for any
// other kind of store.
std::optional<std::map<std::string, std::int32_t>> entriesOf(const KeyValueStore& store);

}  // namespace mz
