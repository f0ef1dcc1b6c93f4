#pragma once
#include <SDL.h>
#include <SDL_ttf.h>
#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Maths.h"
#include "platform/Pictures.h"
#include "platform/Renderer.h"

namespace mz {

class GameObject;
class Sprite;
class ParticleEmitter;
class UiImage;
class UiText;
class PictureLibrary;
struct Camera;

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
};

// Draws the engine's world and user interface with an SDL_Renderer (which it does not own; it
// must outlive this object). World sprites are textured quads projected through the engine's
// camera, so perspective shows; pictures are painted with cairo at their on-screen size in whole
// pixels and kept as textures until unused for a few seconds.
//
// The rules that keep a frame cheap, with SDL's software renderer above all:
// - A picture is copied as a rectangle wherever it can be: lying flat (copied unscaled when shown
//   at the size it was painted), or turning about its upright axis (upright strips). Only other
//   leans are filled as triangles.
// - A size shown only in passing (a card being lifted, a pulsing button) borrows the nearest
//   raster of the picture, within kBorrowRange; a size asked for two drawn frames running is
//   painted, and a frame drawn with borrowed rasters is drawn again.
// - The pictures a frame lacks are painted side by side on worker threads before it is drawn,
//   large ones in bands of rows.
// - A picture of one colour all over is kept as that colour and filled; an opaque picture shown
//   opaque is copied without blending, and one that covers the output spares the clear.
// - Whatever lies wholly off the output is neither painted nor drawn.
// - On an output that keeps its pixels from frame to frame (SDL's software renderer), only the
//   regions where something changed are drawn again: every drawn thing's output commands are
//   digested with the box they cover, and a thing whose digest or box differs from the last
//   frame's damages both boxes. damage() lists them, for the window to show just those.
class SdlRenderer final : public Renderer {
  public:
    // `target`: the surface a software renderer draws into, for one made on a surface rather
    // than a window (a window's is found from the window).
    explicit SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target = nullptr);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Draws from now on with another SDL renderer (the old one's output was lost or resized),
    // dropping every texture made with the old one while it is still there: call before the old
    // renderer goes, with null for none until the new one is made. The next draw() draws all.
    void setOutput(SDL_Renderer* renderer, SDL_Surface* target = nullptr);

    // Draws the engine's scene letterboxed into the renderer's output (see Letterbox) — unless
    // nothing that it would draw has changed since the last frame it drew: then it leaves the
    // picture as it is, and drewLastFrame() says so (the window need not be presented again).
    void draw(Engine& engine) override;
    bool drewLastFrame() const { return drew_; }
    bool settled() const override { return valid_ && !holding_ && !borrowed_ && !animated_; }
    // The next draw() draws whatever it finds (the window was uncovered, a screenshot is due).
    void invalidate() { valid_ = false; }
    // At most this long painting new pictures in one draw() (0, the default: no limit), for a
    // program with one thread, whose frames must stay short. A frame whose pictures are not all
    // painted in time is not drawn: the last one stays, holding() says so, and the next draw()
    // goes on painting where this one stopped, then draws it.
    void setPaintBudget(double milliseconds) { paintBudgetMs_ = milliseconds; }
    bool holding() const { return holding_; }

    // Painting ahead, for a program with one thread: pictures it will likely show soon, painted
    // in the time its frames leave, so that the frame that first shows one need not paint it.
    struct Wish {
        std::string name;
        int w, h;
    };
    // What to have painted, first things first, in place of the last list. A picture painted
    // ahead is kept, shown or not, for as long as it stays on the list.
    void wish(std::vector<Wish> wishes);
    // Paints wished-for pictures that are not cached yet, band by band (finer than a frame's),
    // for at most about `milliseconds`: no band expected to end past it, judged by the last band
    // painted ahead, except that a call after one that painted nothing paints a band. False once
    // every wish is painted.
    bool paintAhead(const PictureLibrary& library, double milliseconds);
    // Told of each picture painted for a frame (not ahead), with its library's generation, how
    // long its painting took on this thread (0 when painted on several) and the bytes it holds.
    using PaintedHook = std::function<void(const std::string& name, int generation, int w, int h,
                                           double ms, size_t bytes)>;
    void onPainted(PaintedHook hook) { onPainted_ = std::move(hook); }
    // How the last frame was fitted to the output.
    const Letterbox& letterbox() const { return view_; }
    // Whether the output keeps its pixels between frames, so that a frame may draw only what
    // changed (true for SDL's software renderer; a GPU's back buffer is not kept).
    bool retained() const { return retained_; }
    // The regions of output pixels the last drawn frame drew; empty when it drew the whole output.
    const std::vector<SDL_Rect>& damage() const { return damage_; }

    // The size in screen pixels that a text on this object takes when drawn on a screen of the
    // scene's own size, laid out by the same call that draws it (long text wraps at its box's
    // width); zero when it cannot be laid out. For checking that every text fits its box.
    Vec2 textExtent(const GameObject& o, const UiText& t);

    // The renderer's current pixels (call before presenting), written as a PNG.
    bool saveScreenshot(const std::string& pngPath);
    // The current pixels as 0xAARRGGBB, row by row from the top; false if they cannot be read.
    bool readPixels(std::vector<std::uint32_t>& out, int& width, int& height);

    // What the caches did, for tests and benchmarks.
    struct Stats {
        long long picturesRasterised = 0;
        long long textsRendered = 0;
        long long quadsDrawn = 0;         // sprites, particles and user-interface elements
        long long picturesBorrowed = 0;   // drawn from a raster of another size
        long long framesDrawnInPart = 0;  // drawn again only where something changed
        long long picturesSwung = 0;      // turned in the output's plane, drawn into the surface
        long long picturesPaintedAhead =
            0;  // of picturesRasterised, painted before any frame asked
    };
    const Stats& stats() const { return stats_; }
    // The pixels the cached pictures and texts hold, in bytes.
    size_t cachedBytes() const;
    // How long an unused texture is kept.
    static constexpr std::uint64_t kEvictAfterMs = 3000;
    // How far (as a ratio of sizes) a raster is stretched for a size shown only in passing.
    static constexpr float kBorrowRange[2] = {0.75f, 1.34f};

  private:
    // By picture first, so the sizes of one picture are neighbours.
    struct PictureKey {
        std::string name;
        int generation;
        bool painted;  // false: the placeholder of a name with no art
        int w, h;
    };
    struct PictureKeyRef {
        std::string_view name;
        int generation;
        bool painted;
        int w, h;
    };
    struct PictureLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return std::make_tuple(std::string_view(a.name), a.generation, a.painted, a.w, a.h) <
                   std::make_tuple(std::string_view(b.name), b.generation, b.painted, b.w, b.h);
        }
    };
    struct TextKey {
        std::string text;
        int px, wrap, align;
        bool bold;
    };
    struct TextKeyRef {
        std::string_view text;
        int px, wrap, align;
        bool bold;
    };
    struct TextLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return std::make_tuple(a.px, a.wrap, a.align, a.bold, std::string_view(a.text)) <
                   std::make_tuple(b.px, b.wrap, b.align, b.bold, std::string_view(b.text));
        }
    };
    struct Cached {
        SDL_Texture* texture;
        int w, h;  // the size it was painted at
        std::uint64_t lastUsed;
        bool opaque;  // every pixel fully opaque: copied without blending when shown opaque
        bool lockable = false;  // its pixels can be read (a streaming texture)
        // Every pixel the same colour (a cover, a backdrop): kept as a 1 x 1 texture and filled.
        bool uniform = false;
        SDL_Color fill{};
        size_t bytes() const { return uniform ? 4 : static_cast<size_t>(w) * h * 4; }
    };

    // One thing of the world to draw, sorted by (layer rank, order, hierarchy order).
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
    // What one drawn thing put on the output: the box it covers (empty: nothing) and a digest of
    // the commands that drew it.
    struct Footprint {
        SDL_Rect box{0, 0, 0, 0};
        std::uint64_t digest = 0;
    };

    // A sprite as it lands on the output this frame, with the raster to draw it from.
    struct Placed {
        const Cached* pic = nullptr;
        SDL_Color colour{};
        glm::mat4 m{1};
        float lx = 0, ty = 0;  // the local top left corner
        Vec2 size{};
        bool leaning = false;  // not parallel to the screen
        Vec2 tl, tr, bl, br;   // corners in output pixels
        // The point at (u, v) of the picture (0..1 from the top left), in output pixels.
        Vec2 at(const Camera& cam, const Letterbox& view, float u, float v) const;
        bool upright() const;      // left and right sides upright on the output
        bool flat() const;         // an upright rectangle
        bool rectangle() const;    // a rectangle, upright or turned in the plane of the output
        SDL_FRect bounds() const;  // the box of its corners
    };

    // Lists what the object and those under it draw, and records what that is drawn from.
    void collect(const Engine& engine, const GameObject& o);
    // Draws (or, while measuring_, only records) every collected thing; with `region`, only
    // those whose footprint meets it.
    void drawItems(Engine& engine, const SDL_Rect* region);
    // Measures this frame's footprints, and lists in damage_ the regions where they differ from
    // the last drawn frame's; false when the whole output is to be drawn (`whole`, or most of
    // it changed).
    bool findDamage(Engine& engine, bool whole);
    // While measuring_: the thing being measured was drawn by these bytes of a command, and
    // covers this box of output pixels.
    void mix(const void* bytes, size_t n);
    void cover(const SDL_FRect& box);
    // The scene's part of the output, in whole pixels.
    SDL_Rect viewRect() const;
    // False when the sprite is not drawn: behind the camera, or wholly off the output.
    bool place(Engine& engine, const GameObject& o, const Sprite& s, Placed& p);
    // Whether a box of output pixels lies wholly outside the output.
    bool offOutput(float left, float top, float right, float bottom) const;
    void drawPlaced(Engine& engine, const Placed& p);
    void drawParticles(Engine& engine, const GameObject& o, const ParticleEmitter& p);
    void drawUiImage(Engine& engine, const GameObject& o, const UiImage& im);
    void drawUiText(Engine& engine, const GameObject& o, const UiText& t);
    // A screen-aligned or rotated rectangle (centre in SDL pixels, y down), in one colour.
    void pushRect(Vec2 centre, Vec2 size, float degrees, SDL_Color colour);
    void flush(SDL_Texture* texture);
    // One picture (or a part of it) copied into an upright rectangle of output pixels.
    void copy(const Cached& picture, const SDL_Rect* src, SDL_FRect dst, SDL_Color colour);
    // A sprite turned in the plane of the output, drawn straight into the software renderer's
    // surface; false where that cannot be done (then SDL fills it as triangles).
    bool drawSwung(const Placed& p);
    SDL_Surface* targetSurface();
    void setClip(const SDL_Rect* r);
    // A sprite whose left and right sides are upright; xAt(u) is where the point at u (0 left
    // .. 1 right) of its top edge lands.
    void drawTurned(const Placed& p, const std::function<float(float)>& xAt);

    // The raster to draw a picture from at w x h pixels: cached, borrowed or painted now.
    const Cached* picture(const PictureLibrary& library, const std::string& name, int w, int h);
    // What one band of a picture's rows turned out to be.
    struct BandPainted {
        bool opaque = true, uniform = true;
        std::uint32_t first = 0;  // its first pixel
    };
    // A picture to paint: painted (on any thread), then made a texture (on this one).
    struct Painting {
        PictureKey key;
        const PictureLibrary::Painter* painter = nullptr;  // null: the placeholder
        cairo_surface_t* surface = nullptr;                // the painted pixels, straight alpha
        bool opaque = false;
        bool uniform = false;
        int bands = 0, bandsDone = 0;  // painted so far, band by band from the top
        std::uint32_t first = 0;       // the first pixel of its first band
        double ms = 0;                 // spent painting it on this thread so far
        // Takes in what one of its bands turned out to be.
        void add(int band, const BandPainted& b);
    };
    // A surface for the job, cut into at most `mostBands` bands of about `bandPixels` each;
    // false when none can be made.
    bool startPainting(Painting& job, int mostBands, long long bandPixels);
    // Paints the job's next band on this thread, timed.
    void paintNextBand(Painting& job);
    static BandPainted paintBand(const Painting& job, int band);
    void dropPainting(Painting& job);
    // Paints every job (on worker threads when there is more than a band of work); a job whose
    // surface cannot be made is left without one.
    void paintAll(std::vector<Painting>& jobs);
    // Paints the jobs in order, band by band, until the deadline; true when all are done.
    bool paintWithin(std::vector<Painting>& jobs, std::chrono::steady_clock::time_point deadline);
    // Makes the painted job a texture; `ahead`: painted before any frame asked for it.
    const Cached* upload(Painting& job, bool ahead = false);
    bool wished(const PictureKey& key) const;
    // Paints, side by side, the pictures this frame will need and has not got; with a paint
    // budget, only as many as fit in it: false when some are left for the next try.
    bool paintMissing(Engine& engine);
    const Cached* text(const UiText& t, int px, int wrap);
    TTF_Font* font(bool bold);
    void evict();

    SDL_Renderer* renderer_;
    bool ttfStarted_ = false;
    TTF_Font* fonts_[2] = {nullptr, nullptr};
    bool fontFailed_[2] = {false, false};
    std::map<PictureKey, Cached, PictureLess> pictures_;
    std::map<TextKey, Cached, TextLess> texts_;
    std::uint64_t now_ = 0;
    std::uint64_t lastSweep_ = 0;
    Letterbox view_;
    int sequence_ = 0;
    std::vector<WorldItem> world_;
    std::vector<UiItem> ui_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    Stats stats_;
    bool drew_ = false;
    bool valid_ = false;
    // Everything the frame would be drawn from, in bytes: this frame's and the last drawn one's.
    std::vector<unsigned char> record_, lastRecord_;
    int outW_ = 0, outH_ = 0;
    // Picture sizes asked for and not cached, in this drawn frame and the one before.
    std::unordered_set<std::uint64_t> asked_, askedBefore_;
    bool borrowed_ = false;  // this frame drew some picture from a raster of another size
    bool planning_ = false;  // picture() only lists what it would paint, and returns null
    std::vector<Painting> toPaint_;
    std::vector<Painting> unfinished_;  // begun within the budget of an earlier try
    double paintBudgetMs_ = 0;
    std::chrono::steady_clock::time_point paintStarted_;
    bool holding_ = false;
    std::vector<Wish> wishes_;
    size_t nextWish_ = 0;        // wishes before it are painted or cannot be
    Painting ahead_;             // the wish being painted, when it has a surface
    double aheadBandMs_ = 0;     // how long the last band painted ahead took
    bool aheadSkipped_ = false;  // the last call painted nothing: the next paints a band
    PaintedHook onPainted_;
    bool animated_ = false;  // particles in flight: drawn every frame
    bool retained_ = false;
    bool measuring_ = false;  // draw calls record footprints instead of drawing
    Footprint current_;
    // Each drawn thing's footprint, keyed by its component, in drawing order (the world, then
    // the interface): this frame's and the last drawn frame's.
    std::vector<std::pair<const void*, Footprint>> drawn_, lastDrawn_;
    std::unordered_map<const void*, Footprint> before_;  // scratch: lastDrawn_ by key
    std::vector<SDL_Rect> damage_;
    bool covered_ = false;  // the first thing drawn is an opaque cloth over the whole output
    SDL_Surface* target_ = nullptr;
    bool clipped_ = false;
    SDL_Rect clip_{0, 0, 0, 0};
};

}  // namespace mz
