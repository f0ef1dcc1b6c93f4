/*
 * Makes the notice due once the engine reports its audio silent.
 */
#include "AvvisoAudio.h"

namespace mz {

bool AvvisoAudio::dovuto() {
    return ctx().audioSilent();
}

}  // namespace mz
