#pragma once

namespace mz {

class Engine;

// Draws a frame; the last step of Engine::step. The headless backend has none.
class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void draw(Engine& engine) = 0;
    // Whether the last draw showed the world as it stood, so that drawing it again unchanged
    // would change no pixel (see AT REST in Engine.h): false while it owes a frame, such as one
    // drawn from stand-in pictures or one held back unpainted.
    virtual bool settled() const { return true; }
};

}  // namespace mz
