#include "Contenuto.h"

namespace mz {
// Placeholder until the sounds are synthesised.
void registraSuoni(AudioLibrary&) {}
}  // namespace mz
