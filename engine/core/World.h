// The running game world: every scene object, the two scenes, the clock and the
// frame loop. It runs in an engine context: the one it is given, else the one
// current when it is made, else one of its own. The last World made in the current
// context is current (World::Current); the game reaches it for creating, finding
// and destroying objects.
//
// One frame (Step): physics steps for the elapsed time (fixed step) → start pending
// components → frame steps → timed sequences → after-frame steps → queued destroys
// → scene switch if one is due. Rendering and the GUI pass follow, driven by the app.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace dl {

class TemplateLibrary;
struct Template;

// The physics layer plugs into the frame loop through this.
class PhysicsBackend {
public:
    virtual ~PhysicsBackend() = default;
    virtual void SyncFromTransforms() = 0;  // bodies with every axis frozen follow their object
    virtual void Simulate(float step) = 0;
    virtual void WriteBack() = 0;  // free bodies write their pose to their object
    virtual void DeliverEvents() = 0;  // contact-begin and trigger-entry, after the step
};

// A scene being loaded in the background. Done (progress 1) once every template
// is read; the switch follows at the end of the next frame, so that whoever waits
// on the load (the loading screen) runs its last steps before it is taken away.
class SceneLoad {
public:
    float Progress() const { return progress_; }  // 0..0.9 reading, 1 when read
    bool IsDone() const { return done_; }
    int SceneIndex() const { return sceneIndex_; }

private:
    friend class World;
    int sceneIndex_ = 0;
    float progress_ = 0;
    bool done_ = false;
    bool ready_ = false;  // done, and the frame that saw it done has run: switch now
    std::vector<std::string> pending_;  // templates still to read
    int total_ = 0;
};

class World {
public:
    explicit World(std::string contentFolder = {});
    World(std::string contentFolder, EngineContext& context);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();
    EngineContext& Context() const { return *context_; }

    // Objects. New objects belong to the active scene and are active.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    // First active object with the tag / all of them, in creation order.
    SceneObject* FindWithTag(std::string_view tag) const;
    void FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
    // First active object with the name; a path "A/B" walks from a root named A.
    SceneObject* Find(std::string_view name) const;
    template <class T>
    T* FindComponent() const {
        for (SceneObject* o : objects_)
            if (o->ActiveInHierarchy() && !o->DestroyPending())
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<SceneObject*>& Objects() const { return objects_; }
    std::vector<SceneObject*> Roots() const;

    // Templates.
    TemplateLibrary& Templates() { return *templates_; }
    // Builds the template's tree at a position and rotation, under `parent` if given
    // (position and rotation are then world values). Returns null when it fails to load.
    SceneObject* Instantiate(std::string_view templateName, Vec3 position, Quat rotation,
                             SceneObject* parent = nullptr);
    SceneObject* Instantiate(const Template& tmpl, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
    // Copies a live subtree; references inside it point at the copies.
    SceneObject* Copy(SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent = nullptr);

    // Scenes: index 0 the loading scene, 1 the game scene, each built from a template.
    void SetSceneTemplate(int index, std::string templateName);
    int ActiveSceneIndex() const { return activeScene_; }
    // Replaces the scene at the end of the current frame (or at once when not inside a frame).
    void LoadScene(int index);
    // Reads the scene's templates over the next frames and switches when they are read.
    std::shared_ptr<SceneLoad> LoadSceneAsync(int index);
    // Told (besides the log) when a scene's template cannot be built: the run has
    // nothing to show and nothing that will move it on, so whoever runs it ends it.
    void SetSceneFailureHandler(std::function<void(const std::string& problem)> handler) {
        sceneFailure_ = std::move(handler);
    }

    // Clock.
    double Time() const { return time_; }
    float DeltaTime() const { return deltaTime_; }
    long long FrameCount() const { return frame_; }
    float FixedDeltaTime() const { return fixedStep_; }
    void SetFixedDeltaTime(float step) { fixedStep_ = step; }
    bool InPhysicsStep() const { return inPhysics_; }

    // One frame of `dt` seconds.
    void Step(float dt);
    // The game frozen under a pause screen: until Unfreeze the clock stands (Time()
    // holds, no physics step, timed sequences wait, starts are held back) and only the
    // components inside `keepRunning`'s subtree (the UI canvas) take their steps, with
    // the real frame time as DeltaTime().
    void Freeze(SceneObject& keepRunning);
    void Unfreeze();
    bool Frozen() const { return frozen_; }
    void RunGuiPass();
    void ApplicationPause(bool paused);

    void SetPhysics(PhysicsBackend* physics) { physics_ = physics; }
    PhysicsBackend* Physics() const { return physics_; }

    // Runs queued destroys now (tests, shutdown).
    void FlushDestroys();

    // The watched objects whose pose moved since the last take (SceneObject::WatchPose),
    // each once, in the order they first moved; the queue is left empty. `into` is
    // cleared first; its storage is kept for the next take.
    void TakeMovedPoses(std::vector<SceneObject*>& into);

    // The per-frame steps that run from lists of the components they concern.
    enum Hook { kPhysicsHook, kFrameHook, kAfterFrameHook, kGuiHook, kHookCount };
    // How many components a step would call now (tests and benches).
    std::size_t ListedCount(Hook hook) const { return lists_[hook].items.size(); }

private:
    friend class SceneObject;
    friend class Component;
    // Components in add order; `version` moves on every change so that a walk in
    // progress finds its place again after the step it called changed the list.
    struct HookList {
        std::vector<Component*> items;
        std::uint64_t version = 0;
    };
    void Register(Component* component);
    // Puts the component into, or takes it out of, the step lists its state calls for.
    void RefreshLists(Component* component);
    void RefreshListsOf(SceneObject& object);
    void SequencesChanged(Component* component);
    void Unlist(Component* component);
    static void Insert(HookList& list, Component* component);
    static void Erase(HookList& list, Component* component);
    template <class Call>
    void Walk(HookList& list, Call call);
    void ActivateSubtree(SceneObject& object);   // wake / enable what just became active
    void DeactivateSubtree(SceneObject& object);  // disable what just became hidden
    void QueueStart(Component* component);
    void DestroyNow(SceneObject* object);
    void DestroyComponentNow(Component* component);
    void SwitchScene(int index);
    void PollSceneLoad();
    void CompactComponents();

    // First, so that the context outlives everything below that holds objects.
    std::unique_ptr<EngineContext> ownContext_;
    EngineContext* context_;
    std::unique_ptr<TemplateLibrary> templates_;
    std::vector<SceneObject*> objects_;  // owned; creation order
    std::vector<Component*> components_;  // every live component, add order; null = removed (closed up now and then)
    HookList lists_[kHookCount];
    HookList sequenceList_;  // components with timed sequences
    std::uint64_t nextSerial_ = 1;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    // Storage the end-of-frame destroys reuse, so that an effect removing itself
    // mid-run (a finished one-shot particle burst) allocates nothing.
    std::vector<Ref<SceneObject>> spareObjectQueue_;
    std::vector<Ref<Component>> spareComponentQueue_;
    std::vector<SceneObject*> spareSubtree_;
    std::vector<SceneObject*> spareDead_;
    std::vector<SceneObject*> movedPoses_;  // watched objects that moved, each once (poseQueued_)
    std::vector<std::string> sceneTemplates_{"", ""};
    std::shared_ptr<SceneLoad> sceneLoad_;
    std::function<void(const std::string&)> sceneFailure_;
    int pendingScene_ = -1;
    int activeScene_ = 0;
    double time_ = 0;
    float deltaTime_ = 0;
    float fixedStep_ = 1.0f / 50.0f;
    double physicsClock_ = 0;
    long long frame_ = 0;
    bool inFrame_ = false;
    bool inPhysics_ = false;
    bool frozen_ = false;
    Ref<SceneObject> keepRunning_;  // while frozen: the subtree that still steps
    bool RunsNow(const Component* component) const;
    std::size_t deadComponents_ = 0;  // holes (null) in components_
    std::size_t objectsRemoved_ = 0;  // removed objects in objects_, to free at the flush
    int constructing_ = 0;  // while > 0, new components are not woken (templates being built)
    std::vector<Ref<Component>> startScratch_;
    // Reused stacks of the tree walks, so showing and hiding objects allocates nothing
    // once they have grown: one per nesting level for the walks that call handlers
    // (an OnEnabled may show more objects), one for those that call none.
    std::vector<std::unique_ptr<std::vector<Ref<SceneObject>>>> walkStacks_;
    int walkDepth_ = 0;
    std::vector<std::pair<SceneObject*, bool>> flagScratch_;
    std::vector<SceneObject*> treeScratch_;
    std::vector<Ref<SceneObject>>& TakeWalkStack();
    void ReleaseWalkStack() { --walkDepth_; }
    PhysicsBackend* physics_ = nullptr;
    World* previous_ = nullptr;  // the context's current world before this one
};

}  // namespace dl
