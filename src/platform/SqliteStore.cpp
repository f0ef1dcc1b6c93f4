#include "SqliteStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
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
// One statement, so that the database raises the value it holds, whoever wrote it last, by the
// raises counted (?2, one unless some could not be saved before). A value the game never writes
// reads as 0; nothing goes past the largest 32-bit value.
constexpr const char* kRaise =
    "INSERT INTO chiavi (key, value) VALUES (?1, min(?2, 2147483647)) "
    "ON CONFLICT(key) DO UPDATE SET value = CASE "
    "WHEN typeof(value) <> 'integer' OR value NOT BETWEEN -2147483648 AND 2147483647 "
    "THEN min(?2, 2147483647) ELSE min(value + ?2, 2147483647) END "
    "RETURNING value";
// The rows the game can use; any other reads as the key's default.
constexpr const char* kRows =
    "SELECT key, value FROM chiavi WHERE typeof(key) = 'text' AND typeof(value) = 'integer' "
    "AND value BETWEEN -2147483648 AND 2147483647";
// One of them, when the game asks for its key.
constexpr const char* kRow =
    "SELECT value FROM chiavi WHERE key = ?1 AND typeof(key) = 'text' AND "
    "typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647";
// Changes whenever another connection commits, and costs no page of the file.
constexpr const char* kVersion = "PRAGMA data_version";
// A file up to this many pages is checked whole at every start: a store of the game's is a few.
// A larger one (made by something else) gets SQLite's quick check, which reads every page and
// tells a damaged one as well, but skips matching the index against the rows: a full check would
// take a second over a million rows, before the first frame.
constexpr std::int64_t kFullCheckPages = 256;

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

// Good: the game's store (or an empty database). Damaged: SQLite finds it broken. Foreign: a
// sound database that holds no chiavi table the game can use. Unusable: it cannot be looked at
// now (a lock, an I/O error), which says nothing about the file itself.
enum class Verdict { Good, Damaged, Foreign, Unusable };

struct Inspection {
    Verdict verdict = Verdict::Good;
    std::string why;
    std::map<std::string, std::int32_t> values;
    bool ours = false;   // a chiavi table is there, whatever state it is in
    bool blank = false;  // not even one page: a new database
};

std::string errorText(sqlite3* db, int rc) {
    return db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// Only a damaged file is cured by putting it aside; locks, permissions and I/O errors would stay
// the same with a fresh file, and a file we merely could not read must not be moved.
Inspection failure(sqlite3* db, int rc, bool ours = false) {
    const int primary = rc & 0xff;
    const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    Inspection found{damaged ? Verdict::Damaged : Verdict::Unusable, errorText(db, rc), {}};
    found.ours = ours;
    return found;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (text == nullptr) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

enum class Affinity { Integer, Text, Blob, Real, Numeric };

// SQLite's rules for the affinity of a declared column type.
Affinity affinity(std::string type) {
    for (char& c : type) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    const auto has = [&type](const char* part) { return type.find(part) != std::string::npos; };
    if (has("INT")) return Affinity::Integer;
    if (has("CHAR") || has("CLOB") || has("TEXT")) return Affinity::Text;
    if (has("BLOB") || type.empty()) return Affinity::Blob;
    if (has("REAL") || has("FLOA") || has("DOUB")) return Affinity::Real;
    return Affinity::Numeric;
}

// Why the game cannot keep its values in this chiavi table: keys must stay text and be the only
// primary key, an integer written must read back as one, and a row must need nothing but its key
// and value. Empty when it can; `rc` is set when the question itself failed.
std::string unusableTable(sqlite3* db, int& rc) {
    Statement info(db, "PRAGMA table_info(chiavi)");
    if ((rc = info.prepared()) != SQLITE_OK) return errorText(db, rc);
    bool key = false, value = false;
    int primary = 0;
    std::string why;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        const std::string name = columnText(info.get(), 1);
        const Affinity type = affinity(columnText(info.get(), 2));
        const bool notNull = sqlite3_column_int(info.get(), 3) != 0;
        const bool noDefault = sqlite3_column_type(info.get(), 4) == SQLITE_NULL;
        const int pk = sqlite3_column_int(info.get(), 5);
        if (pk != 0) ++primary;
        if (name == "key") {
            key = pk == 1 && (type == Affinity::Text || type == Affinity::Blob);
        } else if (name == "value") {
            value = pk == 0 && type != Affinity::Text && type != Affinity::Real;
        } else if (notNull && noDefault && why.empty()) {
            why = "its column " + name + " needs a value the game does not have";
        }
    }
    if (rc != SQLITE_DONE) return errorText(db, rc);
    rc = SQLITE_OK;
    if (!key || primary != 1) return "its key column is not a text primary key";
    if (!value) return "its value column does not hold integers";
    return why;
}

// The rows the game can use, into `out`; an SQLite result code, SQLITE_DONE when all were read.
int readRows(sqlite3_stmt* rows, std::map<std::string, std::int32_t>& out) {
    sqlite3_reset(rows);
    int rc;
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW)
        out[columnText(rows, 0)] = static_cast<std::int32_t>(sqlite3_column_int64(rows, 1));
    sqlite3_reset(rows);  // ends the read, so that no lock outlives it
    return rc;
}

// The rows the game can use, for a store standing in for the file; empty when they cannot be read.
std::map<std::string, std::int32_t> valuesOf(sqlite3* db) {
    std::map<std::string, std::int32_t> out;
    Statement rows(db, kRows);
    if (rows.prepared() == SQLITE_OK) readRows(rows.get(), out);
    return out;
}

// Holds one read transaction open, so that every question asked of the file sees it as it was
// at the first: another copy of the game may be making its table meanwhile.
class ReadTransaction {
  public:
    explicit ReadTransaction(sqlite3* db) : db_(db) {
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    }
    ~ReadTransaction() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

  private:
    sqlite3* db_;
};

// Which rows an inspection reads: none, all, or all of a small file (a game's own; a large one is
// read a row at a time, as the game asks).
enum class Rows { None, All, IfSmall };

// Checks the store and tells whether it is one of ours, with the rows `which` asks for. Writes
// nothing.
Inspection inspect(sqlite3* db, Rows which) {
    const ReadTransaction snapshot(db);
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
    std::int64_t pageCount = 0;
    {
        Statement pages(db, "PRAGMA page_count");
        if (pages.prepared() != SQLITE_OK) return failure(db, pages.prepared(), table);
        const int rc = sqlite3_step(pages.get());
        if (rc != SQLITE_ROW) return failure(db, rc, table);
        pageCount = sqlite3_column_int64(pages.get(), 0);
    }
    {
        // Catches damage that a plain read of the rows can miss (a truncated index, say).
        Statement check(
            db, pageCount <= kFullCheckPages ? "PRAGMA integrity_check" : "PRAGMA quick_check");
        if (check.prepared() != SQLITE_OK) return failure(db, check.prepared(), table);
        const int rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return failure(db, rc, table);
        const std::string result = columnText(check.get(), 0);
        if (result != "ok") {
            Inspection found{Verdict::Damaged, "damaged: " + result, {}};
            found.ours = table;
            return found;
        }
    }
    if (!anything) {
        Inspection empty;
        empty.blank = pageCount == 0;
        return empty;
    }
    if (!table) return {Verdict::Foreign, "it holds other data and no chiavi table", {}};

    int rc = SQLITE_OK;
    const std::string unusable = unusableTable(db, rc);
    if (rc != SQLITE_OK) return failure(db, rc, true);
    if (!unusable.empty()) return {Verdict::Foreign, unusable, {}};

    Inspection good;
    good.ours = true;
    if (which == Rows::None || (which == Rows::IfSmall && pageCount > kFullCheckPages)) return good;
    Statement rows(db, kRows);
    if (rows.prepared() != SQLITE_OK) return failure(db, rows.prepared(), true);
    rc = readRows(rows.get(), good.values);
    if (rc != SQLITE_DONE) return failure(db, rc, true);
    return good;
}

// Another copy of the game holds the lock only for a commit. Asking again every millisecond gets
// in between its commits, where SQLite's own backing off (up to a tenth of a second a try) can
// lose to a busy neighbour for as long as it waits. Up to five seconds: a commit that syncs to a
// loaded disk can hold the lock for more than one, and a late frame costs less than a lost count.
int retryWhileBusy(void*, int tries) {
    if (tries >= 5000) return 0;
    ::usleep(1000);
    return 1;
}

Inspection openAndInspect(const fs::path& file, int flags, Connection& db, Rows which) {
    const int rc = sqlite3_open_v2(file.string().c_str(), db.out(), flags, nullptr);
    if (rc != SQLITE_OK) return failure(db.get(), rc);
    sqlite3_busy_handler(db.get(), retryWhileBusy, nullptr);
    return inspect(db.get(), which);
}

enum class Header { Sqlite, Foreign, Unreadable, Newer, NewerUnreadable };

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
    unsigned char head[20] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (in.gcount() < static_cast<std::streamsize>(sizeof kMagic) ||
        std::memcmp(head, kMagic, sizeof kMagic) != 0)
        return Header::Foreign;
    // The versions of the file format needed to write it and to read it: SQLite 3 knows 1 and
    // 2, and keeps a file asking for more read-only, or will not read it at all.
    if (in.gcount() == sizeof head && head[19] > 2) return Header::NewerUnreadable;
    if (in.gcount() == sizeof head && head[18] > 2) return Header::Newer;
    return Header::Sqlite;
}

// The store looked at without any chance of changing it.
Inspection inspectReadOnly(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return {Verdict::Unusable, "not a regular file", {}};
    const Header head = header(file);
    if (head == Header::Foreign) return {Verdict::Foreign, "it is not an SQLite database", {}};
    if (head != Header::Sqlite && head != Header::Newer)
        return {Verdict::Unusable, "cannot read it", {}};
    Connection db;
    return openAndInspect(file, SQLITE_OPEN_READONLY, db, Rows::All);
}

// Why a file the player chose is not a settings file of the game's; empty when it is one, or
// may become one (a file with nothing in it), or when that cannot be told.
std::string notTheGames(const Inspection& found) {
    if (found.verdict == Verdict::Foreign) return found.why;
    if (found.verdict == Verdict::Damaged && !found.ours)
        return "SQLite cannot read it as a database (" + found.why + ")";
    if (found.verdict == Verdict::Good && !found.ours && !found.blank)
        return "it is an SQLite database with nothing of the game's in it";
    return {};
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

// Makes `folder` and every missing folder above it, readable by the user alone: the settings are
// nobody else's business, whatever the umask. Folders already there are left as they are.
bool makeFolders(const fs::path& folder, std::string& error) {
    std::vector<fs::path> missing;
    for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
        std::error_code ec;
        const fs::file_status status = fs::status(p, ec);
        if (status.type() == fs::file_type::directory) break;
        if (status.type() != fs::file_type::not_found) {
            error = ec ? ec.message() : p.string() + " is not a folder";
            return false;
        }
        missing.push_back(p);
        if (p.parent_path() == p) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
            error = errnoText(errno);
            return false;
        }
    }
    return true;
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

struct SqliteStore::Link {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* raise = nullptr;
    sqlite3_stmt* version = nullptr;
    sqlite3_stmt* rows = nullptr;
    sqlite3_stmt* row = nullptr;

    Link() = default;
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    ~Link() {
        for (sqlite3_stmt* s : {upsert, raise, version, rows, row}) sqlite3_finalize(s);
        if (db != nullptr) sqlite3_close_v2(db);
    }
};

fs::path defaultStorePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "mazzetti" / "mazzetti.db";
    const fs::path home = homeDirectory();
    if (home.empty()) return {};
    return home / ".local" / "share" / "mazzetti" / "mazzetti.db";
}

std::unique_ptr<SqliteStore::Link> SqliteStore::link(sqlite3* db, std::string& why) {
    for (const char* sql : {"PRAGMA synchronous=FULL", kCreateTable}) {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            why = errorText(db, rc);
            return nullptr;
        }
    }
    Statement upsert(db, kUpsert), raise(db, kRaise), version(db, kVersion), rows(db, kRows),
        row(db, kRow);
    for (const Statement* s : {&upsert, &raise, &version, &rows, &row}) {
        if (s->prepared() != SQLITE_OK) {
            why = errorText(db, s->prepared());
            return nullptr;
        }
    }
    auto made = std::make_unique<Link>();
    made->upsert = upsert.release();
    made->raise = raise.release();
    made->version = version.release();
    made->rows = rows.release();
    made->row = row.release();
    made->db = db;
    return made;
}

std::unique_ptr<SqliteStore::Link> SqliteStore::connect(const fs::path& file, std::string& why) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) {
        if (!makeFolders(file.parent_path(), why)) return nullptr;
    } else if (!fs::is_regular_file(status)) {
        why = "it is no longer a regular file";
        return nullptr;
    } else if (header(file) != Header::Sqlite) {
        why = "it is no longer a settings file SQLite can write";
        return nullptr;
    }
    Connection db;
    const Inspection found =
        openAndInspect(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db, Rows::None);
    if (found.verdict != Verdict::Good) {
        why = found.why;
        return nullptr;
    }
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        why = "it can only be read";
        return nullptr;
    }
    auto made = link(db.get(), why);
    if (made) db.release();
    return made;
}

std::unique_ptr<KeyValueStore> SqliteStore::open(const fs::path& file, std::ostream& diagnostics,
                                                 StoreFile whose) {
    const auto inMemory = [&diagnostics](const std::string& why,
                                         std::map<std::string, std::int32_t> values = {}) {
        say(diagnostics, why + "; settings will not be saved this run");
        return std::unique_ptr<KeyValueStore>(MemoryStore::standingIn(std::move(values)));
    };
    const std::string name = file.string();
    const bool chosen = whose == StoreFile::Chosen;
    const auto refuse = [&diagnostics, &name](const std::string& why) {
        say(diagnostics, name + " is not a settings file of this game (" + why +
                             "); it was left as it is and not used");
        return std::unique_ptr<KeyValueStore>();
    };

    if (file.empty()) return inMemory("no home folder to keep the settings in");
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::none)
        return inMemory("cannot look at " + name + " (" + ec.message() + ")");
    const bool exists = status.type() != fs::file_type::not_found;
    if (fs::is_directory(status)) {
        if (chosen) return refuse("it is a folder");
        return inMemory(name + " is a folder, not a settings file");
    }
    if (exists && !fs::is_regular_file(status)) {
        if (chosen) return refuse("it is not a regular file");
        return inMemory(name + " is not a regular file");
    }

    const Header head = exists ? header(file) : Header::Sqlite;
    if (head == Header::Unreadable) return inMemory("cannot read " + name);
    if (head == Header::Foreign && chosen) return refuse("it is not an SQLite database");
    // Written by a newer SQLite, perhaps by a newer game: kept as it is for that one to use.
    if (head == Header::Newer || head == Header::NewerUnreadable) {
        const Inspection seen = head == Header::Newer ? inspectReadOnly(file) : Inspection{};
        return inMemory(
            name + " needs a newer SQLite than this game's and was left as it is",
            seen.verdict == Verdict::Good ? seen.values : std::map<std::string, std::int32_t>{});
    }

    fs::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    std::string error;
    if (!makeFolders(folder, error))
        return inMemory("cannot create the folder " + folder.string() + " (" + error + ")");
    // Without write access SQLite would open the file read-only, or fail at the first write;
    // keep what can still be read and change nothing.
    std::string why;
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        const std::string reason = errnoText(errno);
        why = "cannot write in " + folder.string() + " (" + reason + ")";
    } else if (exists && ::access(file.c_str(), R_OK | W_OK) != 0) {
        const std::string reason = errnoText(errno);
        why = "cannot read and write " + name + " (" + reason + ")";
    }
    if (!why.empty()) {
        const Inspection seen = exists ? inspectReadOnly(file) : Inspection{};
        if (chosen && !notTheGames(seen).empty()) return refuse(notTheGames(seen));
        return inMemory(why, seen.verdict == Verdict::Good ? seen.values
                                                           : std::map<std::string, std::int32_t>{});
    }

    Connection db;
    Inspection found;
    if (head == Header::Foreign)
        found = {Verdict::Damaged, "it is not an SQLite database", {}};
    else
        found = openAndInspect(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db, Rows::IfSmall);
    if (chosen && !notTheGames(found).empty()) return refuse(notTheGames(found));

    if (found.verdict == Verdict::Unusable)
        return inMemory("cannot use " + name + " (" + found.why + ")");
    if (found.verdict == Verdict::Damaged || found.verdict == Verdict::Foreign) {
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
        found = openAndInspect(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db, Rows::IfSmall);
        if (found.verdict != Verdict::Good)
            return inMemory("cannot create " + name + " (" + found.why + ")");
    }

    // A large file's rows are read as the game asks for them, not all at once here.
    if (sqlite3_db_readonly(db.get(), "main") == 1)
        return inMemory(name + " opened read-only", valuesOf(db.get()));
    std::unique_ptr<Link> made = link(db.get(), error);
    if (!made) return inMemory("cannot prepare " + name + " (" + error + ")", valuesOf(db.get()));
    db.release();
    return std::unique_ptr<KeyValueStore>(
        new SqliteStore(std::move(made), file, std::move(found.values), diagnostics));
}

SqliteStore::SqliteStore(std::unique_ptr<Link> link, fs::path file,
                         std::map<std::string, std::int32_t> values, std::ostream& diagnostics)
    : link_(std::move(link)),
      file_(std::move(file)),
      values_(std::move(values)),
      diagnostics_(diagnostics) {}

SqliteStore::~SqliteStore() = default;

void SqliteStore::refresh() {
    if (!link_) return;
    sqlite3_stmt* const version = link_->version;
    std::optional<std::int64_t> now;
    if (sqlite3_step(version) == SQLITE_ROW) now = sqlite3_column_int64(version, 0);
    sqlite3_reset(version);
    // A file we cannot look at keeps the values last read.
    if (!now || now == seenVersion_) return;
    // Another connection committed: what was read may be old, and is read again when asked for;
    // kept meanwhile for a read that fails.
    for (const auto& [key, value] : values_) lastKnown_[key] = value;
    for (const std::string& key : absent_) lastKnown_.erase(key);
    values_.clear();
    absent_.clear();
    seenVersion_ = now;
}

std::int32_t SqliteStore::read(const std::string& key) {
    refresh();
    const auto change = unsaved_.find(key);
    if (change == unsaved_.end()) return committed(key);
    // A value written this run stands whatever the file holds; raises add to the file's.
    return change->second.applyTo(change->second.written ? 0 : committed(key));
}

std::int32_t SqliteStore::committed(const std::string& key) {
    if (const auto it = values_.find(key); it != values_.end()) return it->second;
    if (absent_.count(key)) return 0;
    // A file that cannot be read reads as it was last read.
    const auto known = lastKnown_.find(key);
    const std::int32_t fallback = known == lastKnown_.end() ? 0 : known->second;
    if (!link_) return fallback;
    sqlite3_stmt* const row = link_->row;
    sqlite3_reset(row);
    int rc = sqlite3_bind_text64(row, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc == SQLITE_OK) rc = sqlite3_step(row);
    std::int32_t value = fallback;
    if (rc == SQLITE_ROW) {
        value = static_cast<std::int32_t>(sqlite3_column_int64(row, 0));
        values_[key] = value;
    } else if (rc == SQLITE_DONE) {
        value = 0;
        absent_.insert(key);
    }
    // A read that failed is tried again next time. Resetting ends the read and its lock.
    sqlite3_reset(row);
    return value;
}

std::map<std::string, std::int32_t> SqliteStore::entries() {
    refresh();
    std::map<std::string, std::int32_t> all;
    if (!link_ || readRows(link_->rows, all) != SQLITE_DONE) {
        all = lastKnown_;
        for (const auto& [key, value] : values_) all[key] = value;
    }
    for (const auto& [key, change] : unsaved_) all[key] = change.applyTo(all[key]);
    return all;
}

bool SqliteStore::saveUnsaved() {
    if (!link_) return false;
    for (auto it = unsaved_.begin(); it != unsaved_.end();) {
        const std::string& key = it->first;
        const PendingChange& change = it->second;
        // A value written goes in as it stands (with any raises after it); raises alone are
        // added by the database to what it holds.
        sqlite3_stmt* const stmt = change.written ? link_->upsert : link_->raise;
        sqlite3_reset(stmt);
        int rc =
            sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        if (rc == SQLITE_OK)
            rc = change.written ? sqlite3_bind_int(stmt, 2, change.applyTo(0))
                                : sqlite3_bind_int64(stmt, 2, change.raises);
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        std::int32_t saved = change.applyTo(0);
        if (rc == SQLITE_ROW) {
            saved = sqlite3_column_int(stmt, 0);
            // The change is committed when the statement runs to its end.
            rc = sqlite3_step(stmt);
        }
        // Resetting right away ends the statement, so no lock outlives the write.
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE) {
            lastError_ = errorText(link_->db, rc);
            lastCode_ = rc;
            return false;
        }
        values_[key] = saved;
        it = unsaved_.erase(it);
    }
    return true;
}

bool SqliteStore::commitWithRetry(const std::function<bool()>& commit) {
    if (link_ && commit()) return true;
    // Another program holding the file for longer than the wait is not cured by opening it again.
    if (link_ && (lastCode_ & 0xff) == SQLITE_BUSY) return false;
    const std::string first = lastError_;
    if (!reopen() || !commit()) return false;
    // After a failure was reported, saving again goes without saying.
    if (!failureReported_)
        say(diagnostics_,
            "could not save in " + file_.string() + " (" + first + "); opened it again, and saved");
    return true;
}

bool SqliteStore::reopen() {
    // What the file holds, for reads while it cannot be opened again (rows are otherwise read as
    // the game asks for them, and unread ones would read as 0).
    if (link_) {
        std::map<std::string, std::int32_t> rows;
        if (readRows(link_->rows, rows) == SQLITE_DONE) {
            lastKnown_ = std::move(rows);
            values_.clear();
            absent_.clear();
        }
    }
    // The old connection goes first: it may still hold a lock on the file.
    link_.reset();
    seenVersion_.reset();
    std::string why;
    link_ = connect(file_, why);
    if (!link_) {
        lastError_ = "cannot open it again: " + why;
        return false;
    }
    // The file may be another one now: what it holds is what the game reads from here on.
    refresh();
    return true;
}

void SqliteStore::reportFailure(const std::string& key) {
    if (failureReported_) return;
    failureReported_ = true;
    say(diagnostics_, "could not save \"" + key + "\" in " + file_.string() + " (" + lastError_ +
                          "); playing on, but changes may be lost on quitting");
}

void SqliteStore::write(const std::string& key, std::int32_t value) {
    unsaved_[key] = PendingChange{value, 0};
    if (!commitWithRetry([this] { return saveUnsaved(); })) reportFailure(key);
}

std::int32_t SqliteStore::increment(const std::string& key) {
    // Counted as a raise still to apply until the database has taken it, so that one that
    // cannot be saved now lands later on what the file holds then.
    ++unsaved_[key].raises;
    if (!commitWithRetry([this] { return saveUnsaved(); })) reportFailure(key);
    return read(key);
}

std::optional<std::map<std::string, std::int32_t>> entriesOf(KeyValueStore& store) {
    if (auto listed = store.allEntries()) return listed;
    if (KeyValueStore* inner = store.wrapped()) return entriesOf(*inner);
    if (auto* sqlite = dynamic_cast<SqliteStore*>(&store)) return sqlite->entries();
    if (const auto* memory = dynamic_cast<const MemoryStore*>(&store)) return memory->entries();
    return std::nullopt;
}

}  // namespace mz
