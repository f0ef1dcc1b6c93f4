#pragma once
#include "platform/Maths.h"

namespace mz {

// How a scene laid out for one screen size is shown on an output of another size: scaled
// uniformly to fit, centred, the rest left as bars. A window resized during a scene shows the
// scene this way until the next scene is built at the window's new size.
struct Letterbox {
    float scale = 1;
    float left = 0, top = 0;      // the scene's top left corner, in output pixels (y down)
    float width = 0, height = 0;  // the scene's size, in output pixels
    float sceneHeight = 0;        // in scene pixels

    static Letterbox fit(int sceneWidth, int sceneHeight, int outputWidth, int outputHeight);
    // Whether the scene fills the output exactly (nothing to scale, no bars).
    bool exact() const { return scale == 1 && left == 0 && top == 0; }
    // A scene point (pixels, origin bottom left) in output pixels (origin top left).
    Vec2 toOutput(Vec2 scene) const {
        return {left + scene.x * scale, top + (sceneHeight - scene.y) * scale};
    }
    // An output point as a scene point; false when it lies in a bar.
    bool toScene(Vec2 output, Vec2& scene) const;
    // The scene's part of the output, in whole pixels: x, y, width, height.
    void pixels(int& x, int& y, int& w, int& h) const;
};

}  // namespace mz
