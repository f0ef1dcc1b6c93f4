#include "Contenuto.h"

namespace mz {
// Placeholder until the screens are wired.
void registraSchermate(Engine&) {}
}  // namespace mz
