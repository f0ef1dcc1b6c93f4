/*
 * Keeps reads immediate while commits finish later, by stacking uncommitted changes over the last
 * known committed values. A write or raise lands in waiting_; takeBatch moves that layer to sent_
 * and hands out copies, and reads go on applying it until the caller reports the outcome. Each
 * batch taken must be followed by batchCommitted or batchFailed, since no other is given out
 * before then.
 */
#include "StoreCache.h"

#include <utility>

namespace mz {

namespace {

void applyLayer(const StoreCache::Changes& layer, const std::string& key, std::int32_t& value) {
    if (const auto it = layer.find(key); it != layer.end()) value = it->second.applyTo(value);
}

}  // namespace

StoreCache::StoreCache(std::map<std::string, Committed> committed)
    : committed_(std::move(committed)) {}

std::int32_t StoreCache::read(const std::string& key) const {
    const auto it = committed_.find(key);
    std::int32_t value = it == committed_.end() ? 0 : it->second.value;
    // Oldest first: what is brought in lies beneath the game's own changes.
    for (const Changes* layer : {&brought_, &sent_, &waiting_}) applyLayer(*layer, key, value);
    return value;
}

void StoreCache::write(const std::string& key, std::int32_t value) {
    waiting_[key] = PendingChange{value, 0};
}

std::int32_t StoreCache::increment(const std::string& key) {
    ++waiting_[key].raises;
    return read(key);
}

void StoreCache::bringIn(Changes changes) {
    for (auto& [key, change] : changes) brought_[key].then(change);
}

std::optional<StoreCache::Batch> StoreCache::takeBatch() {
    if (onItsWay_ || (brought_.empty() && waiting_.empty())) return std::nullopt;
    sent_ = std::exchange(waiting_, {});
    onItsWay_ = true;
    // Both layers are copied into the batch: reads still need them here, and brought_ stays in
    // place to go out again if this batch fails.
    return Batch{brought_, sent_};
}

void StoreCache::batchCommitted(const std::map<std::string, Committed>& now) {
    // A changed key left out of `now` would read as its older committed value once the layers are
    // cleared.
    for (const auto& [key, committed] : now) seen(key, committed);
    brought_.clear();
    sent_.clear();
    onItsWay_ = false;
}

void StoreCache::batchFailed() {
    // The failed changes came first: a value written since replaces them, raises add up.
    for (auto& [key, change] : sent_) {
        if (const auto later = waiting_.find(key); later != waiting_.end())
            change.then(later->second);
        waiting_[key] = change;
    }
    sent_.clear();
    onItsWay_ = false;
}

void StoreCache::seen(const std::string& key, const Committed& committed) {
    const auto it = committed_.find(key);
    // With version 5 known, news carrying 4 or 5 is ignored and 6 replaces it.
    if (it == committed_.end() || committed.version > it->second.version)
        committed_[key] = committed;
}

bool StoreCache::pending() const {
    return !brought_.empty() || !sent_.empty() || !waiting_.empty();
}

std::map<std::string, std::int32_t> StoreCache::entries() const {
    std::map<std::string, std::int32_t> all;
    for (const auto& [key, committed] : committed_) all[key] = committed.value;
    // read() applies all three layers, so a key found in several gets the same final value each
    // time.
    for (const Changes* layer : {&brought_, &sent_, &waiting_})
        for (const auto& [key, change] : *layer) all[key] = read(key);
    return all;
}

StoreCache::Changes changesBetween(const std::map<std::string, std::int32_t>& before,
                                   const std::map<std::string, std::int32_t>& now,
                                   const std::set<std::string>& counters) {
    const auto valueIn = [](const std::map<std::string, std::int32_t>& values,
                            const std::string& key) {
        const auto it = values.find(key);
        return it == values.end() ? 0 : it->second;
    };
    std::set<std::string> keys;
    for (const auto* values : {&before, &now})
        for (const auto& [key, value] : *values) keys.insert(key);
    StoreCache::Changes changes;
    for (const std::string& key : keys) {
        // Held in 64 bits so that the subtraction below cannot overflow when the two values lie
        // far apart.
        const std::int64_t was = valueIn(before, key);
        const std::int32_t is = valueIn(now, key);
        if (is == was) continue;
        // A counter going from 3 to 5 gives a raise of 2, and from 5 to 3 gives no change; another
        // key that vanished from `now` is written as 0.
        if (!counters.contains(key))
            changes[key].written = is;
        else if (is > was)
            changes[key].raises = is - was;
    }
    return changes;
}

}  // namespace mz
