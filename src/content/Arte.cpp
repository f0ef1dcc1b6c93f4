#include "Contenuto.h"

namespace mz {
// Placeholder until the art is painted: every name draws as a labelled placeholder.
void registraArte(PictureLibrary&) {}
}  // namespace mz
