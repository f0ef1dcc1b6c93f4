#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Audio.h"
#include "Behaviour.h"
#include "Camera.h"
#include "GameObject.h"
#include "Host.h"
#include "KeyValueStore.h"
#include "Pictures.h"
#include "Random.h"
#include "Renderer.h"
#include "Sequence.h"
#include "Sprite.h"
#include "Ui.h"

namespace mz {

// The engine: the world of objects, the frame loop, scenes and templates, and the services that
// behaviours reach through Behaviour::ctx(). One Engine per running game; nothing is global.
//
// ONE FRAME (step(dt)), in this order:
//   1. Time advances by dt (deltaTime() is dt from here on).
//   2. Input: the presses, moves, releases and keys queued since the last frame are handled in
//      order (onPress, onRelease, button clicks, onKey), and after them any that the game's code
//      queues meanwhile; then, if the pointer that pressed an object in an earlier frame is still
//      down, that object gets one onDrag.
//   3. Start: onStart of every enabled behaviour on an active object that has not started yet,
//      including those that appear while this phase runs (in rounds: see CALLS FROM INSIDE).
//   4. Update: onUpdate of every enabled, started behaviour on an active object, in hierarchy
//      order. Objects made during this phase are updated from the next frame on.
//   5. Sequences: every sequence whose wait is over resumes and runs to its next wait.
//   6. Destruction: objects destroyed during the frame are freed (onDestroy, their sounds stop).
//   7. Scene load: a pending load is carried out (below).
//   8. Drawing, through the renderer if there is one.
//
// POINTER. One pointer (the mouse, or the first finger down). A press goes to the topmost
// user-interface element under it that takes the pointer: an enabled button, or an enabled image
// with catchesPointer (which swallows the press). Otherwise it goes to the world: the topmost
// enabled collider on an active object under the pointer, topmost meaning drawn on top: by the
// object's sprite's sorting layer, then its sorting order, then hierarchy order (an object
// without a sprite counts as layer "Default", order 0). A collider's box lies in its object's
// own x-y plane and is under the pointer where the camera projects it on the screen, as a sprite
// is drawn: a turned box covers less, and a box seen edge-on (or scaled to nothing) covers
// nothing and takes no press. The pressed object captures the pointer:
// its drag steps and its release reach it wherever the pointer goes, until it is freed.
// A button click is a press and a release both over the same enabled button.
//
// KEYS. A key press is offered to the enabled behaviours of active objects, in hierarchy order,
// until one takes it (Behaviour::onKey). Keys have no rules of their own: a behaviour that acts on
// one does what a click or a press would at that moment, through the pointer's own gates (a key
// that clicks a button clicks it only where a press would reach it; the table's keys press,
// drag and release through the pointer's queue). keyboardInUse() says whether the player's
// latest press was a key; a pointer press reported by a backend or a script ends it, one queued
// by the game's own code does not.
//
// LIFECYCLE. onCreate runs when an object is first active in a live scene: for a scene's
// objects, after the whole scene is built; for a copy made or a behaviour added during play, at
// once; for an object activated later, when it is activated. onStart runs in the start phase.
//
// SCENES. A scene is a builder registered by name. Loading one (at the end of the frame, or at
// once with loadSceneNow outside a frame) frees every root object not marked keepAcrossLoads,
// ending their sequences; builds the new scene; runs onCreate of every object in hierarchy order;
// then onStart of those enabled. A load asked for during those hooks is carried out straight
// after, before any frame of the first scene. The last load asked for in a frame wins.
//
// CALLS FROM INSIDE. step() and loadSceneNow() are the backend's and the tools': called from the
// game's own code (any hook, sequence, button click or scene builder, in a frame or out of one)
// they would free the objects whose code is running, so they throw std::logic_error instead and
// change nothing. A behaviour that wants another scene calls loadScene(). Chains that may not end
// are cut loudly, with std::runtime_error: a start phase whose onStart calls keep making
// behaviours to start for more than kMaxRounds rounds, or more than kMaxRounds loads, each asked
// for while the one before was being built. The game's own chains are a few rounds long.
//
// TEMPLATES. Object trees registered by name, outside the world: never updated, drawn or found.
// instantiate() makes a deep copy whose root is named after the template plus "(Clone)".
//
// UNKNOWN NAMES. A scene, template, picture or clip is asked for by name, and so is an object
// that a scene must contain (findRequired). A name that nothing answers to is a fault of the
// game's content, never a state of play: with UnknownNames::Throw (the default: tests, tools and
// debug builds) it throws std::invalid_argument; with UnknownNames::Log (the programs' release
// builds) it is written once to standard error and the call does nothing (no load, no copy, a
// blank picture, silence, nullptr). Objects that may rightly be absent are looked up with find().
//
// TIME. Game time is the sum of the frame durations that the backend passes to step(), and of the
// rests below. The SDL backend caps a frame at a third of a second; the headless one steps what
// the script asks.
//
// BACKGROUND WORK. A behaviour may hand a long computation to another thread (Async.h), or spread
// it over frames in slices of wall-clock time; either way its result shows in whichever frame
// finds it done, which depends on the machine's speed. A run that must come out the same on every
// machine (a script, the bot, the monkey, a test) sets waitForBackground: such work is then waited
// for and finished in the first frame after it began, whatever it costs.
//
// AT REST. After a frame the engine is at rest (atRest()) when no frame run before restsUntil()
// could change anything: the same frames run one after another would leave every object, every
// drawn pixel and every sound as they are. It is at rest when all of these hold:
//   - no input is queued and the pointer is up;
//   - no load or destruction is pending, and no behaviour waits for its onStart;
//   - every enabled, started behaviour on an active object is still (Behaviour::still()): its
//     onUpdate, run now and in any number of frames of any length after, with nothing else
//     changing, would change nothing that anyone can see or hear or that other code reads
//     (a countdown that has run out may go on running down);
//   - no particles are in flight;
//   - the renderer, when there is one, shows the world as it stands (Renderer::settled()).
// restsUntil() is the earliest game time at which a wait of a sequence on an active object is over
// (infinity when none waits). What changes outside the world is the backend's to watch: input,
// window events, and the state a behaviour reads every frame (a behaviour that acts on such a
// reading, like the network the splash polls, is never still).
// While at rest, a real-time backend may run no frames and wait instead for input, a window event
// or the moment restsUntil() says. Then it lets the time it waited pass with rest(seconds) (input
// that woke it may be queued already: it counts as come after the rest), and goes on with a frame
// of ordinary length (its frame period, or the last frame's length), not one as long as the wait.
// The frames it skipped would have changed nothing, so a game that rests plays as one stepped
// every frame. Scripts, the headless runner, the tests and a window run for a given number of
// frames step every frame.
class Engine final : public Clock {
  public:
    // See CALLS FROM INSIDE.
    static constexpr int kMaxRounds = 16;
    // See TEMPLATES: what a copy's name adds to its original's.
    static constexpr std::string_view kCopySuffix = "(Clone)";
    static std::string copyName(std::string_view original);
    // The original's name of a copy's, or the name unchanged if it is no copy's.
    static std::string_view originalName(std::string_view copy);
    // Whether `copy` is the name a copy of `original` gets.
    static constexpr bool isCopyName(std::string_view copy, std::string_view original) {
        return copy.size() == original.size() + kCopySuffix.size() &&
               copy.substr(0, original.size()) == original &&
               copy.substr(original.size()) == kCopySuffix;
    }

    Engine(Host& host, AudioDevice& audio, KeyValueStore& store);
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- content
    using SceneBuilder = std::function<void(Engine&)>;
    void registerScene(const std::string& name, SceneBuilder builder);
    bool hasScene(const std::string& name) const { return scenes_.count(name) != 0; }
    // Takes a template tree; its root's name is the template's name.
    const GameObject* registerTemplate(std::unique_ptr<GameObject> root);
    // nullptr, reported, for an unknown name (see UNKNOWN NAMES).
    const GameObject* findTemplate(const std::string& name) const;
    // Sorting layers from the bottom up; an unknown layer draws as the lowest.
    void setSortingLayers(std::vector<std::string> bottomToTop);
    int layerRank(const std::string& layer) const;
    AudioLibrary& audioLibrary() { return audioLibrary_; }
    PictureLibrary& pictures() { return pictures_; }
    const PictureLibrary& pictures() const { return pictures_; }
    // The painter of a picture about to be drawn; nullptr, reported, for an unknown name.
    const PictureLibrary::Painter* painter(const std::string& picture) const;
    Camera& camera() { return camera_; }
    const Camera& camera() const { return camera_; }

    // ---- objects
    // A new empty object, a root of the scene or the last child of `parent`.
    GameObject* create(const std::string& name, GameObject* parent = nullptr);
    // A copy of a template (or of any object) at a world position and orientation.
    GameObject* instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            GameObject* parent = nullptr);
    // A copy with the original's own transform.
    GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
    // The first live, active object named exactly `name`, in hierarchy order; nullptr if none.
    GameObject* find(const std::string& name) const;
    // The same for an object the scene must contain: a miss is reported (see UNKNOWN NAMES).
    GameObject* findRequired(const std::string& name) const;
    // Marks the object and its children destroyed now; frees them at the end of the frame.
    void destroy(GameObject* object);
    // The object (moved to the root if it was a child) survives every later scene load.
    void keepAcrossLoads(GameObject* object);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // Calls f on every live object, depth first in hierarchy order (inactive ones too).
    void forEachObject(const std::function<void(GameObject&)>& f) const;

    // ---- scenes
    // At the end of this frame (or straight after the load under way).
    void loadScene(const std::string& name);
    // At once; only from outside a frame or a load (see CALLS FROM INSIDE).
    void loadSceneNow(const std::string& name);
    const std::string& activeScene() const { return activeScene_; }

    // ---- time
    // One frame; only from outside a frame or a load (see CALLS FROM INSIDE).
    void step(float dt);
    float deltaTime() const { return deltaTime_; }
    double gameTime() const override { return time_; }
    long long frameNumber() const override { return frame_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int targetFrameRate() const { return targetFrameRate_; }
    // See BACKGROUND WORK.
    void setWaitForBackground(bool wait) { waitForBackground_ = wait; }
    bool waitForBackground() const { return waitForBackground_; }
    // See AT REST.
    bool atRest() const;
    double restsUntil() const;
    // Game time passes by `seconds` without a frame, only up to restsUntil(); nothing else
    // happens. Only at rest (queued input aside) and from outside a frame: otherwise
    // std::logic_error, and nothing changes.
    void rest(double seconds);
    // Whether rest() may be called now: at rest, queued input aside. After a wait a backend asks
    // this rather than atRest(): the input that woke it comes after the rest, and what changed
    // outside the world while it waited (another copy's settings) may have ended the rest.
    bool mayRest() const { return stillApartFromInput(); }

    // ---- screen and pointer
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    // The screen's size in pixels, at once: for start-up and tests. Scenes lay themselves out
    // from it when they are built.
    void setScreenSize(int width, int height);
    // A new size that takes effect when the next scene is built, so that the scene on screen
    // keeps the layout it was built with (the window backend scales it to fit meanwhile).
    void requestScreenSize(int width, int height);
    Vec2 pointerPosition() const { return pointer_; }
    bool pointerIsDown() const { return pointerDown_; }
    // The camera's mapping of the pointer to the world, `distance` units in front of the camera.
    Vec3 pointerWorld(float distance) const {
        return camera_.screenToWorld({pointer_.x, pointer_.y, distance});
    }
    // Backends report the pointer in screen pixels (origin bottom left); handled next frame.
    void pointerPressed(Vec2 screen);
    void pointerMoved(Vec2 screen);
    void pointerReleased(Vec2 screen);
    // A key pressed; handled next frame, in order with the pointer's events.
    void keyPressed(Key key);
    bool keyboardInUse() const { return keyboardInUse_; }
    // What holds the pointer since its press: the pressed object or button; nullptr while the
    // pointer is up, after a press that reached nothing, and once what it pressed is freed.
    GameObject* pressedObject() const { return pressed_ ? pressed_ : pressedButton_; }
    // What a press at this screen point would reach (for tools and tests).
    GameObject* colliderAt(Vec2 screen) const;
    GameObject* uiAt(Vec2 screen) const;
    // Whether a press and a release at the centre of this button would click it now: an enabled
    // button on an active object, its centre on the screen, nothing that takes the pointer over
    // it there.
    bool buttonReachable(const GameObject& button) const;
    // Clicks the button at once, as the pointer would at its centre; false when it is not
    // reachable. For the keys, from the game's own code.
    bool clickButton(GameObject& button);

    // ---- services
    std::int32_t randomBelow(std::int32_t n) { return random_.below(n); }
    Random& random() { return random_; }
    LocalTime localTime() { return host_.localTime(); }
    bool networkReachable() { return host_.networkReachable(); }
    void quit();
    bool quitRequested() const { return quitRequested_; }
    void openAddress(const std::string& address);
    KeyValueStore& store() { return store_; }
    // Whether the sound device could not be opened (see AudioDevice::silent).
    bool audioSilent() const { return audio_.silent(); }

    // ---- what a person would see or hear happen, for the headless runner and tests
    struct Event {
        double time;
        std::string kind;    // "play", "stop", "open", "quit"
        std::string object;  // the sound's object, or the address
    };
    const std::vector<Event>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    void setRecordEvents(bool on) { recordEvents_ = on; }

    void setRenderer(Renderer* r) { renderer_ = r; }

    // See UNKNOWN NAMES.
    enum class UnknownNames { Throw, Log };
    void setUnknownNames(UnknownNames rule) { unknownNames_ = rule; }
    // Reports that nothing answers to the `kind` ("scene", "template", ...) named `name`.
    void unknownName(const char* kind, const std::string& name) const;

  private:
    friend class GameObject;
    friend class AudioSource;
    friend class Behaviour;

    void adoptRoot(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> detachRoot(GameObject* object);
    void enterWorld(GameObject& object);
    void componentAdded(GameObject& object, Component& c);
    void objectActivated(GameObject& object);
    void wake(GameObject& object);
    void runStarts();
    void handlePointer();
    void resumeSequences();
    void freeDestroyed();
    void freeTree(std::unique_ptr<GameObject> object);
    void performLoad(const std::string& name);
    // Throws std::logic_error while busy_ (see CALLS FROM INSIDE); `what` names the call.
    void refuseFromInside(const char* what) const;
    void record(const char* kind, const std::string& what);
    // Every picture about to be drawn has a painter (see UNKNOWN NAMES), whichever backend draws.
    void checkPictures();
    // AT REST but for the input queue.
    bool stillApartFromInput() const;
    void collectBehaviours(std::vector<Behaviour*>& out, bool activeOnly) const;
    std::vector<int> hierarchyPath(const GameObject& o) const;
    // Whether `a` is drawn above `b` by the rule under POINTER (layer, order, hierarchy).
    bool drawnAbove(const GameObject& a, const GameObject& b) const;

    // sound sources
    void playSource(AudioSource& s);
    void stopSource(AudioSource& s);
    bool sourcePlaying(const AudioSource& s) const;

    Host& host_;
    AudioDevice& audio_;
    KeyValueStore& store_;
    Random random_;
    Camera camera_;
    AudioLibrary audioLibrary_;
    PictureLibrary pictures_;
    Renderer* renderer_ = nullptr;

    std::map<std::string, SceneBuilder> scenes_;
    std::map<std::string, std::unique_ptr<GameObject>> templates_;
    std::vector<std::string> layers_;

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<GameObject*> pendingDestroy_;
    std::string pendingLoad_;
    std::string activeScene_;
    bool building_ = false;
    bool busy_ = false;  // a frame, a load or some behaviour's code is under way

    double time_ = 0;
    float deltaTime_ = 0;
    long long frame_ = 0;
    int targetFrameRate_ = 30;
    bool waitForBackground_ = false;
    int nextSourceId_ = 1;

    int screenWidth_ = 540;
    int screenHeight_ = 960;
    int requestedWidth_ = 0;
    int requestedHeight_ = 0;

    struct InputEvent {
        enum Kind { Press, Move, Release, KeyDown } kind;
        Vec2 at{0, 0};           // the pointer's events
        Key key = Key::Back;     // KeyDown
        bool fromPlayer = true;  // reported from outside the game's code (a backend, a script)
    };
    void queueInput(InputEvent e);
    void handleKey(Key key);
    std::vector<InputEvent> inputQueue_;
    bool keyboardInUse_ = false;
    Vec2 pointer_{0, 0};
    bool pointerDown_ = false;
    GameObject* pressed_ = nullptr;
    GameObject* pressedButton_ = nullptr;
    long long pressFrame_ = -1;

    bool quitRequested_ = false;
    bool recordEvents_ = false;
    UnknownNames unknownNames_ = UnknownNames::Throw;
    mutable std::set<std::pair<std::string, std::string>> loggedUnknown_;
    std::unordered_set<std::string> drawable_;  // pictures found to have a painter
    std::vector<Event> events_;
};

}  // namespace mz
