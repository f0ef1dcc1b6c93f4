#include "AiutiAttivi.h"

namespace mz {

namespace {
// The options' keys, as the options screen writes them.
constexpr const char* kSuggerimento = "Suggerimento";
constexpr const char* kSoloVincibili = "SoloVincibili";
constexpr const char* kAnnulla = "Annulla";
constexpr const char* kToccaPerSpostare = "ToccaPerSpostare";

bool acceso(KeyValueStore& store, const char* chiave) {
    return store.read(chiave) == 1;
}
}  // namespace

AiutiAttivi AiutiAttivi::leggi(KeyValueStore& store) {
    AiutiAttivi a;
    a.suggerimento = acceso(store, kSuggerimento);
    a.soloVincibili = acceso(store, kSoloVincibili);
    a.annulla = acceso(store, kAnnulla);
    a.toccaPerSpostare = acceso(store, kToccaPerSpostare);
    return a;
}

}  // namespace mz
