// The settings store: what a read costs now that it looks whether another copy of the game has
// written the file, against a store in memory; a read right after another connection committed
// (the rows read again); a raise of a counter (a commit, synchronous=FULL); and a whole table
// start, which reads the deck style once a card and raises two counters; and opening a store
// and reading the game's keys, for the game's own file and for one of a million rows.
// bench/RESULTS.md has the figures and how to get them again.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "content/Contenuto.h"
#include "platform/Engine.h"
#include "platform/MemoryStore.h"
#include "platform/SqliteStore.h"
#include "platform/headless/HeadlessHost.h"
#include "table/Difficolta.h"
#include "table/NomiOggetti.h"
#include "table/NomiScene.h"

namespace {

namespace fs = std::filesystem;

// A store file of its own in the temporary folder, removed afterwards.
class FileStore {
  public:
    explicit FileStore(const char* name)
        : dir_(fs::temp_directory_path() /
               (std::string("mazzetti-bench-") + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        store_ = mz::SqliteStore::open(file(), diagnostics_);
        for (const char* key : {"Mazzo", "SwitchM", "SwitchS", "GDPR", "partite", "partitem"})
            store_->write(key, 1);
    }
    ~FileStore() {
        store_.reset();
        fs::remove_all(dir_);
    }
    fs::path file() const { return dir_ / "mazzetti.db"; }
    mz::KeyValueStore& store() { return *store_; }
    bool healthy() const {
        return diagnostics_.str().empty() && dynamic_cast<mz::SqliteStore*>(store_.get());
    }

  private:
    fs::path dir_;
    std::ostringstream diagnostics_;
    std::unique_ptr<mz::KeyValueStore> store_;
};

// 0: a store in memory (the floor); 1: the SQLite store, the file unchanged since the last read.
void BM_StoreRead(benchmark::State& state) {
    mz::MemoryStore memory({{"SwitchS", 1}});
    FileStore file("read");
    if (!file.healthy()) return state.SkipWithError("the store did not open cleanly");
    mz::KeyValueStore& store =
        state.range(0) == 0 ? static_cast<mz::KeyValueStore&>(memory) : file.store();
    for (auto _ : state) benchmark::DoNotOptimize(store.read("SwitchS"));
    state.SetLabel(state.range(0) == 0 ? "memory (floor)" : "SQLite, file unchanged");
}
BENCHMARK(BM_StoreRead)->Arg(0)->Arg(1);

// Another copy has committed since: this read takes in its rows.
void BM_StoreReadAfterAnotherCopyWrote(benchmark::State& state) {
    FileStore file("other");
    if (!file.healthy()) return state.SkipWithError("the store did not open cleanly");
    std::ostringstream quiet;
    auto other = mz::SqliteStore::open(file.file(), quiet);
    std::int32_t value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        other->write("Mazzo", ++value % 3);
        state.ResumeTiming();
        if (file.store().read("Mazzo") != value % 3)
            return state.SkipWithError("the read missed the other copy's write");
    }
}
BENCHMARK(BM_StoreReadAfterAnotherCopyWrote)->Unit(benchmark::kMicrosecond);

// One raise, committed to the disk before it returns.
void BM_StoreIncrement(benchmark::State& state) {
    FileStore file("increment");
    if (!file.healthy()) return state.SkipWithError("the store did not open cleanly");
    for (auto _ : state) benchmark::DoNotOptimize(file.store().increment("partite"));
}
BENCHMARK(BM_StoreIncrement)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The table scene built and its first frame run: 0 on a store in memory, 1 on the SQLite store.
void BM_TableStart(benchmark::State& state) {
    mz::MemoryStore memory;
    FileStore file("table");
    if (!file.healthy()) return state.SkipWithError("the store did not open cleanly");
    mz::KeyValueStore& store =
        state.range(0) == 0 ? static_cast<mz::KeyValueStore&>(memory) : file.store();
    mz::HeadlessHost host;
    mz::HeadlessAudio audio;
    mz::Engine engine(host, audio, store);
    mz::registraContenuto(engine);
    mz::GameObject* d = engine.create(mz::oggetti::Difficolta);
    d->add<mz::Difficoltà>()->giri = 4;
    engine.keepAcrossLoads(d);
    for (auto _ : state) {
        engine.loadSceneNow(mz::scene::Gioco);
        engine.step(1.0f / 60);
    }
    state.SetLabel(state.range(0) == 0 ? "memory" : "SQLite");
}
BENCHMARK(BM_TableStart)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Opening the store and reading the keys a start reads: 0, the game's own file (the floor); 1, a
// file of the game's table that something else filled with a million rows.
void BM_StoreOpen(benchmark::State& state) {
    FileStore file("open");
    if (!file.healthy()) return state.SkipWithError("the store did not open cleanly");
    if (state.range(0) == 1) {
        sqlite3* db = nullptr;
        if (sqlite3_open(file.file().c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db,
                         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                         "WHERE i + 1 < 1000000) INSERT INTO chiavi SELECT printf('riga%07d', i), "
                         "i FROM n",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("cannot fill the store");
        sqlite3_close(db);
    }
    for (auto _ : state) {
        std::ostringstream diagnostics;
        auto store = mz::SqliteStore::open(file.file(), diagnostics);
        for (const char* key : {"GDPR", "Mazzo", "SwitchM", "SwitchS", "vota", "partitef"})
            benchmark::DoNotOptimize(store->read(key));
    }
}
BENCHMARK(BM_StoreOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
