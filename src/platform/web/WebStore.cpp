#include "WebStore.h"

#include <emscripten.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "platform/SqliteStore.h"

namespace mz {

namespace {

using nlohmann::json;

// Where the page's script puts the older store's file when it is to be brought over.
constexpr const char* kOlderFile = "/vecchio/mazzetti.db";

// The page's script (web/archivio.js) does the browser's side. At the start it tells this store
// every record (mz_archivio_valore below) and what was last brought over from the older store
// (mz_archivio_prima), and answers 0 when the records could not be read, 1 when they were, 2 when
// the older store's file is there to be brought over as well. Each transaction's end comes back
// through mz_archivio_esito, after the records it left.
EM_JS(int, mz_archivio_inizio, (void* store), { return Module.mzArchivio.inizio(store); });
EM_JS(void, mz_archivio_ascolta, (), { Module.mzArchivio.ascolta(); });
EM_JS(void, mz_archivio_da_portare, (const char* valori),
      { Module.mzArchivio.daPortare(UTF8ToString(valori)); });
EM_JS(void, mz_archivio_registra, (const char* lotto),
      { Module.mzArchivio.registra(UTF8ToString(lotto)); });

json changesJson(const StoreCache::Changes& changes) {
    json list = json::array();
    for (const auto& [key, change] : changes)
        list.push_back(
            {key, change.written ? json(*change.written) : json(nullptr), change.raises});
    return list;
}

}  // namespace

WebStore::WebStore(std::set<std::string> counters, std::ostream& diagnostics)
    : counters_(std::move(counters)), diagnostics_(diagnostics) {
    const int start = mz_archivio_inizio(this);
    usable_ = start != 0;
    if (!usable_) {
        diagnostics_ << "mazzetti: playing without saving this run\n";
        return;
    }
    if (start == 2) bringOverOlderStore();
    broughtBefore_.clear();
    mz_archivio_ascolta();
    commitNext();
}

void WebStore::bringOverOlderStore() {
    // A healthy store opens without a word; anything said means it could not be read as it is,
    // and it stays where it is for a later start to try again.
    std::ostringstream said;
    std::unique_ptr<KeyValueStore> older = SqliteStore::open(kOlderFile, said, StoreFile::Chosen);
    const auto now = older ? entriesOf(*older) : std::nullopt;
    older.reset();
    if (!said.str().empty() || !now) {
        diagnostics_ << "mazzetti: the settings of the page's older version could not be read: "
                     << said.str();
        return;
    }
    cache_.bringIn(changesBetween(broughtBefore_, *now, counters_));
    // Recorded with what it brings, as what was brought.
    mz_archivio_da_portare(json(*now).dump().c_str());
}

void WebStore::write(const std::string& key, std::int32_t value) {
    cache_.write(key, value);
    commitNext();
}

std::int32_t WebStore::increment(const std::string& key) {
    const std::int32_t value = cache_.increment(key);
    commitNext();
    return value;
}

bool WebStore::savingFailed() const {
    return !usable_ || (failing_ && cache_.pending());
}

std::optional<std::map<std::string, std::int32_t>> WebStore::allEntries() {
    return cache_.entries();
}

void WebStore::commitNext() {
    if (!usable_) return;
    const auto batch = cache_.takeBatch();
    if (!batch) return;
    const json lotto = {{"portati", changesJson(batch->brought)},
                        {"cambi", changesJson(batch->changes)}};
    mz_archivio_registra(lotto.dump().c_str());
}

void WebStore::transactionEnded(bool committed) {
    if (!committed) {
        // The script has said why; the next write, or its next try, sends it all again.
        cache_.batchFailed();
        failing_ = true;
        return;
    }
    // The records it left came just before.
    cache_.batchCommitted({});
    failing_ = false;
    commitNext();
}

void WebStore::seen(const std::string& key, std::int32_t value, std::int64_t version) {
    cache_.seen(key, {value, version});
}

void WebStore::broughtBefore(const std::string& key, std::int32_t value) {
    broughtBefore_[key] = value;
}

}  // namespace mz

extern "C" {
EMSCRIPTEN_KEEPALIVE void mz_archivio_valore(mz::WebStore* store, const char* key,
                                             std::int32_t value, double version) {
    store->seen(key, value, static_cast<std::int64_t>(version));
}
EMSCRIPTEN_KEEPALIVE void mz_archivio_prima(mz::WebStore* store, const char* key,
                                            std::int32_t value) {
    store->broughtBefore(key, value);
}
EMSCRIPTEN_KEEPALIVE void mz_archivio_esito(mz::WebStore* store, int committed) {
    store->transactionEnded(committed != 0);
}
EMSCRIPTEN_KEEPALIVE void mz_archivio_riprova(mz::WebStore* store) {
    store->commitNext();
}
EMSCRIPTEN_KEEPALIVE int mz_archivio_salvato(mz::WebStore* store) {
    return store->saved() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE std::int32_t mz_archivio_leggi(mz::WebStore* store, const char* key) {
    return store->read(key);
}
}
