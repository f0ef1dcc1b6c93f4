/*
 * Keeps a tree of objects in which each parent owns its children through unique_ptr, while parent_
 * and engine_ are plain back pointers. World values are not cached: every query climbs parent_ and
 * combines the local values, and the world setters convert back to local ones through the parent.
 * Moving an object goes through a temporary owner, taken from the old parent or from the engine's
 * roots. Objects without an engine follow the same paths but skip the engine's notifications.
 */
#include "GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "Behaviour.h"
#include "Engine.h"

namespace mz {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    // The flag is stored first because activeInHierarchy() reads it. Under an inactive ancestor
    // the engine is not told.
    if (active && engine_ && activeInHierarchy()) engine_->objectActivated(*this);
}

GameObject* GameObject::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

std::unique_ptr<GameObject> GameObject::detachChild(GameObject* c) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [c](const std::unique_ptr<GameObject>& p) { return p.get() == c; });
    if (it == children_.end()) return nullptr;
    // Ownership is moved out before the erase, which would otherwise destroy the object along with
    // its slot.
    auto owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

GameObject* GameObject::addChild(const std::string& name) {
    if (engine_) return engine_->create(name, this);
    auto c = std::make_unique<GameObject>(name);
    c->parent_ = this;
    children_.push_back(std::move(c));
    return children_.back().get();
}

void GameObject::setParent(GameObject* newParent, bool keepWorld) {
    if (newParent == parent_) {
        // Already there: still becomes the last child, as a re-add would.
        if (!parent_) return;
    }
    // The walk starts at newParent itself, so passing this object is refused as well as passing
    // one of its descendants.
    for (const GameObject* p = newParent; p; p = p->parent_)
        if (p == this)
            throw std::logic_error("setParent: an object cannot become its own descendant");

    if (!newParent && !engine_)
        throw std::logic_error("setParent: only a live object can become a root");
    // World values are read while the old parent is still linked; after the move they would be
    // computed from the new one.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();

    std::unique_ptr<GameObject> self;
    if (parent_) {
        self = parent_->detachChild(this);
    } else if (engine_) {
        self = engine_->detachRoot(this);
    }
    // The checks above throw before anything is detached, so a refused move leaves the tree as it
    // was.
    if (!self) throw std::logic_error("setParent: a template's root has no owner to leave");

    if (newParent) {
        self->parent_ = newParent;
        newParent->children_.push_back(std::move(self));
    } else {
        engine_->adoptRoot(std::move(self));
    }
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        // A zero parent scale cannot be divided out, so the world scale is kept as the local one:
        // 2 under a parent of 4 gives 0.5, under 0 it stays 2.
        auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                       safeDiv(worldScale.z, ps.z)};
    }
}

void GameObject::attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    // Told last, when the component already knows its object and is in the list.
    if (engine_) engine_->componentAdded(*this, ref);
}

void GameObject::setEngineRecursive(Engine* e) {
    engine_ = e;
    for (auto& c : children_) c->setEngineRecursive(e);
}

glm::mat4 GameObject::worldMatrix() const {
    // Applied right to left: scale, then rotation, then translation, then the parent's matrix.
    glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1), localScale_);
    return parent_ ? parent_->worldMatrix() * local : local;
}

Vec3 GameObject::position() const {
    if (!parent_) return localPosition_;
    // The 1 in w lets the parent's translation count: local x = 1 under an unrotated parent at x =
    // 10 with scale 2 gives 12.
    return Vec3(parent_->worldMatrix() * glm::vec4(localPosition_, 1));
}

void GameObject::setPosition(Vec3 world) {
    if (!parent_) {
        localPosition_ = world;
        return;
    }
    localPosition_ = Vec3(glm::inverse(parent_->worldMatrix()) * glm::vec4(world, 1));
}

Quat GameObject::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void GameObject::setRotation(Quat world) {
    // Undoes the parent's rotation on the left, so that rotation() multiplies back to `world`.
    localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

Vec3 GameObject::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void GameObject::rotate(Vec3 degrees) {
    localRotation_ = localRotation_ * quatFromEuler(degrees);
}

void GameObject::translate(Vec3 delta) {
    setPosition(position() + rotation() * delta);
}

std::unique_ptr<GameObject> GameObject::cloneTree() const {
    auto copy = std::make_unique<GameObject>(name_);
    copy->active_ = active_;
    copy->localPosition_ = localPosition_;
    copy->localRotation_ = localRotation_;
    copy->localScale_ = localScale_;
    for (const auto& c : components_) {
        // Filled in directly instead of through attach(), as the copy has no engine to notify.
        auto cc = c->clone();
        cc->object_ = copy.get();
        copy->components_.push_back(std::move(cc));
    }
    for (const auto& ch : children_) {
        auto cc = ch->cloneTree();
        cc->parent_ = copy.get();
        copy->children_.push_back(std::move(cc));
    }
    return copy;
}

}  // namespace mz
