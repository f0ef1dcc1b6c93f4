#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Letterbox.h"
#include "Placed.h"
#include "Raster.h"

namespace mz {

class Blitter;
class DamageTracker;
class Engine;
class GameObject;
class ParticleEmitter;
class PictureCache;
class Sprite;
class TextCache;
class UiImage;
class UiText;

// What a frame draws, in order: the world's sprites and particles sorted by (layer rank, order,
// hierarchy order), then the user interface in hierarchy order. Each is placed on the output
// through the camera and the letterbox, its raster found in the caches, and handed to the
// blitter, whichever pass the frame is in: listing the pictures it lacks, measuring what each
// thing draws, or drawing (all of it, or what meets a region). Whatever lies wholly off the
// output is neither painted nor drawn.
class DrawList {
  public:
    // `retained`: frames are measured before they are drawn (a picture borrowed is counted in
    // the measuring pass). `anySize`: textures may be of any size (SDL's software renderer), so
    // that a picture shown larger than 2048 pixels (a cloth on a large screen) is painted at the
    // size shown too, rather than scaled up as it is copied.
    DrawList(PictureCache& pictures, TextCache& texts, Blitter& out, DamageTracker& tracker,
             bool retained, bool anySize)
        : pictures_(pictures),
          texts_(texts),
          out_(out),
          tracker_(tracker),
          retained_(retained),
          anySize_(anySize) {}

    // Another output from now on (as the constructor's).
    void setOutput(bool retained, bool anySize) {
        retained_ = retained;
        anySize_ = anySize;
    }
    // Lists what the scene draws, fitted to the blitter's output by `view`, and writes into the
    // tracker's record everything the frame is drawn from. `now`: the frame's time, in ms.
    void collect(const Engine& engine, const Letterbox& view, std::uint64_t now);
    // Particles in flight: the frame is drawn whatever the record says.
    bool animated() const { return animated_; }
    // Puts the world in drawing order.
    void sort();
    // A dry run of the frame, while the picture cache is planning: the lookups list what it lacks.
    void plan(Engine& engine);
    // Draws every thing (while the blitter measures, measures every thing, each leaving a
    // footprint); with `region`, only the things whose footprint meets it.
    void draw(Engine& engine, const SDL_Rect* region);
    // Whether the first thing drawn is an opaque picture lying flat over the whole output, which
    // makes clearing it needless.
    bool clothCoversOutput(Engine& engine);

  private:
    struct WorldItem {
        int rank, order, sequence;
        const GameObject* object;
        const Sprite* sprite;  // or
        const ParticleEmitter* emitter;
    };
    struct UiItem {
        int sequence;
        const GameObject* object;
        const UiImage* image;  // or
        const UiText* text;
    };

    void collect(const Engine& engine, const GameObject& o);
    // False when the sprite is not drawn: behind the camera, wholly off the output, or without
    // a raster.
    bool place(Engine& engine, const GameObject& o, const Sprite& s, Placed& p);
    void drawParticles(Engine& engine, const GameObject& o, const ParticleEmitter& e);
    void drawUiImage(Engine& engine, const GameObject& o, const UiImage& im);
    void drawUiText(const GameObject& o, const UiText& t);
    const Raster* picture(Engine& engine, const std::string& name, int w, int h);

    PictureCache& pictures_;
    TextCache& texts_;
    Blitter& out_;
    DamageTracker& tracker_;
    bool retained_;
    bool anySize_;
    int mostRaster_ = 2048;  // the largest side of a raster
    Letterbox view_;
    std::uint64_t now_ = 0;
    int sequence_ = 0;
    bool animated_ = false;
    std::vector<WorldItem> world_;
    std::vector<UiItem> ui_;
    std::vector<unsigned char>* record_ = nullptr;
};

}  // namespace mz
