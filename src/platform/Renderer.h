#pragma once

namespace mz {

class Engine;

// Draws a frame; the last step of Engine::step. The headless backend has none.
class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void draw(Engine& engine) = 0;
};

}  // namespace mz
