#include "AvvisoAudio.h"

namespace mz {

bool AvvisoAudio::dovuto() const {
    return ctx().audioSilent();
}

}  // namespace mz
