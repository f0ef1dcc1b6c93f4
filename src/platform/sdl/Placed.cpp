/*
 * Projects points of a sprite through the camera and the letterbox, and tells its shape from the
 * four stored corners, with small tolerances for rounding.
 */
#include "Placed.h"

#include <algorithm>
#include <cmath>

namespace mz {

Vec2 Placed::at(float u, float v) const {
    // v runs down the picture but local y runs up, hence the minus.
    const Vec3 q =
        camera->worldToScreen(Vec3(m * glm::vec4(lx + u * size.x, ty - v * size.y, 0, 1)));
    return view->toOutput({q.x, q.y});
}

bool Placed::upright() const {
    return std::fabs(tl.x - bl.x) < 0.05f && std::fabs(tr.x - br.x) < 0.05f && tr.x > tl.x &&
           bl.y > tl.y && br.y > tr.y;
}

SDL_FRect Placed::bounds() const {
    const float x0 = std::min({tl.x, tr.x, bl.x, br.x}), y0 = std::min({tl.y, tr.y, bl.y, br.y});
    const float x1 = std::max({tl.x, tr.x, bl.x, br.x}), y1 = std::max({tl.y, tr.y, bl.y, br.y});
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Placed::rectangle() const {
    const Vec2 across = tr - tl, down = bl - tl;
    const float w = glm::length(across), h = glm::length(down);
    // The dot product is w * h times the cosine of the corner's angle, so about half a degree off
    // square still passes.
    return w > 0 && h > 0 && std::fabs(glm::dot(across, down)) < 0.01f * w * h &&
           glm::length(br - (tr + down)) < 0.05f;
}

bool Placed::flat() const {
    return upright() && std::fabs(tl.y - tr.y) < 0.05f && std::fabs(bl.y - br.y) < 0.05f;
}

}  // namespace mz
