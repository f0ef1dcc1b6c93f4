#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Component.h"
#include "Maths.h"

namespace mz {

class Engine;
class Behaviour;

// An object of a scene: a name, an active flag, a transform, ordered children and components.
//
// Hierarchy. An object owns its children; the last child is the top (a pile's top card).
// An object is active in the hierarchy when it and all its ancestors are active; an inactive
// object is not updated, not drawn, takes no pointer input, is never found by name, and its
// sequences pause.
//
// Transform. Position, rotation and scale are stored relative to the parent; position() and
// rotation() are world values. Reparenting with keepWorld keeps the world position and rotation.
//
// Lifetime. Objects are made by the engine (Engine::create, Engine::instantiate) or stand alone
// as templates. Engine::destroy marks an object and its children at once (lookups stop finding
// them) and frees them at the end of the frame.
class GameObject {
  public:
    explicit GameObject(std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }

    // --- activation
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // --- hierarchy
    GameObject* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* child(int index) const;
    GameObject* lastChild() const { return children_.empty() ? nullptr : children_.back().get(); }
    // A new empty last child. For building templates; in a live scene Engine::create does the same.
    GameObject* addChild(const std::string& name);
    // Moves this object to be the last child of `parent` (nullptr: a root of the scene).
    void setParent(GameObject* parent, bool keepWorld = true);
    // The live engine this object belongs to; nullptr for a template.
    Engine* engine() const { return engine_; }
    bool destroyed() const { return destroyed_; }
    // Alive in a scene: part of the engine's world and not destroyed.
    bool alive() const { return engine_ != nullptr && !destroyed_; }

    // --- components
    template <class T, class... Args>
    T* add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    // The first component of type T (or derived from it), or nullptr.
    template <class T>
    T* get() const {
        if constexpr (std::is_final_v<T>) {
            // Nothing derives from T: its exact class is the only match.
            for (const auto& c : components_)
                if (c->typeKey() == typeKeyOf<T>()) return static_cast<T*>(c.get());
        } else {
            for (const auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // --- transform (world unless "local")
    Vec3 position() const;
    void setPosition(Vec3 world);
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat rotation() const;
    void setRotation(Quat world);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) { localRotation_ = q; }
    // World orientation as Euler angles in degrees, each in [0, 360) (see Maths.h).
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(Vec3 degrees) { setRotation(quatFromEuler(degrees)); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    // The product of the scales down the hierarchy.
    Vec3 lossyScale() const;
    // Turns about the object's own axes by Euler angles in degrees.
    void rotate(Vec3 degrees);
    // Moves along the object's own axes (unaffected by scale).
    void translate(Vec3 delta);
    // Local-to-world matrix.
    glm::mat4 worldMatrix() const;

    // Deep copy of this object and its children, components included; the copy has the same
    // names and belongs to no engine. Sequences and lifecycle state are not copied.
    std::unique_ptr<GameObject> cloneTree() const;

  private:
    friend class Engine;
    void attach(std::unique_ptr<Component> c);
    void setEngineRecursive(Engine* e);
    std::unique_ptr<GameObject> detachChild(GameObject* child);

    std::string name_;
    bool active_ = true;
    bool destroyed_ = false;
    bool keepAcrossLoads_ = false;
    GameObject* parent_ = nullptr;
    Engine* engine_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
};

}  // namespace mz
