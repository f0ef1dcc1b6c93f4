/*
 * Finds the scale and bars that fit a scene into an output, and uses them to map output points
 * back to the scene.
 */
#include "Letterbox.h"

#include <algorithm>
#include <cmath>

namespace mz {

Letterbox Letterbox::fit(int sceneW, int sceneH, int outW, int outH) {
    Letterbox b;
    b.sceneHeight = static_cast<float>(sceneH);
    b.width = static_cast<float>(sceneW);
    b.height = static_cast<float>(sceneH);
    if (sceneW <= 0 || sceneH <= 0 || outW <= 0 || outH <= 0 || (sceneW == outW && sceneH == outH))
        return b;
    // The smaller ratio: a 1280 by 720 scene on 1000 by 1000 gets 0.78125, so 1000 by 562.5 with
    // top at 218.
    b.scale = std::min(static_cast<float>(outW) / sceneW, static_cast<float>(outH) / sceneH);
    b.width = sceneW * b.scale;
    b.height = sceneH * b.scale;
    // Whole pixels, so that an unscaled picture stays sharp.
    b.left = std::floor((outW - b.width) / 2);
    b.top = std::floor((outH - b.height) / 2);
    return b;
}

bool Letterbox::toScene(Vec2 output, Vec2& scene) const {
    scene = {(output.x - left) / scale, sceneHeight - (output.y - top) / scale};
    // The right and bottom edges count as bar; `scene` is written even then.
    return output.x >= left && output.x < left + width && output.y >= top &&
           output.y < top + height;
}

void Letterbox::pixels(int& x, int& y, int& w, int& h) const {
    x = static_cast<int>(left);
    y = static_cast<int>(top);
    w = static_cast<int>(std::lround(width));
    h = static_cast<int>(std::lround(height));
}

}  // namespace mz
