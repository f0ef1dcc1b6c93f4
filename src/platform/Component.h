#pragma once
#include <memory>
#include <string>

namespace mz {

class GameObject;
class Engine;

// Something an object carries: a sprite, a collider, a sound source, a behaviour...
// An object owns its components; a component never outlives its object.
class Component {
public:
    virtual ~Component() = default;
    GameObject& object() const { return *object_; }
    // Deep copy for template copies; the copy belongs to no object until it is attached.
    virtual std::unique_ptr<Component> clone() const = 0;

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
};

}  // namespace mz
