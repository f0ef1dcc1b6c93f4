#include "SqliteStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "MemoryStore.h"

namespace mz {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS chiavi (key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
constexpr const char* kUpsert =
    "INSERT INTO chiavi (key, value) VALUES (?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// Closes the connection unless it was handed on to a store.
class Connection {
  public:
    Connection() = default;
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3** out() { return &db_; }
    sqlite3* get() const { return db_; }
    sqlite3* release() { return std::exchange(db_, nullptr); }
    void close() {
        if (db_ != nullptr) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

  private:
    sqlite3* db_ = nullptr;
};

class Statement {
  public:
    Statement(sqlite3* db, const char* sql)
        : rc_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int prepared() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }
    sqlite3_stmt* release() { return std::exchange(stmt_, nullptr); }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

enum class Verdict { Good, Damaged, Unusable };

struct Inspection {
    Verdict verdict = Verdict::Good;
    std::string why;
    std::map<std::string, std::int32_t> values;
};

std::string errorText(sqlite3* db, int rc) {
    return db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// Only a damaged file is cured by putting it aside; locks, permissions and I/O errors would stay
// the same with a fresh file, and a file we merely could not read must not be moved.
Inspection failure(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    return {damaged ? Verdict::Damaged : Verdict::Unusable, errorText(db, rc), {}};
}

Inspection damaged(std::string why) {
    return {Verdict::Damaged, std::move(why), {}};
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (text == nullptr) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

std::string lowercase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Reads the whole store and checks that it is one of ours. Writes nothing.
Inspection inspect(sqlite3* db) {
    {
        // Catches damage that a plain read of the rows can miss (a truncated index, say).
        Statement check(db, "PRAGMA integrity_check");
        if (check.prepared() != SQLITE_OK) return failure(db, check.prepared());
        const int rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return failure(db, rc);
        const std::string result = columnText(check.get(), 0);
        if (result != "ok") return damaged("damaged: " + result);
    }

    bool anything = false;
    bool table = false;
    {
        Statement schema(db, "SELECT name, type FROM sqlite_master");
        if (schema.prepared() != SQLITE_OK) return failure(db, schema.prepared());
        int rc;
        while ((rc = sqlite3_step(schema.get())) == SQLITE_ROW) {
            anything = true;
            if (columnText(schema.get(), 0) == "chiavi" && columnText(schema.get(), 1) == "table")
                table = true;
        }
        if (rc != SQLITE_DONE) return failure(db, rc);
    }
    if (!anything) return {};  // a new database: nothing stored yet
    if (!table) return damaged("it holds other data and no chiavi table");

    {
        // Exactly the columns kCreateTable makes; the upsert relies on the key's uniqueness.
        struct Column {
            std::string name, type;
            bool notNull;
            int pk;
        };
        std::vector<Column> columns;
        Statement info(db, "PRAGMA table_info(chiavi)");
        if (info.prepared() != SQLITE_OK) return failure(db, info.prepared());
        int rc;
        while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
            columns.push_back({columnText(info.get(), 1), lowercase(columnText(info.get(), 2)),
                               sqlite3_column_int(info.get(), 3) != 0,
                               sqlite3_column_int(info.get(), 5)});
        }
        if (rc != SQLITE_DONE) return failure(db, rc);
        const bool shaped = columns.size() == 2 && columns[0].name == "key" &&
                            columns[0].type == "text" && columns[0].pk == 1 &&
                            columns[1].name == "value" && columns[1].type == "integer" &&
                            columns[1].notNull && columns[1].pk == 0;
        if (!shaped)
            return damaged(
                "its chiavi table is not (key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    }

    Inspection good;
    Statement rows(db, "SELECT key, value, typeof(key), typeof(value) FROM chiavi");
    if (rows.prepared() != SQLITE_OK) return failure(db, rows.prepared());
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        if (columnText(rows.get(), 2) != "text") return damaged("it holds a key that is not text");
        const std::string key = columnText(rows.get(), 0);
        if (columnText(rows.get(), 3) != "integer")
            return damaged("the value of \"" + key + "\" is not an integer");
        const sqlite3_int64 value = sqlite3_column_int64(rows.get(), 1);
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max())
            return damaged("the value of \"" + key + "\" does not fit in 32 bits");
        good.values.emplace(key, static_cast<std::int32_t>(value));
    }
    if (rc != SQLITE_DONE) return failure(db, rc);
    return good;
}

Inspection openAndInspect(const fs::path& file, int flags, Connection& db) {
    const int rc = sqlite3_open_v2(file.string().c_str(), db.out(), flags, nullptr);
    if (rc != SQLITE_OK) return failure(db.get(), rc);
    // Another copy of the game writing at this moment only holds the lock for a commit.
    sqlite3_busy_timeout(db.get(), 1000);
    return inspect(db.get());
}

enum class Header { Sqlite, Foreign, Unreadable };

// SQLite treats a journal next to a file as its own and plays it back before it even looks at
// the file's header; telling a database by its header first keeps any other file as it was.
Header header(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) return Header::Unreadable;
    if (size == 0) return Header::Sqlite;  // SQLite makes a new database of an empty file
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) return Header::Unreadable;
    static constexpr char kMagic[16] = "SQLite format 3";  // with its terminating NUL
    char head[sizeof kMagic] = {};
    in.read(head, sizeof head);
    const bool match = in.gcount() == sizeof head && std::memcmp(head, kMagic, sizeof kMagic) == 0;
    return match ? Header::Sqlite : Header::Foreign;
}

// The values of a store that we may read but not write; nullopt when it is not a healthy one.
std::optional<std::map<std::string, std::int32_t>> readOnlyValues(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    if (header(file) != Header::Sqlite) return std::nullopt;
    Connection db;
    Inspection found = openAndInspect(file, SQLITE_OPEN_READONLY, db);
    if (found.verdict != Verdict::Good) return std::nullopt;
    return std::move(found.values);
}

// One line each, whatever the text it quotes.
void say(std::ostream& out, const std::string& message) {
    std::string line;
    for (const char c : message) {
        if (c == '\n')
            line += "; ";
        else if (static_cast<unsigned char>(c) < 0x20)
            line += ' ';
        else
            line += c;
    }
    out << "mazzetti: " << line << '\n';
    out.flush();
}

std::string errnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// 0, or the errno of the failure; EEXIST when `to` is taken.
int renameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // EINVAL: this file system cannot refuse atomically; the caller has just seen that `to` is
    // free, so a plain rename is the next best thing.
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Renames `file` to "<file>.corrupt-<stamp>", or "-2", "-3"... after it when that is taken.
// Returns the new name, or an empty path with `error` set.
fs::path renameAside(const fs::path& file, const std::string& stamp, std::string& error) {
    for (int n = 1; n <= 1000; ++n) {
        fs::path candidate = file;
        candidate += ".corrupt-";
        candidate += stamp;
        if (n > 1) {
            // Appended piece by piece: g++ 12 at -O3 misreads `"-" + std::to_string(n)`.
            candidate += "-";
            candidate += std::to_string(n);
        }
        std::error_code ec;
        if (fs::symlink_status(candidate, ec).type() != fs::file_type::not_found) continue;
        const int result = renameNoReplace(file, candidate);
        if (result == 0) return candidate;
        if (result != EEXIST) {
            error = errnoText(result);
            return {};
        }
    }
    error = "every name tried is taken";
    return {};
}

struct MovedAside {
    fs::path file;  // empty when the store itself could not be moved
    std::vector<std::pair<std::string, fs::path>> sidecars;  // what it was, and where it went
    std::string error;

    std::string sidecarText() const {
        std::string text;
        for (const auto& [what, to] : sidecars) text += " and its " + what + " to " + to.string();
        return text;
    }
};

// The journal goes first: left behind, SQLite would play it back onto the fresh store.
MovedAside moveAside(const fs::path& file) {
    MovedAside moved;
    const std::string stamp = timeStamp();
    static const std::pair<const char*, const char*> kSidecars[] = {{"-journal", "journal"},
                                                                    {"-wal", "write-ahead log"}};
    for (const auto& [suffix, what] : kSidecars) {
        fs::path sidecar = file;
        sidecar += suffix;
        std::error_code ec;
        if (fs::symlink_status(sidecar, ec).type() == fs::file_type::not_found) continue;
        const fs::path to = renameAside(sidecar, stamp, moved.error);
        if (to.empty()) {
            moved.error = "cannot rename " + sidecar.string() + ": " + moved.error;
            return moved;
        }
        moved.sidecars.emplace_back(what, to);
    }
    moved.file = renameAside(file, stamp, moved.error);
    return moved;
}

fs::path homeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && fs::path(home).is_absolute())
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && fs::path(found->pw_dir).is_absolute())
        return found->pw_dir;
    return {};
}

}  // namespace

fs::path defaultStorePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "mazzetti" / "mazzetti.db";
    const fs::path home = homeDirectory();
    if (home.empty()) return {};
    return home / ".local" / "share" / "mazzetti" / "mazzetti.db";
}

std::unique_ptr<KeyValueStore> SqliteStore::open(const fs::path& file, std::ostream& diagnostics) {
    const auto inMemory = [&diagnostics](const std::string& why,
                                         std::map<std::string, std::int32_t> values = {}) {
        say(diagnostics, why + "; settings will not be saved this run");
        return std::unique_ptr<KeyValueStore>(std::make_unique<MemoryStore>(std::move(values)));
    };
    const std::string name = file.string();

    if (file.empty()) return inMemory("no home folder to keep the settings in");
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::none)
        return inMemory("cannot look at " + name + " (" + ec.message() + ")");
    const bool exists = status.type() != fs::file_type::not_found;
    if (fs::is_directory(status)) return inMemory(name + " is a folder, not a settings file");
    if (exists && !fs::is_regular_file(status)) return inMemory(name + " is not a regular file");

    fs::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    fs::create_directories(folder, ec);
    if (ec)
        return inMemory("cannot create the folder " + folder.string() + " (" + ec.message() + ")");
    // Without write access SQLite would open the file read-only, or fail at the first write;
    // keep what can still be read and change nothing.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        const std::string why =
            "cannot write in " + folder.string() + " (" + errnoText(errno) + ")";
        return inMemory(
            why, exists ? readOnlyValues(file).value_or(std::map<std::string, std::int32_t>{})
                        : std::map<std::string, std::int32_t>{});
    }
    if (exists && ::access(file.c_str(), R_OK | W_OK) != 0) {
        const std::string why = "cannot read and write " + name + " (" + errnoText(errno) + ")";
        return inMemory(why, readOnlyValues(file).value_or(std::map<std::string, std::int32_t>{}));
    }

    Connection db;
    Inspection found;
    const Header head = exists ? header(file) : Header::Sqlite;
    if (head == Header::Unreadable) return inMemory("cannot read " + name);
    if (head == Header::Foreign)
        found = damaged("it is not an SQLite database");
    else
        found = openAndInspect(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db);

    if (found.verdict == Verdict::Unusable)
        return inMemory("cannot use " + name + " (" + found.why + ")");
    if (found.verdict == Verdict::Damaged) {
        db.close();
        const MovedAside moved = moveAside(file);
        if (moved.file.empty()) {
            const std::string sidecars = moved.sidecarText();
            return inMemory(name + " is not a usable settings file (" + found.why +
                            ") and could not be moved aside (" + moved.error + ")" +
                            (sidecars.empty() ? "" : "; moved only" + sidecars.substr(4)));
        }
        say(diagnostics, name + " was not a usable settings file (" + found.why +
                             "); moved it to " + moved.file.string() + moved.sidecarText() +
                             "; starting from the defaults");
        found = openAndInspect(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db);
        if (found.verdict != Verdict::Good)
            return inMemory("cannot create " + name + " (" + found.why + ")");
    }

    if (sqlite3_db_readonly(db.get(), "main") == 1)
        return inMemory(name + " opened read-only", std::move(found.values));
    for (const char* sql : {"PRAGMA synchronous=FULL", kCreateTable}) {
        const int rc = sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return inMemory("cannot prepare " + name + " (" + errorText(db.get(), rc) + ")",
                            std::move(found.values));
    }
    Statement upsert(db.get(), kUpsert);
    if (upsert.prepared() != SQLITE_OK)
        return inMemory(
            "cannot prepare " + name + " (" + errorText(db.get(), upsert.prepared()) + ")",
            std::move(found.values));

    return std::unique_ptr<KeyValueStore>(new SqliteStore(db.release(), upsert.release(), file,
                                                          std::move(found.values), diagnostics));
}

SqliteStore::SqliteStore(sqlite3* db, sqlite3_stmt* upsert, fs::path file,
                         std::map<std::string, std::int32_t> values, std::ostream& diagnostics)
    : db_(db),
      upsert_(upsert),
      file_(std::move(file)),
      cache_(std::move(values)),
      diagnostics_(diagnostics) {}

SqliteStore::~SqliteStore() {
    sqlite3_finalize(upsert_);
    sqlite3_close_v2(db_);
}

std::int32_t SqliteStore::read(const std::string& key) {
    const auto it = cache_.find(key);
    return it == cache_.end() ? 0 : it->second;
}

void SqliteStore::write(const std::string& key, std::int32_t value) {
    cache_[key] = value;
    unsaved_.insert(key);
    for (auto it = unsaved_.begin(); it != unsaved_.end();) {
        const int rc = save(*it, cache_[*it]);
        if (rc != SQLITE_DONE) {
            if (!failureReported_) {
                failureReported_ = true;
                say(diagnostics_, "could not save \"" + *it + "\" in " + file_.string() + " (" +
                                      errorText(db_, rc) +
                                      "); playing on, but changes may be lost on quitting");
            }
            return;
        }
        it = unsaved_.erase(it);
    }
}

int SqliteStore::save(const std::string& key, std::int32_t value) {
    sqlite3_reset(upsert_);
    int rc = sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, value);
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
    // Resetting right away ends the statement, so no read lock outlives the write.
    sqlite3_reset(upsert_);
    return rc;
}

std::optional<std::map<std::string, std::int32_t>> entriesOf(const KeyValueStore& store) {
    if (const auto* sqlite = dynamic_cast<const SqliteStore*>(&store)) return sqlite->entries();
    if (const auto* memory = dynamic_cast<const MemoryStore*>(&store)) return memory->entries();
    return std::nullopt;
}

}  // namespace mz
