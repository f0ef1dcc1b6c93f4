#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "Component.h"
#include "Key.h"
#include "Maths.h"
#include "Sequence.h"

namespace mz {

class Engine;
class GameObject;

// How a behaviour shows its public fields in the runner's state dump: one line per field.
class FieldWriter {
  public:
    virtual ~FieldWriter() = default;
    virtual void field(const char* name, bool v) = 0;
    virtual void field(const char* name, std::int32_t v) = 0;
    virtual void field(const char* name, float v) = 0;
    virtual void field(const char* name, Vec2 v) = 0;
    virtual void field(const char* name, Vec3 v) = 0;
    virtual void field(const char* name, const std::string& v) = 0;
    virtual void field(const char* name, const std::vector<std::string>& v) = 0;
    void field(const char* name, const char* v) { field(name, std::string(v)); }
};

// The game's logic on an object. The engine calls the hooks below; see Engine.h for when.
//
// - onCreate: once, when the object is first active in a live scene (for a scene's objects,
//   after the whole scene is built; for a copy made during play, inside instantiate()).
// - onStart: once, before the behaviour's first onUpdate, when it is enabled on an active object.
// - onUpdate: once per frame while enabled and active.
// - onPress / onDrag / onRelease: the pointer pressed this object's collider; a drag step once per
//   frame after the press while the pointer stays down; the release, wherever it happens. Sent to
//   the enabled behaviours of the pressed object.
// - onKey: a key was pressed (in the pointer's phase of the frame, in order with its events).
//   Offered to the enabled behaviours of active objects in hierarchy order until one returns
//   true: the first that takes the key is the only one that acts on it.
// - onDestroy: when the object is freed at the end of the frame.
//
// `enabled` is a plain flag, as in mainstream engines: a disabled behaviour gets no onStart,
// onUpdate or pointer hooks, but its sequences go on.
class Behaviour : public Component {
  public:
    bool enabled = true;

    Behaviour* asBehaviour() final { return this; }

    virtual void onCreate() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onPress() {}
    virtual void onDrag() {}
    virtual void onRelease() {}
    virtual bool onKey(Key) { return false; }
    virtual void onDestroy() {}

    // Whether its onUpdate can change nothing now (see AT REST in Engine.h): asked after a frame,
    // of the world as it stands then. A class whose onUpdate comes to rest says when; one without
    // an onUpdate of its own is always still (BehaviourOf answers for it); an onUpdate that does
    // not say is never taken to be still.
    virtual bool still() const { return false; }

    // The class name shown in the dump.
    virtual const char* typeName() const = 0;
    // Public fields for the dump.
    virtual void describe(FieldWriter&) const {}

    // Starts the timed sequence registered under `name` for this class; it runs at once up to its
    // first wait. Starting a name again makes a fresh run beside any run still under way.
    // Throws std::invalid_argument for a name the class does not have.
    void startSequence(const std::string& name);
    // How many runs of this behaviour's sequences are under way.
    int runningSequences() const;

    // The engine this behaviour's object lives in. Only valid on a live object.
    Engine& ctx() const;

  protected:
    Behaviour() = default;
    // A copy (of a template) starts with no sequences and a fresh lifecycle.
    Behaviour(const Behaviour& other) : Component(other), enabled(other.enabled) {}
    Behaviour& operator=(const Behaviour&) = delete;

    // `co_await wait(seconds)` inside a sequence: wait that many seconds of game time.
    Wait wait(double seconds) const;
    // Looks up a sequence in the class's name table; empty if unknown.
    virtual std::function<Sequence(Behaviour&)> findSequence(const std::string& name) const = 0;

  private:
    friend class Engine;
    std::vector<Sequence> sequences_;
    bool created_ = false;
    bool started_ = false;
};

// The name table of a class's sequences: name -> member function or lambda taking the object.
template <class T>
using SequenceTable = std::map<std::string, std::function<Sequence(T&)>>;

// Base for the game's behaviours. Derived must provide:
//   static constexpr const char* kTypeName = "Mazzo";
//   static const SequenceTable<Derived>& sequences();   (only when it has sequences)
template <class Derived>
class BehaviourOf : public Behaviour {
  public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    const char* typeName() const override { return Derived::kTypeName; }
    const void* typeKey() const override { return typeKeyOf<Derived>(); }
    // Still unless the class, or one between it and Behaviour, has an onUpdate of its own.
    bool still() const override {
        return std::is_same_v<decltype(&Derived::onUpdate), void (Behaviour::*)()>;
    }
    static const SequenceTable<Derived>& sequences() {
        static const SequenceTable<Derived> none;
        return none;
    }

  protected:
    std::function<Sequence(Behaviour&)> findSequence(const std::string& name) const override {
        const auto& table = Derived::sequences();
        auto it = table.find(name);
        if (it == table.end()) return {};
        auto fn = it->second;
        return [fn](Behaviour& b) { return fn(static_cast<Derived&>(b)); };
    }
};

}  // namespace mz
