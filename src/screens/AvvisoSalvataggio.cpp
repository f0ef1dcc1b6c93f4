#include "AvvisoSalvataggio.h"

namespace mz {

bool AvvisoSalvataggio::dovuto() const {
    return ctx().store().savingFailed();
}

}  // namespace mz
