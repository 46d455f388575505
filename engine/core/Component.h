// Base of every behaviour attached to a scene object.
//
// Lifecycle, as the World drives it (each hook runs on the main thread):
//   Wake          once, when the object is first active in the hierarchy after the
//                 component was added (for a template: after the whole tree exists
//                 and every field is set). Runs even when the component is disabled.
//   OnEnabled     each time the component becomes active and enabled (after Wake).
//   Start         once, before the component's first frame step, at the start phase
//                 of the first frame in which it is active and enabled.
//   PhysicsStep   every fixed physics step (1/50 s), before the simulation runs.
//   OnContactBegin / OnTriggerEntry
//                 after the physics step in which the contact began.
//   FrameStep     once a frame, in the order components were added.
//   (timed sequences run here)
//   AfterFrameStep once a frame after every frame step (camera follow, mesh upload).
//   GuiPass       once a frame after rendering, to draw screen-space textures.
//   OnDisabled    when the object is hidden, the component disabled, or before it
//                 is destroyed while active and enabled.
//   OnDestroyed   when the component is destroyed (with its object or alone).
//   OnApplicationPause(paused) when the application loses or regains focus.
// Steps run only for components that are started, active and enabled, and whose
// object is not waiting to be destroyed. The World keeps a list per step of the
// components that qualify and implement it, so hidden ones cost nothing a frame;
// the base versions of the step hooks only tell the World they are not implemented.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Contact.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace dl {

class SceneObject;
class Transform;
class World;
struct ComponentTypeInfo;

class Component : public EngineObject {
public:
    ~Component() override;

    SceneObject& Object() const { return *object_; }
    Transform& GetTransform() const;
    World& GetWorld() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool Started() const { return started_; }
    // A field that shows on screen was written on a live component: its object's
    // widget tree draws afresh (see SceneObject::NoteChange). Setters call it.
    void NoteChange() const;
    bool Woken() const { return woken_; }

    // The type name the component was registered under ("" when unregistered).
    const std::string& TypeName() const;
    const ComponentTypeInfo* TypeInfo() const { return typeInfo_; }

    // Starts a timed sequence owned by this component; it runs at once up to its
    // first wait. Sequences end when the object is hidden or destroyed.
    void StartSequence(Sequence sequence);
    void StopAllSequences();
    int RunningSequenceCount() const;

    virtual void Wake() {}
    virtual void OnEnabled() {}
    virtual void Start() {}
    virtual void PhysicsStep();
    virtual void FrameStep();
    virtual void AfterFrameStep();
    virtual void GuiPass();
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}
    virtual void OnContactBegin(const Contact& contact) {}
    virtual void OnTriggerEntry(const TriggerContact& trigger) {}
    virtual void OnApplicationPause(bool paused) {}

protected:
    Component() = default;

private:
    friend class SceneObject;
    friend class World;
    void AdvanceSequences(double now, long long frame);
    void NotImplemented(int hook);

    SceneObject* object_ = nullptr;
    const struct ComponentTypeInfo* typeInfo_ = nullptr;
    bool enabled_ = true;
    bool woken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnabled ran without a matching OnDisabled
    bool destroyPending_ = false;
    bool advancing_ = false;
    bool stopRequested_ = false;
    // Heap-held so a sequence that starts another on the same component keeps its place.
    std::vector<std::unique_ptr<Sequence>> sequences_;
    std::size_t tableIndex_ = 0;  // place in the World's component list
    std::uint64_t serial_ = 0;    // add order, for ever: the order every step list keeps
    std::uint8_t listed_ = 0;     // bit per step list the component is in
    std::uint8_t lacks_ = 0;      // bit per step hook found not to be overridden
    bool inSequenceList_ = false;
    bool gone_ = false;           // destroyed: in no list again
};

}  // namespace dl
