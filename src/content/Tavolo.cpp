#include "Contenuto.h"

namespace mz {
// Placeholder until the table scene is wired.
void registraTavolo(Engine&) {}
}  // namespace mz
