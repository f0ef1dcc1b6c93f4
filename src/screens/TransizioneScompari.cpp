/*
 * Takes 2 alpha a second off the image: from 1, half a second.
 */
#include "TransizioneScompari.h"

namespace mz {

void TransizioneScompari::onUpdate() {
    auto* img = object().get<UiImage>();
    if (!img) return;
    img->color.a -= 2 * ctx().deltaTime();
    if (img->color.a <= 0) ctx().destroy(&object());
}

}  // namespace mz
