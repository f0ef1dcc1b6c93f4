/*
 * Writes out the carried redeal count as a named field.
 */
#include "Difficolta.h"

namespace mz {

void Difficoltà::describe(FieldWriter& w) const {
    w.field("giri", giri);
}

}  // namespace mz
