/*
 * Keeps a scene object's place in the tree, its effective active flag and its components in step
 * with its World. Setting the active flag or the parent first recomputes the flag down the
 * subtree, then has the World activate or deactivate that subtree if this object's own effective
 * flag flipped. The tree walks borrow scratch lists owned by the World, so two walks using the
 * same list must not overlap.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"

namespace dl {

SceneObject::SceneObject(World& world, std::string name) : world_(world), name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // The World's queue holds raw pointers, so a queued object has to leave it before its memory
    // goes.
    if (poseQueued_) std::erase(world_.movedPoses_, this);
}

void SceneObject::QueuePoseMove() {
    if (poseQueued_) return;
    poseQueued_ = true;
    world_.movedPoses_.push_back(this);
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    NoteChange();
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    const bool was = activeInHierarchy_;
    RefreshActiveInHierarchy(parentActive);
    // Under a hidden parent the effective flag stays false whatever activeSelf_ says, so nothing
    // is activated. While constructing_ is above zero the flags are updated but the World is not
    // asked to activate or deactivate.
    if (world_.constructing_ > 0 || was == activeInHierarchy_) return;
    if (activeInHierarchy_)
        world_.ActivateSubtree(*this);
    else
        world_.DeactivateSubtree(*this);
}

void SceneObject::RefreshActiveInHierarchy(bool parentActive) {
    // Iterative: deep hierarchies must not exhaust the stack. Nothing here calls a
    // handler, so the World's one scratch list serves.
    std::vector<std::pair<SceneObject*, bool>>& stack = world_.flagScratch_;
    stack.clear();
    stack.emplace_back(this, parentActive);
    while (!stack.empty()) {
        auto [o, pa] = stack.back();
        stack.pop_back();
        const bool active = pa && o->activeSelf_;
        if (active != o->activeInHierarchy_) {
            o->activeInHierarchy_ = active;
            world_.RefreshListsOf(*o);
        }
        // Children are pushed after this object's flag is settled, so they inherit the new value:
        // with the parent off, a child whose activeSelf_ is true still gets false.
        for (SceneObject* c : o->children_) stack.emplace_back(c, o->activeInHierarchy_);
    }
}

void SceneObject::SetSurvivesSceneChange(bool survive) { Root()->survives_ = survive; }
bool SceneObject::SurvivesSceneChange() const {
    const SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->survives_;
}

SceneObject* SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    // Refuses a parent from its own subtree, since a cycle would make the loops that climb parent_
    // endless.
    if (parent == parent_ || parent == this || (parent && parent->IsDescendantOf(this))) return;
    // The world pose is read before relinking, while it still goes through the old parent.
    const Vec3 pos = transform.Position();
    const Quat rot = transform.Rotation();
    const Vec3 scale = transform.LossyScale();
    if (parent_) {
        parent_->NoteChange();
        std::erase(parent_->children_, this);
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    transform.Changed();
    if (keepWorld) {
        transform.SetPosition(pos);
        transform.SetRotation(rot);
        if (parent_) {
            const Vec3 ps = parent_->transform.LossyScale();
            // A world scale of 6 under a parent scale of 2 gives a local 3; on an axis where the
            // parent is 0 the world value is kept, avoiding a division by zero.
            auto div = [](float a, float b) { return b != 0 ? a / b : a; };
            transform.SetLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
        } else {
            transform.SetLocalScale(scale);
        }
    }
    const bool was = activeInHierarchy_;
    RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    if (world_.constructing_ > 0 || was == activeInHierarchy_) return;
    if (activeInHierarchy_)
        world_.ActivateSubtree(*this);
    else
        world_.DeactivateSubtree(*this);
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "a//b" finds the same child as "a/b", and an empty path
        // returns this object.
        if (part.empty()) continue;
        const SceneObject* next = nullptr;
        for (SceneObject* c : current->children_)
            if (c->name_ == part && !c->destroyPending_) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<SceneObject*>(current);
}

Component* SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->object_ = this;
    c->typeInfo_ = ComponentRegistry::Find(std::type_index(typeid(*c)));
    components_.push_back(std::move(component));
    ++componentsVersion_;
    NoteChange();
    world_.Register(c);
    if (activeInHierarchy_ && world_.constructing_ == 0) {
        c->woken_ = true;
        c->Wake();
        // Wake may have hidden the object or enabled the component already, so the flags are
        // tested again. enabledCalled_ is set before the call so that code run from OnEnabled
        // already sees it.
        if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy_) {
            c->enabledCalled_ = true;
            c->OnEnabled();
        }
        if (!c->started_) world_.QueueStart(c);
    }
    return c;
}

void SceneObject::MarkDestroyPending() {
    std::vector<SceneObject*>& stack = world_.treeScratch_;
    stack.clear();
    stack.push_back(this);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->destroyPending_) {
            o->destroyPending_ = true;
            world_.RefreshListsOf(*o);
        }
        // Children are visited even below an object already marked, so one added to it since is
        // marked too.
        for (SceneObject* c : o->children_) stack.push_back(c);
    }
}

}  // namespace dl
