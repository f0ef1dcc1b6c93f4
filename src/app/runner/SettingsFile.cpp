/*
 * Chooses between a store in memory and an SQLite file by the option's text.
 */
#include "app/runner/SettingsFile.h"

#include "platform/MemoryStore.h"
#include "platform/SqliteStore.h"

namespace mz {

std::unique_ptr<KeyValueStore> openSettings(const std::string& option, std::ostream& diagnostics,
                                            ForeignSettings foreign) {
    // Matched before the file cases, so this text never reaches SqliteStore as a path.
    if (option == ":memory:") return std::make_unique<MemoryStore>();
    if (option.empty()) return SqliteStore::open(defaultStorePath(), diagnostics, StoreFile::Own);
    auto store = SqliteStore::open(option, diagnostics, StoreFile::Chosen);
    if (!store && foreign == ForeignSettings::PlayWithoutSaving) return MemoryStore::standingIn({});
    return store;
}

}  // namespace mz
