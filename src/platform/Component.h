#pragma once
#include <memory>
#include <string>
#include <type_traits>

namespace mz {

class GameObject;
class Engine;
class Behaviour;
class AudioSource;

// One address per component class. GameObject::get compares it to find a final class: a pointer
// comparison, where a cast would compare type names.
template <class T>
const void* typeKeyOf() {
    static const char key = 0;
    return &key;
}

// Something an object carries: a sprite, a collider, a sound source, a behaviour...
// An object owns its components; a component never outlives its object.
class Component {
  public:
    virtual ~Component() = default;
    GameObject& object() const { return *object_; }
    // Deep copy for template copies; the copy belongs to no object until it is attached.
    virtual std::unique_ptr<Component> clone() const = 0;
    // The two kinds the frame loop asks every object for, every frame: answered without a cast.
    virtual Behaviour* asBehaviour() { return nullptr; }
    virtual AudioSource* asAudioSource() { return nullptr; }
    // typeKeyOf<the component's own class>(); given by Cloneable and BehaviourOf.
    virtual const void* typeKey() const = 0;

  protected:
    Component() = default;
    Component(const Component&) = default;
    Component& operator=(const Component&) = default;

  private:
    friend class GameObject;
    GameObject* object_ = nullptr;
};

// Gives a component its clone() by copy construction.
template <class Derived, class Base = Component>
class Cloneable : public Base {
  public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    const void* typeKey() const override { return typeKeyOf<Derived>(); }
};

}  // namespace mz
