#pragma once
#include <string>

#include "Component.h"
#include "Maths.h"
#include "Picture.h"

namespace mz {

// A picture drawn in the world, `size` world units wide and high before the object's scale,
// centred on the object. Sprites are drawn by sorting layer (in the order the scene defines,
// Engine::setSortingLayers), then by sorting order, then in hierarchy order; a sprite whose
// alpha is 0 or less draws nothing.
class Sprite final : public Cloneable<Sprite> {
  public:
    Sprite() = default;
    explicit Sprite(Picture p, Vec2 s = {1, 1}) : picture(std::move(p)), size(s) {}

    Picture picture;
    Vec2 size{1, 1};
    Vec4 color{1, 1, 1, 1};
    std::string layer = "Default";
    int order = 0;
    bool enabled = true;
};

// A 2D box that receives the pointer, `size` world units before scale, centred on the object
// plus `offset`. See Engine.h for which collider a press reaches.
class BoxCollider final : public Cloneable<BoxCollider> {
  public:
    BoxCollider() = default;
    explicit BoxCollider(Vec2 s) : size(s) {}

    Vec2 size{1, 1};
    Vec2 offset{0, 0};
    bool enabled = true;
};

// A burst of particles from the object's position, drawn for `lifetime` seconds after play().
// It only draws: nothing in the game waits for it.
class ParticleEmitter final : public Cloneable<ParticleEmitter> {
  public:
    Picture picture;
    int count = 24;
    float lifetime = 1.0f;
    float speed = 2.0f;  // world units per second at the start
    float size = 0.15f;  // world units
    Vec4 color{1, 0.9f, 0.4f, 1};
    std::string layer = "Effetto";
    int order = 100;

    void play();
    // Game time of the last play(); negative when never played.
    double startedAt() const { return startedAt_; }
    int plays() const { return plays_; }

  private:
    double startedAt_ = -1;
    int plays_ = 0;
};

}  // namespace mz
