#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "KeyValueStore.h"
#include "PendingChange.h"

struct sqlite3;

namespace mz {

// Where the settings live: $XDG_DATA_HOME/mazzetti/mazzetti.db when XDG_DATA_HOME is an absolute
// path, else $HOME/.local/share/mazzetti/mazzetti.db (the password database's home directory when
// HOME is unset or relative). Empty when no home directory can be found at all.
std::filesystem::path defaultStorePath();

// Whose file a path names: the game's own, at its usual place, or one the player chose. Only the
// game's own file is ever put aside; a file the player chose is never renamed or changed unless
// it holds the game's settings.
enum class StoreFile { Own, Chosen };

// The settings kept in one SQLite file, one row per key, shared with any other copy of the game
// that has the same file open: a read sees what the others have committed, and a counter is
// raised by the database itself.
class SqliteStore final : public KeyValueStore {
  public:
    // Opens the store at `file`, creating it and its folder when missing (a folder it makes is
    // private to the user). It never throws.
    // - A row the game never writes (a value that is not a 32-bit integer, a key that is not
    //   text) reads as 0 and stays in the file; every other value is used.
    // - A file that is not a healthy store (not an SQLite database, damaged, no chiavi table the
    //   game can use) is renamed to "<file>.corrupt-<date>-<time>" (with "-2", "-3"... when that
    //   name is taken), together with its rollback journal, and a fresh store is made in its
    //   place. For a Chosen file this happens only when it is a damaged store of the game's:
    //   anything else there (a folder, another kind of file, another program's database) is left
    //   exactly as it is and the result is nullptr.
    // - When the file cannot be used at all (its folder cannot be written, another program holds
    //   it locked, it needs a newer SQLite...) the result is a MemoryStore standing in for it,
    //   seeded with the file's values when they could still be read, and nothing on disk is
    //   changed.
    // Each of these prints one line on `diagnostics`, which must outlive the store: a write that
    // fails later is reported there too (once).
    static std::unique_ptr<KeyValueStore> open(const std::filesystem::path& file,
                                               std::ostream& diagnostics,
                                               StoreFile whose = StoreFile::Own);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // Served from memory while the file is unchanged: a read costs one look at the file's
    // version number, and a row is read from the file the first time it is asked for after
    // another connection committed (a game's own small file is read whole at the start; a large
    // one a row at a time from the start). A row that cannot be read then reads as it was last
    // read, or 0 if it never was.
    std::int32_t read(const std::string& key) override;
    // Committed (synchronous=FULL) before it returns. When a commit fails, the file is opened
    // again and the commit tried once more, which cures a file replaced or a folder removed
    // under the game; a value that still cannot be committed is kept for this run, tried again
    // with every later write, and savingFailed() says so until it is saved.
    void write(const std::string& key, std::int32_t value) override;
    // A raise that cannot be committed is kept as a raise, not as the value it made: saved
    // later, it adds to what the file holds then, raises other copies committed meanwhile
    // included.
    std::int32_t increment(const std::string& key) override;
    bool savingFailed() const override { return !unsaved_.empty(); }

    // Every key and value: what the file holds now plus what could not be saved yet.
    std::map<std::string, std::int32_t> entries();
    const std::filesystem::path& file() const { return file_; }

  private:
    struct Link;  // the connection and its prepared statements

    // The connection made ready for use: the table made when missing, the statements prepared.
    // Null, with `why` set, when that fails.
    static std::unique_ptr<Link> link(sqlite3* db, std::string& why);
    // The store's file opened again after a failure: only a healthy store of the game's (or no
    // file at all, which is made afresh) is used, and nothing is put aside.
    static std::unique_ptr<Link> connect(const std::filesystem::path& file, std::string& why);

    SqliteStore(std::unique_ptr<Link> link, std::filesystem::path file,
                std::map<std::string, std::int32_t> values, std::ostream& diagnostics);
    // Forgets the rows read when another connection has committed since the last look.
    void refresh();
    // What the file holds for `key`, from memory when read since the last refresh.
    std::int32_t committed(const std::string& key);
    // Commits every value not saved yet; false at the first that fails.
    bool saveUnsaved();
    // Runs `commit`; when it fails, opens the file again and runs it once more.
    bool commitWithRetry(const std::function<bool()>& commit);
    bool reopen();
    void reportFailure(const std::string& key);

    std::unique_ptr<Link> link_;  // null after a reopen that failed
    std::filesystem::path file_;
    // The file's rows as last read, and keys found missing, since another connection last
    // committed: read one at a time, as the game asks for them.
    std::map<std::string, std::int32_t> values_;
    std::set<std::string> absent_;
    // What the file held when last read, for a read that fails or a file that cannot be opened
    // again: served where values_ has nothing.
    std::map<std::string, std::int32_t> lastKnown_;
    std::map<std::string, PendingChange> unsaved_;  // changed this run, not committed yet
    std::optional<std::int64_t> seenVersion_;
    std::string lastError_;  // why the last commit failed, and its SQLite result code
    int lastCode_ = 0;
    std::ostream& diagnostics_;
    bool failureReported_ = false;
};

// The keys and values of a SqliteStore or a MemoryStore (what open() can return), of a store
// that lists its own, or of one that another store wraps; nullopt for any other kind of store.
std::optional<std::map<std::string, std::int32_t>> entriesOf(KeyValueStore& store);

}  // namespace mz
