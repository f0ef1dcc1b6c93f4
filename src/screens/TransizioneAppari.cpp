#include "TransizioneAppari.h"

namespace mz {

void TransizioneAppari::onUpdate() {
    // No upper bound: an alpha above 1 draws as opaque, and the cover dies with its scene.
    if (auto* img = object().get<UiImage>()) img->color.a += 2 * ctx().deltaTime();
}

}  // namespace mz
