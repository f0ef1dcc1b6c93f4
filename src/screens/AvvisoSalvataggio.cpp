/*
 * Asked each frame until first true; a later recovery leaves the caption up.
 */
#include "AvvisoSalvataggio.h"

namespace mz {

bool AvvisoSalvataggio::dovuto() {
    return ctx().store().savingFailed();
}

}  // namespace mz
