// A scene object: name, tag, active flag, transform, children and components.
// Created and destroyed through its World; destroying is queued to the end of the
// frame and takes the children along. "Active in hierarchy" means the object and
// every ancestor are active; hiding an object disables its components and ends
// their timed sequences.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace dl {

class World;

class SceneObject : public EngineObject {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    Transform transform{*this};

    World& GetWorld() const { return world_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool DestroyPending() const { return destroyPending_; }

    // Something drawn of this object may have changed (its pose, its active flag,
    // its components, its children or a shown field of a component): marks it and
    // its ancestors up to the first one already marked, so the root of a widget tree
    // tells in one flag whether its last draw still stands. The UI system clears the
    // marks of what it walks. A new object starts marked.
    void NoteChange() {
        changeNoted_ = true;
        for (SceneObject* p = parent_; p && !p->changeNoted_; p = p->parent_) p->changeNoted_ = true;
    }
    bool ChangeNoted() const { return changeNoted_; }
    void ClearChangeNote() { changeNoted_ = false; }

    // Watched poses: while anyone watches the object (the physics, for a collider it
    // places), each move of its world pose (its transform's PoseVersion moving on)
    // queues it once in its World until the watcher takes the queue
    // (World::TakeMovedPoses), so that a step looks at what moved, not at all it watches.
    // A watcher for whom the object's own rotation changes nothing (a centred sphere)
    // passes ownTurns false: the object turning in place then queues it for no one.
    void WatchPose(bool ownTurns) {
        ++poseWatchers_;
        if (ownTurns) ++turnWatchers_;
    }
    void UnwatchPose(bool ownTurns) {
        if (poseWatchers_ > 0) --poseWatchers_;
        if (ownTurns && turnWatchers_ > 0) --turnWatchers_;
    }

    // Kept when the scene changes (only meaningful for root objects).
    void SetSurvivesSceneChange(bool survive);
    bool SurvivesSceneChange() const;
    int SceneIndex() const { return sceneIndex_; }

    // Hierarchy. keepWorld keeps the world position and rotation (and adjusts local ones).
    SceneObject* Parent() const { return parent_; }
    void SetParent(SceneObject* parent, bool keepWorld = true);
    SceneObject* Root();
    int ChildCount() const { return static_cast<int>(children_.size()); }
    SceneObject* Child(int index) const { return children_[index]; }
    const std::vector<SceneObject*>& Children() const { return children_; }
    // A direct child by name, or a path of names joined by '/'.
    SceneObject* FindChild(std::string_view path) const;
    bool IsDescendantOf(const SceneObject* ancestor) const;

    // Components.
    template <class T>
    T* AddComponent() {
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
    }
    // Depth-first, this object first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (SceneObject* child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents<T>(out);
        for (SceneObject* child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // Moves on whenever a component is added to or removed from the object.
    std::uint32_t ComponentsVersion() const { return componentsVersion_; }
    // Adds a component built elsewhere (the template loader's factories).
    Component* Attach(std::unique_ptr<Component> component);

private:
    friend class World;
    friend class Component;
    void RefreshActiveInHierarchy(bool parentActive);
    void MarkDestroyPending();
    friend class Transform;
    void QueuePoseMove();  // watched, and its pose moved
    bool removed_ = false;  // freed at the next flush
    bool poseQueued_ = false;  // in the World's queue of moved poses
    std::uint32_t poseWatchers_ = 0;
    std::uint32_t turnWatchers_ = 0;  // of those, the ones its own turning concerns

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool survives_ = false;
    bool changeNoted_ = true;
    int sceneIndex_ = 0;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint32_t componentsVersion_ = 0;
};

}  // namespace dl
