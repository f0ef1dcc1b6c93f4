/*
 * Runs the game world frame by frame: step() moves the clock, hands queued input to hooks, starts
 * and updates behaviours, resumes sequences, frees destroyed objects, performs a requested load
 * and draws. Objects live in trees owned through roots_. Hooks may change that world in the middle
 * of a pass, so behaviours are called from lists gathered beforehand, destroy() only marks, and
 * loadScene() only notes a name until the frame's end. busy_ keeps hooks from calling step(),
 * rest() or loadSceneNow(), and building_ holds back onCreate until a scene's builder has
 * returned.
 */
#include "Engine.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <limits>
#include <stdexcept>

namespace mz {

namespace {
// Marks the engine busy for a frame or a load, and not after, however that ends.
class BusyScope {
  public:
    explicit BusyScope(bool& busy) : busy_(busy), was_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = was_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    bool& busy_;
    // The value found on entry, so scopes nest: when performLoad() ends inside step(), the flag
    // goes back to true and stays so until step() itself ends.
    bool was_;
};

// Visits a tree parent first, then children in order, which is the hierarchy order the hooks run
// in. A destroyed object hides its whole subtree, and so does an inactive one when activeOnly is
// set. Ancestors of the starting object are not looked at, so a caller starting below a root has
// to check activeInHierarchy() itself.
template <class F>
void walk(GameObject& o, bool activeOnly, const F& f) {
    if (o.destroyed() || (activeOnly && !o.activeSelf())) return;
    f(o);
    // Index loop: f may add children to the objects it visits.
    for (int i = 0; i < o.childCount(); ++i) walk(*o.child(i), activeOnly, f);
}
}  // namespace

Engine::Engine(Host& host, AudioDevice& audio, KeyValueStore& store)
    : host_(host), audio_(audio), store_(store) {
    // Gives the layer "Default" rank 0 from the start; drawnAbove() counts an object without a
    // sprite as being on it.
    setSortingLayers({"Default"});
}

Engine::~Engine() {
    // Shutting down is not a game event: no onDestroy, no stop events, just free the world.
    pendingDestroy_.clear();
    pressed_ = pressedButton_ = nullptr;
    while (!roots_.empty()) roots_.pop_back();
}

// ---------------------------------------------------------------- content

void Engine::registerScene(const std::string& name, SceneBuilder builder) {
    scenes_[name] = std::move(builder);
}

// The engine takes ownership. Registering a name again frees the earlier template, so pointers
// handed out for it must no longer be used.
const GameObject* Engine::registerTemplate(std::unique_ptr<GameObject> root) {
    const std::string name = root->name();
    auto& slot = templates_[name];
    slot = std::move(root);
    return slot.get();
}

// Gives nullptr for an unknown name only when unknown names are logged; in the Throw mode
// unknownName() does not come back. The same holds for painter() and findRequired().
const GameObject* Engine::findTemplate(const std::string& name) const {
    auto it = templates_.find(name);
    if (it != templates_.end()) return it->second.get();
    unknownName("template", name);
    return nullptr;
}

const PictureLibrary::Painter* Engine::painter(const std::string& picture) const {
    const PictureLibrary::Painter* p = pictures_.find(picture);
    if (!p) unknownName("picture", picture);
    return p;
}

std::string Engine::copyName(std::string_view original) {
    std::string name(original);
    name += kCopySuffix;
    return name;
}

// Takes off one suffix at most, so the name of a copy of a copy gives the name of the first copy.
// The result is a view into the argument and must not outlive it.
std::string_view Engine::originalName(std::string_view copy) {
    const bool isCopy = copy.size() >= kCopySuffix.size() &&
                        copy.substr(copy.size() - kCopySuffix.size()) == kCopySuffix;
    return isCopy ? copy.substr(0, copy.size() - kCopySuffix.size()) : copy;
}

void Engine::unknownName(const char* kind, const std::string& name) const {
    const std::string what = std::string("no ") + kind + " named \"" + name + "\"";
    if (unknownNames_ == UnknownNames::Throw) throw std::invalid_argument(what);
    // Once per name: a picture or a sound asked for every frame would flood the terminal.
    if (loggedUnknown_.emplace(kind, name).second) std::cerr << "mazzetti: " << what << "\n";
}

void Engine::setSortingLayers(std::vector<std::string> bottomToTop) {
    layers_ = std::move(bottomToTop);
}

// The place in the bottom-to-top list: with layers {"Table", "Cards"}, "Cards" gives 1. An unknown
// layer gives -1 and so ranks below every known one.
int Engine::layerRank(const std::string& layer) const {
    auto it = std::find(layers_.begin(), layers_.end(), layer);
    return it == layers_.end() ? -1 : static_cast<int>(it - layers_.begin());
}

// The engine and the camera each hold the size; both are set here so that pointer tests and
// projection agree.
void Engine::setScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
    camera_.screenWidth = static_cast<float>(width);
    camera_.screenHeight = static_cast<float>(height);
}

// Only noted here. performLoad() applies it once the old scene has gone and before the next is
// built, and only if both numbers are above zero.
void Engine::requestScreenSize(int width, int height) {
    requestedWidth_ = width;
    requestedHeight_ = height;
}

// ---------------------------------------------------------------- objects

void Engine::adoptRoot(std::unique_ptr<GameObject> object) {
    object->parent_ = nullptr;
    roots_.push_back(std::move(object));
}

// Hands ownership to the caller, or gives nullptr when the object is not a root.
std::unique_ptr<GameObject> Engine::detachRoot(GameObject* object) {
    auto it =
        std::find_if(roots_.begin(), roots_.end(),
                     [object](const std::unique_ptr<GameObject>& p) { return p.get() == object; });
    if (it == roots_.end()) return nullptr;
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

// Makes a freshly cloned tree part of this engine. Copying an AudioSource leaves its id at 0, so
// each one gets a new id here, those on inactive objects included.
void Engine::enterWorld(GameObject& object) {
    object.setEngineRecursive(this);
    walk(object, false, [this](GameObject& o) {
        for (auto& c : o.components_)
            if (auto* s = c->asAudioSource()) s->id_ = nextSourceId_++;
    });
}

// The new object belongs to its parent, or to roots_ without one. Nothing is woken, as it has no
// behaviours yet; componentAdded() sees to those that come later.
GameObject* Engine::create(const std::string& name, GameObject* parent) {
    auto o = std::make_unique<GameObject>(name);
    GameObject* raw = o.get();
    raw->engine_ = this;
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(o));
    } else {
        adoptRoot(std::move(o));
    }
    return raw;
}

void Engine::componentAdded(GameObject& object, Component& c) {
    if (auto* s = c.asAudioSource()) s->id_ = nextSourceId_++;
    // Outside a scene build, a behaviour added to an active object gets its onCreate at once.
    // During a build it waits for performLoad() to wake the finished roots.
    if (!building_ && object.activeInHierarchy()) wake(object);
}

GameObject* Engine::instantiate(const GameObject& original, Vec3 position, Quat rotation,
                                GameObject* parent) {
    auto copy = original.cloneTree();
    copy->name_ = copyName(original.name());
    GameObject* raw = copy.get();
    // The engine pointer, the parent and the placing all come before wake(), so that an onCreate
    // can already use ctx() and finds the copy where it belongs.
    enterWorld(*raw);
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(copy));
    } else {
        adoptRoot(std::move(copy));
    }
    raw->setPosition(position);
    raw->setRotation(rotation);
    if (!building_ && raw->activeInHierarchy()) wake(*raw);
    return raw;
}

GameObject* Engine::instantiate(const GameObject& original, GameObject* parent) {
    return instantiate(original, original.localPosition(), original.localRotation(), parent);
}

namespace {
// Depth first, the object itself before its children, and the first match wins. Inactive objects
// are passed over with all that is below them, so find() cannot be used to reach a hidden panel.
GameObject* findIn(GameObject& o, const std::string& name) {
    if (o.destroyed() || !o.activeSelf()) return nullptr;
    if (o.name() == name) return &o;
    for (int i = 0; i < o.childCount(); ++i)
        if (GameObject* f = findIn(*o.child(i), name)) return f;
    return nullptr;
}
}  // namespace

GameObject* Engine::find(const std::string& name) const {
    for (const auto& r : roots_)
        if (GameObject* f = findIn(*r, name)) return f;
    return nullptr;
}

GameObject* Engine::findRequired(const std::string& name) const {
    GameObject* o = find(name);
    if (!o) unknownName("object", name);
    return o;
}

// Inactive objects are visited too. The index loop lets f add roots while it runs, and those are
// visited in the same pass.
void Engine::forEachObject(const std::function<void(GameObject&)>& f) const {
    for (size_t i = 0; i < roots_.size(); ++i) walk(*roots_[i], false, f);
}

// Marks the whole subtree and queues its top; the memory stays until freeDestroyed(), so lists
// gathered earlier in the frame still point at real objects and can ask alive(). Null, an object
// already destroyed and an object of another engine are ignored.
void Engine::destroy(GameObject* object) {
    if (!object || object->destroyed_ || object->engine_ != this) return;
    walk(*object, false, [](GameObject& o) { o.destroyed_ = true; });
    object->destroyed_ = true;
    pendingDestroy_.push_back(object);
}

void Engine::keepAcrossLoads(GameObject* object) {
    if (!object || !object->alive()) return;
    // performLoad() reads the keep flag on roots only, so a child has to become a root to stay.
    // Its own children stay with it.
    if (object->parent_) object->setParent(nullptr, true);
    object->keepAcrossLoads_ = true;
}

// ---------------------------------------------------------------- lifecycle

void Engine::objectActivated(GameObject& object) {
    if (!building_) wake(object);
}

void Engine::wake(GameObject& object) {
    // Outside a frame too (a copy made by a tool), onCreate must not tear the world down.
    const BusyScope busy(busy_);
    // Gathered before any hook runs: an onCreate may add components, which would upset a loop over
    // components_.
    std::vector<Behaviour*> todo;
    walk(object, true, [&](GameObject& o) {
        for (auto& c : o.components_)
            if (auto* b = c->asBehaviour(); b && !b->created_) todo.push_back(b);
    });
    for (Behaviour* b : todo) {
        // An earlier hook may have destroyed or deactivated it.
        if (b->created_ || !b->object().alive() || !b->object().activeInHierarchy()) continue;
        // Set before the call: an onCreate that adds a component wakes the same object again, and
        // must not be called a second time from there.
        b->created_ = true;
        b->onCreate();
    }
}

// A snapshot in hierarchy order, disabled behaviours included. Callers must check enabled, alive()
// and activeInHierarchy() again just before each call, since earlier hooks can change them.
void Engine::collectBehaviours(std::vector<Behaviour*>& out, bool activeOnly) const {
    out.clear();
    for (size_t i = 0; i < roots_.size(); ++i)
        walk(*roots_[i], activeOnly, [&](GameObject& o) {
            for (auto& c : o.components_)
                if (auto* b = c->asBehaviour()) out.push_back(b);
        });
}

void Engine::runStarts() {
    std::vector<Behaviour*> list;
    // An onStart may make or enable further behaviours, so the list is gathered anew until a round
    // starts nothing. Rounds count from 0: kMaxRounds of them may start something, and one more
    // start after that throws instead of hanging the frame.
    for (int round = 0;; ++round) {
        collectBehaviours(list, true);
        bool any = false;
        for (Behaviour* b : list) {
            if (!b->created_ || b->started_ || !b->enabled) continue;
            if (!b->object().alive() || !b->object().activeInHierarchy()) continue;
            if (round == kMaxRounds)
                throw std::runtime_error(
                    "starts keep making more behaviours to start: stopped at \"" +
                    b->object().name() + "\"");
            b->started_ = true;
            any = true;
            b->onStart();
        }
        if (!any) return;
    }
}

void Engine::refuseFromInside(const char* what) const {
    if (busy_) throw std::logic_error(std::string(what) + " from the game's own code");
}

// ---------------------------------------------------------------- frame

void Engine::step(float dt) {
    refuseFromInside("step()");
    const BusyScope busy(busy_);
    // Clock and frame number move before any hook, so everything in the frame sees the same time.
    // A press handled now also gets this frame's number, which holds its first onDrag back to a
    // later frame.
    ++frame_;
    time_ += dt;
    deltaTime_ = dt;
    audio_.advance(dt);

    handlePointer();
    runStarts();

    // Gathered after the starts and not again: a behaviour made by an onUpdate gets its first
    // update next frame. One switched on by an earlier onUpdate but not yet started is skipped by
    // the started_ check, so onStart still comes first.
    std::vector<Behaviour*> list;
    collectBehaviours(list, true);
    for (Behaviour* b : list) {
        if (!b->enabled || !b->started_) continue;
        if (!b->object().alive() || !b->object().activeInHierarchy()) continue;
        b->onUpdate();
    }

    resumeSequences();
    freeDestroyed();
    if (!pendingLoad_.empty()) {
        std::string name = std::move(pendingLoad_);
        // Emptied explicitly, as a moved-from string may hold anything, and before the load, so
        // that a request made by the new scene can be told from this one.
        pendingLoad_.clear();
        performLoad(name);
    }
    // Drawing comes after the load, so the frame shows the new scene and not the one just freed.
    if (renderer_) {
        checkPictures();
        renderer_->draw(*this);
    }
}

bool Engine::atRest() const {
    return inputQueue_.empty() && stillApartFromInput();
}

// Says whether another frame without input could change anything. Waiting sequences do not count
// against rest here; restsUntil() tells when the first of them is due.
bool Engine::stillApartFromInput() const {
    if (pointerDown_ || !pendingLoad_.empty() || !pendingDestroy_.empty()) return false;
    bool rest = true;
    for (size_t i = 0; rest && i < roots_.size(); ++i)
        walk(*roots_[i], true, [&](GameObject& o) {
            // walk() cannot be stopped from inside, so once the answer is known the remaining
            // visits return at once.
            if (!rest) return;
            for (auto& c : o.components_) {
                if (auto* b = c->asBehaviour()) {
                    // A behaviour still owed its onStart counts as movement, whatever still()
                    // says.
                    if (b->enabled && b->created_ && (!b->started_ || !b->still())) rest = false;
                } else if (c->typeKey() == typeKeyOf<ParticleEmitter>()) {
                    const auto* p = static_cast<const ParticleEmitter*>(c.get());
                    // A start time below zero means no burst to wait for. A burst started at 2.0
                    // with a lifetime of 0.5 keeps the world moving at 2.4 and no longer at 2.5.
                    if (p->startedAt() >= 0 && time_ - p->startedAt() < p->lifetime) rest = false;
                }
            }
        });
    return rest && (!renderer_ || renderer_->settled());
}

// The earliest time at which a waiting sequence on an active object is due, or infinity when none
// waits, so that rest() can take the smaller of the two spans without a special case.
double Engine::restsUntil() const {
    double until = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < roots_.size(); ++i)
        walk(*roots_[i], true, [&](GameObject& o) {
            for (auto& c : o.components_)
                if (auto* b = c->asBehaviour())
                    for (const Sequence& s : b->sequences_)
                        if (s.waiting()) until = std::min(until, s.due());
        });
    return until;
}

void Engine::rest(double seconds) {
    refuseFromInside("rest()");
    if (!stillApartFromInput())
        throw std::logic_error("rest() while a frame could still change something");
    // Written this way round so that NaN is turned away along with zero and negative spans.
    if (!(seconds > 0)) return;
    // Stops at the first due sequence: at time 10 with one due at 12, rest(5) passes only 2
    // seconds. One already overdue gives 0, not a step backwards. No hook runs and no sequence is
    // resumed here; that is left to the next step().
    const double passed = std::min(seconds, std::max(0.0, restsUntil() - time_));
    time_ += passed;
    audio_.advance(passed);
}

void Engine::resumeSequences() {
    std::vector<Behaviour*> list;
    collectBehaviours(list, true);
    for (Behaviour* b : list) {
        if (b->sequences_.empty()) continue;
        // Index loop: a resumed sequence may start others on the same behaviour.
        for (size_t i = 0; i < b->sequences_.size(); ++i) {
            // Checked before every resume, because the sequence just resumed may have destroyed or
            // deactivated its own object. enabled is not asked: a disabled behaviour's sequences
            // go on.
            if (!b->object().alive() || !b->object().activeInHierarchy()) break;
            if (b->sequences_[i].ready(time_, frame_)) b->sequences_[i].resume();
        }
        // Finished runs are taken out only after the loop, so that the indices above stay true
        // while it runs.
        auto& seqs = b->sequences_;
        seqs.erase(
            std::remove_if(seqs.begin(), seqs.end(), [](const Sequence& s) { return s.done(); }),
            seqs.end());
    }
}

void Engine::freeDestroyed() {
    // onDestroy may destroy more objects; go round until nothing is left.
    while (!pendingDestroy_.empty()) {
        std::vector<GameObject*> batch;
        // Takes the queue away whole, so that what the hooks destroy meanwhile collects in an
        // empty one for the next round.
        batch.swap(pendingDestroy_);
        // Only the topmost destroyed object of each tree is freed by hand; its subtree goes with
        // it.
        std::vector<GameObject*> tops;
        // When a child was destroyed and then its parent, both are in the batch, but only the
        // parent is kept here. Freeing the child as well would touch memory that went with the
        // parent.
        for (GameObject* o : batch)
            if (!o->parent_ || !o->parent_->destroyed_) tops.push_back(o);
        // All the trees leave the world before the first onDestroy runs, and are owned here until
        // freeTree() takes them.
        std::vector<std::unique_ptr<GameObject>> owned;
        for (GameObject* o : tops) {
            auto p = o->parent_ ? o->parent_->detachChild(o) : detachRoot(o);
            if (p) owned.push_back(std::move(p));
        }
        for (auto& p : owned) freeTree(std::move(p));
    }
}

void Engine::freeTree(std::unique_ptr<GameObject> object) {
    // A tree leaving with its scene was not marked by destroy(). Marking it now makes destroy()
    // ignore its objects, so an onDestroy cannot queue something that is about to be freed.
    walk(*object, false, [](GameObject& o) { o.destroyed_ = true; });
    std::vector<GameObject*> all;
    // walk() would visit nothing here, as every object has just been marked destroyed; hence a
    // gathering of its own, parents first.
    std::function<void(GameObject&)> gather = [&](GameObject& o) {
        all.push_back(&o);
        for (auto& c : o.children_) gather(*c);
    };
    gather(*object);
    // A hook may have asked to destroy something inside this tree: forget it, it is going now.
    pendingDestroy_.erase(
        std::remove_if(
            pendingDestroy_.begin(), pendingDestroy_.end(),
            [&](GameObject* p) { return std::find(all.begin(), all.end(), p) != all.end(); }),
        pendingDestroy_.end());
    for (GameObject* o : all) {
        // The pointer's targets must be forgotten with the object, or the next release or drag
        // would reach freed memory.
        if (o == pressed_) pressed_ = nullptr;
        if (o == pressedButton_) pressedButton_ = nullptr;
        for (auto& c : o->components_) {
            if (auto* s = c->asAudioSource()) stopSource(*s);
            // Only a behaviour that had its onCreate gets an onDestroy, so one on an object that
            // was never active goes without either.
            if (auto* b = c->asBehaviour(); b && b->created_) b->onDestroy();
        }
    }
    // Sequences die with their behaviours here, before any could be resumed again.
    object.reset();
}

void Engine::loadScene(const std::string& name) {
    if (!hasScene(name)) return unknownName("scene", name);
    // The load itself happens at the end of step(). A later request in the same frame replaces
    // this one.
    pendingLoad_ = name;
}

void Engine::loadSceneNow(const std::string& name) {
    refuseFromInside("loadSceneNow() (a behaviour asks with loadScene())");
    if (!hasScene(name)) return unknownName("scene", name);
    performLoad(name);
}

// Swaps scenes: frees all but the kept roots, builds the new scene, wakes it and starts it. Each
// turn of the loop is one whole load, repeated when an onCreate asks for another scene.
void Engine::performLoad(const std::string& first) {
    const BusyScope busy(busy_);
    std::string name = first;
    for (int chain = 0; chain < kMaxRounds; ++chain) {
        freeDestroyed();
        // Leaving roots are moved out of roots_ and the emptied slots erased before any onDestroy
        // runs, so hooks that search the world find only what stays.
        std::vector<std::unique_ptr<GameObject>> leaving;
        for (auto& r : roots_)
            if (!r->keepAcrossLoads_) leaving.push_back(std::move(r));
        roots_.erase(std::remove(roots_.begin(), roots_.end(), nullptr), roots_.end());
        for (auto& r : leaving) freeTree(std::move(r));

        if (requestedWidth_ > 0 && requestedHeight_ > 0) {
            setScreenSize(requestedWidth_, requestedHeight_);
            requestedWidth_ = requestedHeight_ = 0;
        }
        building_ = true;
        activeScene_ = name;
        try {
            scenes_.at(name)(*this);
        } catch (...) {
            // Without this a builder that throws would leave building_ set, and objects made
            // afterwards would not get their onCreate.
            building_ = false;
            throw;
        }
        building_ = false;
        // Kept roots are walked too, but wake() passes over behaviours already created. The index
        // loop allows for an onCreate that adds roots.
        for (size_t i = 0; i < roots_.size(); ++i)
            if (roots_[i]->activeSelf()) wake(*roots_[i]);
        // A scene whose onCreate asked for another load is dropped before any of its onStart hooks
        // run. A load asked for from an onStart stays pending until the end of the next step().
        if (pendingLoad_.empty()) {
            runStarts();
            return;
        }
        name = std::move(pendingLoad_);
        pendingLoad_.clear();
    }
    throw std::runtime_error("scene loads keep asking for more loads: stopped at \"" + name + "\"");
}

// ---------------------------------------------------------------- pointer

void Engine::queueInput(InputEvent e) {
    // Outside a frame it is the player's (a backend's report, a script's line); inside, the game's.
    e.fromPlayer = !busy_;
    inputQueue_.push_back(e);
}
void Engine::pointerPressed(Vec2 s) {
    queueInput({.kind = InputEvent::Press, .at = s});
}
void Engine::pointerMoved(Vec2 s) {
    queueInput({.kind = InputEvent::Move, .at = s});
}
void Engine::pointerReleased(Vec2 s) {
    queueInput({.kind = InputEvent::Release, .at = s});
}
void Engine::keyPressed(Key key) {
    queueInput({.kind = InputEvent::KeyDown, .key = key});
}

// The object's index among its siblings at each level, root first: the third child of the second
// root gives {1, 2}. Comparing two such paths gives hierarchy order.
std::vector<int> Engine::hierarchyPath(const GameObject& o) const {
    std::vector<int> path;
    const GameObject* cur = &o;
    while (cur) {
        const auto& siblings = cur->parent_ ? cur->parent_->children_ : roots_;
        int idx = 0;
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == cur) idx = static_cast<int>(i);
        path.push_back(idx);
        cur = cur->parent_;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// Layer decides first, then the order within it, then the hierarchy, where the later object is on
// top. A child beats its parent, since {1, 2} compares greater than {1}.
bool Engine::drawnAbove(const GameObject& a, const GameObject& b) const {
    auto key = [this](const GameObject& o) {
        const Sprite* s = o.get<Sprite>();
        return std::make_pair(layerRank(s ? s->layer : "Default"), s ? s->order : 0);
    };
    const auto ka = key(a), kb = key(b);
    if (ka != kb) return ka > kb;
    return hierarchyPath(a) > hierarchyPath(b);
}

namespace {
// Position and size are in screen pixels about the centre, edges included. A mirrored element has
// a negative scale, hence the abs: centre 100, width 40 and scale -1 cover 80 to 120.
bool insideUi(const GameObject& o, Vec2 size, Vec2 p) {
    const Vec3 c = o.position();
    const Vec3 sc = o.lossyScale();
    const float hw = std::abs(size.x * sc.x) / 2, hh = std::abs(size.y * sc.y) / 2;
    return p.x >= c.x - hw && p.x <= c.x + hw && p.y >= c.y - hh && p.y <= c.y + hh;
}
}  // namespace

GameObject* Engine::uiAt(Vec2 p) const {
    // The last element in hierarchy order is drawn on top, so it wins.
    GameObject* hit = nullptr;
    for (size_t i = 0; i < roots_.size(); ++i)
        walk(*roots_[i], true, [&](GameObject& o) {
            // The button is tried first, but a disabled one falls through to the object's image,
            // which can still catch the pointer and shield what lies beneath.
            if (auto* b = o.get<UiButton>(); b && b->enabled && insideUi(o, b->size, p))
                hit = &o;
            else if (auto* im = o.get<UiImage>();
                     im && im->enabled && im->catchesPointer && insideUi(o, im->size, p))
                hit = &o;
        });
    return hit;
}

bool Engine::buttonReachable(const GameObject& button) const {
    if (!button.alive() || !button.activeInHierarchy()) return false;
    const auto* b = button.get<UiButton>();
    if (!b || !b->enabled) return false;
    const Vec3 c = button.position();
    // Off the screen nobody can press it (a panel resting out of view).
    if (c.x < 0 || c.y < 0 || c.x > static_cast<float>(screenWidth_) ||
        c.y > static_cast<float>(screenHeight_))
        return false;
    // Only the centre is tested: a button covered there counts as out of reach even if its edges
    // show, and a child image that catches the pointer covers it as well.
    return uiAt({c.x, c.y}) == &button;
}

// Presses a button without the pointer, under the same reachability rule. True means it could be
// pressed, even if it has no onClick to call.
bool Engine::clickButton(GameObject& button) {
    if (!buttonReachable(button)) return false;
    if (auto* b = button.get<UiButton>(); b->onClick) b->onClick();
    return true;
}

GameObject* Engine::colliderAt(Vec2 p) const {
    // Twice the signed area of the triangle a, b, c on the screen.
    auto cross = [](Vec2 a, Vec2 b, Vec2 c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    // Less than this (square pixels) is a box seen edge-on or shrunk away, up to rounding.
    constexpr float kMinArea = 1;
    GameObject* best = nullptr;
    for (size_t i = 0; i < roots_.size(); ++i)
        walk(*roots_[i], true, [&](GameObject& o) {
            const BoxCollider* c = o.get<BoxCollider>();
            if (!c || !c->enabled) return;
            // The box's corners as the camera projects them, the way the renderer places a
            // sprite: a turned box narrows on the screen, and one seen edge-on covers nothing.
            const glm::mat4 m = o.worldMatrix();
            const float hx = c->size.x / 2, hy = c->size.y / 2;
            const Vec2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
            Vec2 q[4];
            for (int k = 0; k < 4; ++k) {
                const Vec3 s = camera_.worldToScreen(Vec3(m * Vec4(c->offset + corners[k], 0, 1)));
                // Leaves out this box only; walk() still goes on to the children.
                if (camera_.perspective && s.z <= 0) return;  // behind the camera
                q[k] = {s.x, s.y};
            }
            // The quad cut into two triangles, each cross being twice an area: a 10 by 10 pixel
            // box gives 100 + 100 = 200 for an area of 100. That is why the limit below is doubled
            // too.
            const float area = cross(q[0], q[1], q[2]) + cross(q[0], q[2], q[3]);
            if (std::abs(area) < 2 * kMinArea) return;
            // A flat quad in front of the camera projects convex: inside is the same side of
            // every edge (a mirrored box winds the other way).
            const float verso = area > 0 ? 1.0f : -1.0f;
            for (int k = 0; k < 4; ++k)
                if (verso * cross(q[k], q[(k + 1) % 4], p) < 0) return;
            // Among boxes under the point, drawing order decides, not distance from the camera.
            if (!best || drawnAbove(o, *best)) best = &o;
        });
    return best;
}

void Engine::handleKey(Key key) {
    std::vector<Behaviour*> list;
    collectBehaviours(list, true);
    for (Behaviour* b : list) {
        // An earlier hook of this frame may have ended or switched off what was listed.
        if (!b->created_ || !b->enabled) continue;
        if (!b->object().alive() || !b->object().activeInHierarchy()) continue;
        if (b->onKey(key)) return;
    }
}

void Engine::handlePointer() {
    // What the handlers queue joins the end and is handled in this phase too, up to a bound that
    // a handler queueing an event for every event it gets cannot push this frame past.
    constexpr size_t kMaxEvents = 4096;
    size_t handled = 0;
    // Calls one hook on the object's behaviours. They are listed first because a hook may add
    // components to the same object.
    auto each = [](GameObject* o, void (Behaviour::*hook)()) {
        std::vector<Behaviour*> bs;
        for (auto& c : o->components_)
            if (auto* b = c->asBehaviour(); b && b->enabled) bs.push_back(b);
        for (Behaviour* b : bs) (b->*hook)();
    };
    for (; handled < inputQueue_.size() && handled < kMaxEvents; ++handled) {
        // A copy: the handlers may queue more, moving the queue.
        const InputEvent e = inputQueue_[handled];
        if (e.kind == InputEvent::KeyDown) {
            if (e.fromPlayer) keyboardInUse_ = true;
            handleKey(e.key);
            continue;
        }
        pointer_ = e.at;
        switch (e.kind) {
            case InputEvent::KeyDown:
            case InputEvent::Move:
                break;
            case InputEvent::Press: {
                // Stands before the second-finger check, so any press by the player ends keyboard
                // use, even one that is otherwise ignored.
                if (e.fromPlayer) keyboardInUse_ = false;
                if (pointerDown_) break;  // a second finger is not a pointer
                pointerDown_ = true;
                pressFrame_ = frame_;
                // UI takes the press before any collider. An image that catches the pointer but
                // has no enabled button swallows it, and nothing is pressed.
                if (GameObject* ui = uiAt(e.at)) {
                    if (ui->get<UiButton>() && ui->get<UiButton>()->enabled) pressedButton_ = ui;
                    break;
                }
                if (GameObject* hit = colliderAt(e.at)) {
                    pressed_ = hit;
                    each(hit, &Behaviour::onPress);
                }
                break;
            }
            case InputEvent::Release: {
                if (!pointerDown_) break;
                pointerDown_ = false;
                // The target is cleared before its hook runs, so that the hook finds the press
                // already over. onRelease goes even to an object deactivated since the press,
                // whereas a button must still be active to be clicked.
                GameObject* target = pressed_;
                pressed_ = nullptr;
                if (target && target->alive()) each(target, &Behaviour::onRelease);
                GameObject* button = pressedButton_;
                pressedButton_ = nullptr;
                if (button && button->alive() && button->activeInHierarchy()) {
                    auto* b = button->get<UiButton>();
                    // A click needs the release inside the same button, still uppermost at that
                    // point; sliding off or having a panel open over it cancels the click.
                    if (b && b->enabled && insideUi(*button, b->size, e.at) &&
                        uiAt(e.at) == button && b->onClick)
                        b->onClick();
                }
                break;
            }
        }
    }
    // Only what was handled goes. Of 5000 queued events, 4096 are handled now and 904 wait, in
    // order, for the next frame.
    inputQueue_.erase(inputQueue_.begin(),
                      inputQueue_.begin() + static_cast<std::ptrdiff_t>(handled));
    // The frame comparison keeps onDrag out of the frame of the press itself. It comes once a
    // frame after that, whether or not the pointer moved.
    if (pointerDown_ && pressed_ && pressFrame_ < frame_ && pressed_->alive() &&
        pressed_->activeInHierarchy())
        each(pressed_, &Behaviour::onDrag);
}

// Reports pictures without a painter before the renderer needs them. Only names that were found
// are remembered, so a missing one is looked up every frame and is accepted once it has been
// registered.
void Engine::checkPictures() {
    auto check = [this](const Picture& p) {
        if (p.name.empty() || drawable_.count(p.name)) return;
        if (painter(p.name)) drawable_.insert(p.name);
    };
    for (size_t i = 0; i < roots_.size(); ++i)
        walk(*roots_[i], true, [&](GameObject& o) {
            if (auto* s = o.get<Sprite>(); s && s->enabled) check(s->picture);
            if (auto* im = o.get<UiImage>(); im && im->enabled) check(im->picture);
            if (auto* p = o.get<ParticleEmitter>()) check(p->picture);
        });
}

// ---------------------------------------------------------------- services

void Engine::record(const char* kind, const std::string& what) {
    if (recordEvents_) events_.push_back({time_, kind, what});
}

// Later calls do nothing, so the event is recorded and the host told once.
void Engine::quit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    record("quit", "");
    host_.quit();
}

void Engine::openAddress(const std::string& address) {
    record("open", address);
    host_.openAddress(address);
}

void Engine::playSource(AudioSource& s) {
    // This can wait for a clip still being made, or throw the error that stopped it, in which case
    // no play event is recorded. Where unknown names are only logged, the device is handed a null
    // clip.
    const AudioClip* clip = audioLibrary_.find(s.clip);
    if (!clip) unknownName("clip", s.clip);
    record("play", s.object().name());
    audio_.play(s.id_, clip, s.loop, s.volume);
}

void Engine::stopSource(AudioSource& s) {
    // A source that is not playing leaves no stop event, so freeing a silent object adds nothing
    // to the record.
    if (!audio_.isPlaying(s.id_)) return;
    record("stop", s.object().name());
    audio_.stop(s.id_);
}

bool Engine::sourcePlaying(const AudioSource& s) const {
    return audio_.isPlaying(s.id_);
}

// ---------------------------------------------------------------- components with engine calls

void AudioSource::play() {
    // Does nothing on an object outside a live scene or already destroyed; the same goes for
    // stop().
    if (Engine* e = object().engine(); e && object().alive()) e->playSource(*this);
}

void AudioSource::stop() {
    if (Engine* e = object().engine(); e && object().alive()) e->stopSource(*this);
}

bool AudioSource::isPlaying() const {
    Engine* e = object().engine();
    return e && object().alive() && e->sourcePlaying(*this);
}

void ParticleEmitter::play() {
    Engine* e = object().engine();
    // Game time, which stillApartFromInput() compares with the lifetime. Playing again during a
    // burst restarts that span.
    startedAt_ = e ? e->gameTime() : 0;
    ++plays_;
}

// ---------------------------------------------------------------- behaviour services

Engine& Behaviour::ctx() const {
    Engine* e = object().engine();
    if (!e) throw std::logic_error("a behaviour outside a live scene has no engine");
    return *e;
}

Wait Behaviour::wait(double seconds) const {
    // Throws through ctx() when the object is in no engine, as there is then no game clock to wait
    // on.
    return Wait{&ctx(), seconds};
}

void Behaviour::startSequence(const std::string& name) {
    auto fn = findSequence(name);
    if (!fn)
        throw std::invalid_argument(std::string(typeName()) + " has no sequence \"" + name + "\"");
    Sequence s = [&] {
        // The body runs at once up to its first wait, from wherever this was called.
        bool offStage = false;
        Engine* e = object().engine();
        const BusyScope busy(e ? e->busy_ : offStage);
        return fn(*this);
    }();
    // A failure before the first wait reaches the caller here, and the run is not kept.
    s.rethrowIfFailed();
    // A run that ended without waiting is not stored, so sequences_ gains only runs with something
    // left to resume.
    if (!s.done()) sequences_.push_back(std::move(s));
}

int Behaviour::runningSequences() const {
    int n = 0;
    // Finished runs can still be in the list until resumeSequences() clears them out, so they are
    // not counted.
    for (const auto& s : sequences_) n += s.done() ? 0 : 1;
    return n;
}

}  // namespace mz
