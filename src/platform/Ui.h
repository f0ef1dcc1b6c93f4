#pragma once
#include <functional>
#include <string>

#include "Component.h"
#include "Maths.h"
#include "Picture.h"

namespace mz {

// User-interface elements. Their object's position is in screen pixels, origin at the bottom
// left, and `size` is in pixels before the object's scale; each is centred on its object.
// They are drawn over the world in hierarchy order (later on top) and reach the pointer before
// any world collider (see Engine.h).

class UiImage final : public Cloneable<UiImage> {
  public:
    UiImage() = default;
    UiImage(Picture p, Vec2 s) : picture(std::move(p)), size(s) {}

    Picture picture;
    Vec2 size{100, 100};
    Vec4 color{1, 1, 1, 1};
    bool enabled = true;
    // Whether it stops presses from reaching what lies under it (a full-screen cover does).
    bool catchesPointer = true;
};

class UiText final : public Cloneable<UiText> {
  public:
    enum class Align { Left, Centre, Right };
    UiText() = default;
    UiText(std::string t, float px, Vec2 s) : text(std::move(t)), fontSize(px), size(s) {}

    std::string text;
    float fontSize = 32;  // pixels
    Vec2 size{300, 60};   // the box the text is laid out in; long text wraps
    Vec4 color{1, 1, 1, 1};
    Align align = Align::Centre;
    bool bold = false;
    bool enabled = true;
};

// A press on the button and a release over it calls onClick, in the pointer phase of the frame.
class UiButton final : public Cloneable<UiButton> {
  public:
    UiButton() = default;
    UiButton(std::function<void()> f, Vec2 s) : onClick(std::move(f)), size(s) {}

    std::function<void()> onClick;
    Vec2 size{200, 80};
    bool enabled = true;
};

}  // namespace mz
