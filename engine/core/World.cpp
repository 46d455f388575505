/*
 * Runs the scene: owns the objects, calls component handlers in a fixed order and builds object
 * trees from templates, by copying or for a new scene. Step drives a frame: physics steps, pending
 * starts, the frame, sequence and after-frame walks, then queued destroys and scene changes.
 * RefreshLists keeps the step lists in line with component state, and Walk runs them while
 * handlers change them. Destroy only marks and queues; FlushDestroys does the removal and frees
 * the memory. Instantiate and Copy build the whole tree first and wake it afterwards through
 * ActivateSubtree, which queues the components that Step later starts.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"

namespace dl {
namespace {
// Read only by the assert in CallStep, which vanishes when NDEBUG is defined; maybe_unused keeps
// such builds free of a warning.
[[maybe_unused]] bool Runnable(const Component* c) {
    return c && c->Started() && c->IsActiveAndEnabled() && !c->Object().DestroyPending();
}

void CallStep(Component* c, void (Component::*step)()) {
    assert(Runnable(c) && "a step list holds a component that must not run");
    (c->*step)();
}
}  // namespace

namespace {
std::string TemplateFolder(const std::string& contentFolder) {
    return contentFolder.empty() ? std::string("content/templates") : contentFolder + "/templates";
}
}  // namespace

// Joins the current engine context, or owns a new one when there is none. The world that was
// registered there is remembered in previous_ and put back by the destructor, so nested worlds
// must end in reverse order of creation.
World::World(std::string contentFolder)
    : ownContext_(EngineContext::CurrentOrNull() ? nullptr : std::make_unique<EngineContext>()),
      context_(ownContext_ ? ownContext_.get() : EngineContext::CurrentOrNull()),
      templates_(std::make_unique<TemplateLibrary>(TemplateFolder(contentFolder))),
      previous_(context_->world_) {
    context_->world_ = this;
}

World::World(std::string contentFolder, EngineContext& context)
    : context_(&context),
      templates_(std::make_unique<TemplateLibrary>(TemplateFolder(contentFolder))),
      previous_(context.world_) {
    assert(&context == EngineContext::CurrentOrNull() && "a World runs in the current engine context");
    context_->world_ = this;
}

World::~World() {
    // Shut down like a scene change that keeps nothing, with this world's Refs
    // resolving even when another context is current now.
    EngineContext::Scope ending(*context_);
    // Roots returns its own vector, so destroying objects does not disturb this loop. DestroyNow
    // only detaches and marks; the flush after it deletes the objects.
    for (SceneObject* root : Roots()) DestroyNow(root);
    FlushDestroys();
    // Comes last because handlers run by the destroys above may still ask for the current world.
    context_->world_ = previous_;
}

World& World::Current() {
    World* w = CurrentOrNull();
    assert(w && "no World exists: create a dl::World before using scene objects");
    return *w;
}
World* World::CurrentOrNull() {
    EngineContext* context = EngineContext::CurrentOrNull();
    return context ? context->world_ : nullptr;
}

// The new object belongs to objects_ and is deleted in FlushDestroys once it is marked removed. It
// is stamped with the active scene's index and, under a parent, takes over the parent's active
// state so that a child of an inactive object starts inactive.
SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
    auto* o = new SceneObject(*this, std::move(name));
    o->sceneIndex_ = activeScene_;
    objects_.push_back(o);
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        o->activeInHierarchy_ = parent->activeInHierarchy_;
        o->NoteChange();
    }
    return o;
}

// A destroyed root has no parent either and stays in objects_ until the next flush, so the
// removed_ test is what keeps it out of the result.
std::vector<SceneObject*> World::Roots() const {
    std::vector<SceneObject*> roots;
    for (SceneObject* o : objects_)
        if (!o->parent_ && !o->removed_) roots.push_back(o);
    return roots;
}

// tableIndex_ is the slot in components_ and changes when the table is compacted; serial_ never
// changes and only grows, so it gives the step lists a lasting add order.
void World::Register(Component* c) {
    c->tableIndex_ = components_.size();
    c->serial_ = nextSerial_++;
    components_.push_back(c);
}

// ---- step lists ----------------------------------------------------------------
// A list holds exactly the components that are started, enabled, on an object active
// in the hierarchy and not waiting to be destroyed, and that implement the step; it
// is kept in add order. Everything that changes one of those conditions calls
// RefreshLists, so a step walks only what it runs.

void World::Insert(HookList& list, Component* c) {
    // The binary search by serial puts a component that is enabled again back at its add-order
    // place, not at the end.
    auto at = std::upper_bound(list.items.begin(), list.items.end(), c->serial_,
                               [](std::uint64_t serial, const Component* o) { return serial < o->serial_; });
    list.items.insert(at, c);
    // Tells a Walk in progress that its index may now point at the wrong component.
    ++list.version;
}

void World::Erase(HookList& list, Component* c) {
    auto at = std::lower_bound(list.items.begin(), list.items.end(), c->serial_,
                               [](const Component* o, std::uint64_t serial) { return o->serial_ < serial; });
    if (at != list.items.end() && *at == c) list.items.erase(at);
    ++list.version;
}

// Works out a bit mask of the hooks the component should be listed for and touches only the lists
// that differ. With four hooks, lacks_ 0b0010 and listed_ 0b0001, want is 0b1101 and change is
// 0b1100: two inserts, and the first list is left alone.
void World::RefreshLists(Component* c) {
    const SceneObject* o = c->object_;
    const bool runs = !c->gone_ && c->started_ && c->enabled_ && o && o->activeInHierarchy_ && !o->destroyPending_;
    const std::uint8_t want = runs ? static_cast<std::uint8_t>(((1u << kHookCount) - 1) & ~c->lacks_) : 0;
    const std::uint8_t change = want ^ c->listed_;
    if (!change) return;
    for (int h = 0; h < kHookCount; ++h) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << h);
        if (!(change & bit)) continue;
        if (want & bit)
            Insert(lists_[h], c);
        else
            Erase(lists_[h], c);
    }
    c->listed_ = want;
}

void World::RefreshListsOf(SceneObject& o) {
    // A component that is neither started nor listed would get an empty mask and change nothing,
    // so it is skipped.
    for (auto& c : o.components_)
        if (c->started_ || c->listed_) RefreshLists(c.get());
}

// Membership here depends only on having sequences, not on being enabled or active; Step checks
// the object's state when it walks this list.
void World::SequencesChanged(Component* c) {
    const bool want = !c->gone_ && !c->sequences_.empty();
    if (want == c->inSequenceList_) return;
    c->inSequenceList_ = want;
    if (want)
        Insert(sequenceList_, c);
    else
        Erase(sequenceList_, c);
}

// gone_ has to be set first: it makes both calls below compute "not wanted" and take the component
// out of every list, whatever its other flags say.
void World::Unlist(Component* c) {
    c->gone_ = true;
    RefreshLists(c);
    SequencesChanged(c);
}

// Calls `call` on each listed component in add order. A step may change any list:
// the walk then goes on after the last component it called, as a walk over every
// component would, so one made runnable further on still runs in this pass.
template <class Call>
void World::Walk(HookList& list, Call call) {
    std::size_t i = 0;
    std::uint64_t seen = list.version;
    std::uint64_t last = 0;
    for (;;) {
        // Finds the place again by serial, not by index. With serials 3, 5 and 9, if 5 removes
        // itself while being called, the list becomes 3, 9 and the old index 2 would end the walk;
        // the search after 5 gives index 1, so 9 still runs.
        if (list.version != seen) {
            seen = list.version;
            i = static_cast<std::size_t>(
                std::upper_bound(list.items.begin(), list.items.end(), last,
                                 [](std::uint64_t serial, const Component* o) { return serial < o->serial_; }) -
                list.items.begin());
        }
        if (i >= list.items.size()) return;
        Component* c = list.items[i++];
        // Stored before the call, because the call may destroy the component.
        last = c->serial_;
        call(c);
    }
}

void World::QueueStart(Component* c) { pendingStart_.emplace_back(c); }

// Hands out one reusable stack per nesting depth, since a handler run by one walk may start
// another. The stacks are held by unique_ptr so that a reference taken earlier stays valid when
// walkStacks_ grows. Each call needs a matching ReleaseWalkStack.
std::vector<Ref<SceneObject>>& World::TakeWalkStack() {
    if (static_cast<std::size_t>(walkDepth_) == walkStacks_.size())
        walkStacks_.push_back(std::make_unique<std::vector<Ref<SceneObject>>>());
    std::vector<Ref<SceneObject>>& stack = *walkStacks_[walkDepth_++];
    stack.clear();
    return stack;
}

// Wakes and enables a subtree depth first, parents before children. Handlers run between the
// steps, so objects are held as Refs, looked up again when popped and skipped if gone or no longer
// active.
void World::ActivateSubtree(SceneObject& root) {
    // Index loops: Wake and OnEnabled may add components and children as they run.
    std::vector<Ref<SceneObject>>& stack = TakeWalkStack();
    stack.emplace_back(&root);
    while (!stack.empty()) {
        SceneObject* o = stack.back().Get();
        stack.pop_back();
        if (!o || !o->activeInHierarchy_) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            // Tested for each component again, because the handler of an earlier one may have
            // switched the object off.
            if (c->destroyPending_ || !o->activeInHierarchy_) continue;
            if (!c->woken_) {
                // The flag is set before the call so that an activation nested inside Wake does
                // not wake the component twice. The same holds for enabledCalled_ below.
                c->woken_ = true;
                c->Wake();
            }
            // Wake may have disabled the component or its object, so both are looked at afresh.
            // enabledCalled_ pairs each OnEnabled with one OnDisabled.
            if (c->enabled_ && !c->enabledCalled_ && o->activeInHierarchy_) {
                c->enabledCalled_ = true;
                c->OnEnabled();
            }
            // The same component may be queued more than once; Step skips the later entries
            // because started_ is set by then.
            if (!c->started_) QueueStart(c);
        }
        // Pushed in reverse so that the first child is popped first: for children A and B, A's
        // whole subtree is visited before B.
        for (size_t i = o->children_.size(); i-- > 0;) stack.emplace_back(o->children_[i]);
    }
    ReleaseWalkStack();
}

// Mirrors ActivateSubtree, but leaves woken_ and started_ set: on the next activation a component
// gets OnEnabled again, not Wake or Start. An object that a handler has switched back on is
// skipped together with its branch.
void World::DeactivateSubtree(SceneObject& root) {
    std::vector<Ref<SceneObject>>& stack = TakeWalkStack();
    stack.emplace_back(&root);
    while (!stack.empty()) {
        SceneObject* o = stack.back().Get();
        stack.pop_back();
        if (!o || o->activeInHierarchy_) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            c->StopAllSequences();
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisabled();
            }
        }
        for (size_t i = o->children_.size(); i-- > 0;) stack.emplace_back(o->children_[i]);
    }
    ReleaseWalkStack();
}

// The object stays in memory until FlushDestroys, so pointers to it remain usable for the rest of
// the frame. Null and repeated requests are ignored.
void World::Destroy(SceneObject* object) {
    if (!object || object->destroyPending_) return;
    object->MarkDestroyPending();
    object->NoteChange();  // no longer drawn from now on
    destroyQueue_.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    componentDestroyQueue_.emplace_back(component);
}

// Runs the handlers and takes the component out of the table and lists; the memory is freed by
// FlushDestroys, which erases the owner's unique_ptr. The slot becomes null instead of being
// erased, so the tableIndex_ of the others stays right.
void World::DestroyComponentNow(Component* c) {
    c->destroyPending_ = true;
    c->StopAllSequences();
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisabled();
    }
    c->OnDestroyed();
    components_[c->tableIndex_] = nullptr;
    ++deadComponents_;
    Unlist(c);
}

void World::DestroyNow(SceneObject* root) {
    // Collect the subtree first: handlers below may not change it any more.
    std::vector<SceneObject*> all = std::move(spareSubtree_);
    // The buffer is borrowed from spareSubtree_ to avoid an allocation. A DestroyNow nested in a
    // handler finds the spare empty and works with a vector of its own.
    all.clear();
    all.push_back(root);
    // all grows while it is read, which lists the subtree level by level; iterators would be
    // invalidated by the push_back.
    for (size_t i = 0; i < all.size(); ++i)
        for (SceneObject* c : all[i]->children_) all.push_back(c);
    root->MarkDestroyPending();
    // Two passes: the whole subtree is disabled before the first OnDestroyed runs, so during
    // OnDestroyed no component of the collected tree is still waiting for its OnDisabled.
    for (SceneObject* o : all)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            c->StopAllSequences();
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisabled();
            }
        }
    for (SceneObject* o : all)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (components_[c->tableIndex_] != c) continue;  // already gone
            c->OnDestroyed();
            components_[c->tableIndex_] = nullptr;
            ++deadComponents_;
            Unlist(c);
        }
    // The link to the parent is cut only after the handlers, which can therefore still reach the
    // parent.
    if (root->parent_) {
        root->parent_->NoteChange();
        std::erase(root->parent_->children_, root);
    }
    root->parent_ = nullptr;
    root->transform.Changed();
    for (SceneObject* o : all)
        if (!o->removed_) {
            // Each object is counted once: FlushDestroys relies on objectsRemoved_ matching the
            // number of removed objects in the table to know where its backward search may stop.
            o->removed_ = true;
            ++objectsRemoved_;
        }
    all.clear();
    spareSubtree_ = std::move(all);
}

// Destroys queued components first, then objects. After 16 rounds anything still queued waits for
// the next flush, so handlers that keep queueing destroys cannot hang the frame.
void World::FlushDestroys() {
    // Handlers of a destroy may queue more; keep going until the queues are empty.
    for (int round = 0; round < 16 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
        std::vector<Ref<Component>> comps = std::move(spareComponentQueue_);
        comps.clear();
        // Swapped out before the handlers run, so what they queue lands in the empty member queue
        // and is taken in the next round.
        comps.swap(componentDestroyQueue_);
        for (auto& r : comps)
            if (Component* c = r.Get()) {
                // The component's object was destroyed already, which ran its handlers; the
                // component is freed together with that object.
                if (c->object_->removed_) continue;
                DestroyComponentNow(c);
                // Read before the erase below, which deletes c.
                SceneObject* owner = c->object_;
                std::erase_if(owner->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
                ++owner->componentsVersion_;
                owner->NoteChange();
            }
        std::vector<Ref<SceneObject>> objs = std::move(spareObjectQueue_);
        objs.clear();
        objs.swap(destroyQueue_);
        for (auto& r : objs)
            if (SceneObject* o = r.Get(); o && !o->removed_) DestroyNow(o);
        comps.clear();
        objs.clear();
        spareComponentQueue_ = std::move(comps);
        spareObjectQueue_ = std::move(objs);
    }
    // The table is closed up once a quarter of it is holes, not at every removal: a
    // burst of smoke ending costs its own components, not a walk over the level's.
    if (deadComponents_ > 0 && deadComponents_ * 4 >= components_.size()) CompactComponents();
    if (objectsRemoved_ == 0) return;
    // What is removed is mostly what was made last (effects, a car made again): the
    // table is closed up from the earliest removed object on, found from the end by
    // counting the removed ones, so that the level's objects before it are not walked.
    std::size_t from = objects_.size();
    // With ten objects of which 7 and 9 are removed, from goes down to 7 and stops there because
    // both are found; objects 0 to 6 are never looked at.
    for (std::size_t found = 0; from > 0 && found < objectsRemoved_;)
        if (objects_[--from]->removed_) ++found;
    objectsRemoved_ = 0;
    std::vector<SceneObject*> dead = std::move(spareDead_);
    dead.clear();
    const auto kept = std::remove_if(objects_.begin() + static_cast<std::ptrdiff_t>(from), objects_.end(),
                                     [&dead](SceneObject* o) {
                                         if (!o->removed_) return false;
                                         // Saved here because remove_if leaves unspecified values
                                         // behind the kept range, so the pointers could not be
                                         // read from there afterwards.
                                         dead.push_back(o);
                                         return true;
                                     });
    objects_.erase(kept, objects_.end());
    // Deleted only once objects_ no longer lists them.
    for (SceneObject* o : dead) delete o;
    dead.clear();
    spareDead_ = std::move(dead);
}

// Gives the queued objects to the caller and keeps the caller's old buffer for the next round.
// Clearing poseQueued_ lets an object be queued again.
void World::TakeMovedPoses(std::vector<SceneObject*>& into) {
    into.clear();
    into.swap(movedPoses_);
    for (SceneObject* o : into) o->poseQueued_ = false;
}

// Closes the holes without changing the order and rewrites each tableIndex_, which the destroy
// code uses to find a component's slot. For A, null, C the result is A, C, with C at index 1.
void World::CompactComponents() {
    size_t out = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c) continue;
        c->tableIndex_ = out;
        components_[out++] = c;
    }
    components_.resize(out);
    deadComponents_ = 0;
}

// Returns the earliest created match, as objects_ is in creation order. Inactive objects and those
// waiting to be destroyed are passed over.
SceneObject* World::FindWithTag(std::string_view tag) const {
    for (SceneObject* o : objects_)
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->tag_ == tag) return o;
    return nullptr;
}

// Appends to out without clearing it.
void World::FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
    for (SceneObject* o : objects_)
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->tag_ == tag) out.push_back(o);
}

// A name without a slash matches objects at any depth. With one, as in "Car/Body/Lamp", "Car" must
// be a root and FindChild gets "Body/Lamp"; if that root has no active match, the next root of the
// same name is tried.
SceneObject* World::Find(std::string_view name) const {
    size_t slash = name.find('/');
    if (slash != std::string_view::npos) {
        std::string_view first = name.substr(0, slash);
        for (SceneObject* o : objects_)
            if (!o->parent_ && o->activeInHierarchy_ && !o->destroyPending_ && o->name_ == first) {
                SceneObject* found = o->FindChild(name.substr(slash + 1));
                if (found && found->activeInHierarchy_) return found;
            }
        return nullptr;
    }
    for (SceneObject* o : objects_)
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->name_ == name) return o;
    return nullptr;
}

void World::Freeze(SceneObject& keepRunning) {
    frozen_ = true;
    keepRunning_ = &keepRunning;
}

void World::Unfreeze() {
    frozen_ = false;
    keepRunning_.Reset();
}

// While frozen, only the kept object and what is below it run, which is found by climbing the
// parents.
bool World::RunsNow(const Component* c) const {
    if (!frozen_) return true;
    const SceneObject* keep = keepRunning_.Get();
    for (const SceneObject* o = c->object_; o; o = o->Parent())
        if (o == keep) return true;
    return false;
}

void World::Step(float dt) {
    inFrame_ = true;
    // A freeze whose screen has gone (a new scene) cannot be lifted by anyone: it ends.
    if (frozen_ && !keepRunning_) Unfreeze();
    deltaTime_ = dt;
    // time_ stands still during a freeze, while deltaTime_ and frame_ go on for the objects that
    // keep running.
    if (!frozen_) time_ += dt;
    ++frame_;
    Trace::SetClock(frame_, time_);

    // Physics catches up with the clock in fixed steps; a long stall drops time
    // rather than spiralling. A frozen game takes none.
    if (!frozen_) physicsClock_ += dt;
    int steps = 0;
    // The small tolerance keeps a rounding error from putting off a step that is due. With a fixed
    // step of 0.02, a frame of 0.05 gives two steps and leaves about 0.01 for the next frame.
    // frozen_ is tested each time because a PhysicsStep may freeze the game.
    while (!frozen_ && physicsClock_ + 1e-7 >= fixedStep_ && steps < 8) {
        physicsClock_ -= fixedStep_;
        ++steps;
        inPhysics_ = true;
        // Transforms go into the physics before the component steps and the results come back
        // after Simulate. Events are delivered once inPhysics_ is off again.
        if (physics_) physics_->SyncFromTransforms();
        Walk(lists_[kPhysicsHook], [](Component* c) { CallStep(c, &Component::PhysicsStep); });
        if (physics_) {
            physics_->Simulate(fixedStep_);
            physics_->WriteBack();
        }
        inPhysics_ = false;
        if (physics_) physics_->DeliverEvents();
    }
    // With a fixed step of 0.02, a stall of one second simulates 0.16 and drops the remaining
    // 0.84.
    if (steps == 8) physicsClock_ = 0;

    startScratch_.clear();
    // Components queued by a Start handler go into the emptied pendingStart_ and start in the next
    // frame.
    startScratch_.swap(pendingStart_);
    for (Ref<Component>& r : startScratch_) {
        Component* c = r.Get();
        if (!c || c->started_ || c->destroyPending_) continue;
        if (!c->IsActiveAndEnabled() || c->object_->destroyPending_) continue;  // starts when enabled
        if (!RunsNow(c)) {
            pendingStart_.push_back(r);  // starts once the game runs again
            continue;
        }
        // Set before RefreshLists, which lists only started components, and before Start, so that
        // the component joins the frame walk below in this same frame.
        c->started_ = true;
        RefreshLists(c);
        c->Start();
    }

    // A freeze leaves the lists as they are and filters at call time, so nothing has to be listed
    // again when it ends.
    Walk(lists_[kFrameHook], [this](Component* c) {
        if (RunsNow(c)) CallStep(c, &Component::FrameStep);
    });

    // A freeze stops all sequences, including those under the kept object.
    Walk(sequenceList_, [this](Component* c) {
        if (c->object_->activeInHierarchy_ && !frozen_) c->AdvanceSequences(time_, frame_);
    });

    Walk(lists_[kAfterFrameHook], [this](Component* c) {
        if (RunsNow(c)) CallStep(c, &Component::AfterFrameStep);
    });

    FlushDestroys();
    PollSceneLoad();
    if (pendingScene_ >= 0) {
        int index = pendingScene_;
        // Cleared before the switch, so that a LoadScene called by a handler during it is kept for
        // the next frame instead of being lost.
        pendingScene_ = -1;
        SwitchScene(index);
    }
    inFrame_ = false;
}

// Has no freeze test, so GUI passes go on while the game is frozen.
void World::RunGuiPass() {
    Walk(lists_[kGuiHook], [](Component* c) { CallStep(c, &Component::GuiPass); });
}

void World::ApplicationPause(bool paused) {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && c->IsActiveAndEnabled() && !c->object_->destroyPending_) c->OnApplicationPause(paused);
    }
}

// ---- templates -------------------------------------------------------------

namespace {
// State of one Instantiate call. The contexts are held by unique_ptr because references to them
// are passed down the recursion while the vector grows, and they must live until the fixups have
// run.
struct BuildState {
    World& world;
    std::vector<std::unique_ptr<ReadContext>> contexts;
    int depth = 0;
};

// Sets only what the node gives. For a placed template it runs twice, first with the inner root's
// values and then with the placing node's, so the latter win and the rest stay.
void ApplyNodeBasics(SceneObject& o, const TemplateNode& n) {
    if (n.tag) o.SetTag(*n.tag);
    if (n.position) o.transform.SetLocalPosition(*n.position);
    if (n.rotation) o.transform.SetLocalEulerAngles(*n.rotation);
    if (n.scale) o.transform.SetLocalScale(*n.scale);
    if (n.active) o.SetActive(*n.active);
}

SceneObject* BuildNode(BuildState& st, const TemplateNode& node, SceneObject* parent, ReadContext& ctx,
                       const std::string& file);

// Builds the placed template under parent with a read context of its own, then applies the placing
// node's name, basics, overrides and extra children on top. Returns null when the template cannot
// be loaded or built.
SceneObject* BuildInclude(BuildState& st, const TemplateNode& node, SceneObject* parent, ReadContext& ctx,
                          const std::string& file) {
    if (st.depth > 32) {
        Log::Error("template " + file + ": templates placed inside each other more than 32 deep (a cycle?) at \"" +
                   node.includes + "\"");
        return nullptr;
    }
    const Template* inner = st.world.Templates().Load(node.includes);
    if (!inner) {
        Log::Error("template " + file + ": the placed template \"" + node.includes + "\" did not load");
        return nullptr;
    }
    st.contexts.push_back(std::make_unique<ReadContext>());
    ReadContext& innerCtx = *st.contexts.back();
    innerCtx.file = inner->file;
    ++st.depth;
    SceneObject* o = BuildNode(st, inner->root, parent, innerCtx, inner->file);
    --st.depth;
    if (!o) return nullptr;
    // Needed when the inner root is itself a placed template: BuildNode then hands over to
    // BuildInclude without recording that root in this context.
    innerCtx.root = o;
    if (!node.name.empty()) o->SetName(node.name);
    ApplyNodeBasics(*o, node);
    // Overrides are the placing file's, but their paths are the placed template's.
    const std::string& placedAs = node.name.empty() ? node.includes : node.name;
    for (const TemplateOverride& ov : node.overrides) {
        SceneObject* target = ov.path.empty() ? o : o->FindChild(ov.path);
        Component* c = nullptr;
        if (target)
            for (const auto& comp : target->Components())
                if (comp->TypeInfo() == ov.type) {
                    c = comp.get();
                    break;
                }
        if (!c) {
            Log::Error("template " + file + ": object \"" + placedAs + "\" (\"" + node.includes + "\") has no " +
                       (target ? ov.type->name + " to override" : "object \"" + ov.path + "\"") +
                       " (override of " + (ov.path.empty() ? "" : ov.path + "/") + ov.type->name + ")");
            continue;
        }
        // Applied after the template's own fields, so the override wins. An override whose target
        // is not found is logged and skipped, and the rest of the tree is still built.
        ov.fields.Apply(*c, innerCtx, placedAs, ov.type->name);
    }
    // Children of the placing node follow the placed template's own, in this file's paths.
    for (const TemplateNode& child : node.children) {
        ++st.depth;
        BuildNode(st, child, o, ctx, file);
        --st.depth;
    }
    return o;
}

SceneObject* BuildNode(BuildState& st, const TemplateNode& node, SceneObject* parent, ReadContext& ctx,
                       const std::string& file) {
    if (!node.includes.empty()) return BuildInclude(st, node, parent, ctx, file);
    SceneObject* o = st.world.CreateObject(node.name, parent);
    if (!ctx.root) ctx.root = o;
    ApplyNodeBasics(*o, node);
    for (const TemplateComponent& tc : node.components) {
        Component* c = o->Attach(tc.type->create());
        c->SetEnabled(tc.enabled);
        tc.fields.Apply(*c, ctx, node.name, tc.type->name);
    }
    for (const TemplateNode& child : node.children) {
        ++st.depth;
        BuildNode(st, child, o, ctx, file);
        --st.depth;
    }
    return o;
}

// Sets world values after the parent link exists, replacing the position and rotation that the
// root got from its node or original. The scale stays.
void PlaceRoot(SceneObject& o, Vec3 position, Quat rotation) {
    o.transform.SetPosition(position);
    o.transform.SetRotation(rotation);
}
}  // namespace

SceneObject* World::Instantiate(std::string_view templateName, Vec3 position, Quat rotation, SceneObject* parent) {
    const Template* t = templates_->Load(templateName);
    if (!t) return nullptr;
    return Instantiate(*t, position, rotation, parent);
}

SceneObject* World::Instantiate(const Template& tmpl, Vec3 position, Quat rotation, SceneObject* parent) {
    BuildState st{*this};
    st.contexts.push_back(std::make_unique<ReadContext>());
    ReadContext& ctx = *st.contexts.back();
    ctx.file = tmpl.file;
    // While this is above zero, a nested Instantiate or Copy does not activate its tree.
    ++constructing_;
    SceneObject* root = BuildNode(st, tmpl.root, parent, ctx, tmpl.file);
    // Fixups after the whole tree (inner templates first, their paths are their own).
    for (size_t i = st.contexts.size(); i-- > 0;)
        for (auto& fix : st.contexts[i]->fixups) fix();
    --constructing_;
    if (!root) return nullptr;
    PlaceRoot(*root, position, rotation);
    // Activation waits until fields, fixups and placement are done, so Wake sees a complete tree
    // at its final pose.
    if (root->ActiveInHierarchy() && constructing_ == 0) ActivateSubtree(*root);
    return root;
}

// Copies in two phases: all objects and components are created first, then the fields are copied,
// when remap already holds each copied original and its clone.
SceneObject* World::Copy(SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
    // The source tree is listed before anything is created, so a copy placed inside
    // its own original is not copied again.
    std::vector<const SceneObject*> sources{&original};
    for (size_t i = 0; i < sources.size(); ++i)
        for (SceneObject* child : sources[i]->Children())
            if (!child->DestroyPending()) sources.push_back(child);

    RemapTable remap;
    std::vector<std::pair<Component*, const Component*>> pairs;
    std::vector<SceneObject*> clones(sources.size(), nullptr);
    ++constructing_;
    for (size_t i = 0; i < sources.size(); ++i) {
        const SceneObject* src = sources[i];
        // Sources are listed parents first, so the parent's clone is in remap by the time a child
        // needs it.
        SceneObject* dstParent = i == 0 ? parent : static_cast<SceneObject*>(remap.at(src->Parent()));
        SceneObject* dst = CreateObject(src->Name(), dstParent);
        clones[i] = dst;
        remap[src] = dst;
        dst->SetTag(src->Tag());
        dst->transform.SetLocalPosition(src->transform.LocalPosition());
        dst->transform.SetLocalRotation(src->transform.LocalRotation());
        dst->transform.SetLocalScale(src->transform.LocalScale());
        dst->SetActive(src->ActiveSelf());
        for (auto& comp : src->Components()) {
            if (comp->destroyPending_) continue;
            if (!comp->typeInfo_) {
                Log::Error("copy of \"" + original.Name() + "\": a component of \"" + src->Name() +
                           "\" has no registered type and is left out");
                continue;
            }
            Component* c = dst->Attach(comp->typeInfo_->create());
            c->SetEnabled(comp->Enabled());
            remap[comp.get()] = c;
            pairs.emplace_back(c, comp.get());
        }
    }
    for (auto& [to, from] : pairs)
        for (const FieldInfo& f : to->typeInfo_->fields) f.copy(*to, *from, remap);
    --constructing_;
    SceneObject* root = clones[0];
    PlaceRoot(*root, position, rotation);
    if (root->ActiveInHierarchy() && constructing_ == 0) ActivateSubtree(*root);
    return root;
}

// ---- scenes ------------------------------------------------------------------

void World::SetSceneTemplate(int index, std::string templateName) {
    // Slots skipped by the resize hold empty names, which SwitchScene treats as scenes without a
    // template: setting index 2 first leaves 0 and 1 empty.
    if (index < 0) return;
    if (static_cast<size_t>(index) >= sceneTemplates_.size()) sceneTemplates_.resize(index + 1);
    sceneTemplates_[index] = std::move(templateName);
}

// Within a frame the switch waits for the end of Step, as it destroys objects that may be in the
// middle of a walk. Of several requests in one frame the last wins.
void World::LoadScene(int index) {
    if (inFrame_)
        pendingScene_ = index;
    else
        SwitchScene(index);
}

// Only one load is tracked: a new call replaces the one under way. A scene without a template has
// nothing pending and goes straight to the done stage.
std::shared_ptr<SceneLoad> World::LoadSceneAsync(int index) {
    auto load = std::make_shared<SceneLoad>();
    load->sceneIndex_ = index;
    if (index >= 0 && static_cast<size_t>(index) < sceneTemplates_.size() && !sceneTemplates_[index].empty())
        load->pending_.push_back(sceneTemplates_[index]);
    load->total_ = static_cast<int>(load->pending_.size());
    sceneLoad_ = load;
    return load;
}

void World::PollSceneLoad() {
    if (!sceneLoad_) return;
    SceneLoad& load = *sceneLoad_;
    if (!load.done_ && !load.pending_.empty()) {
        // One template file a frame: the loading screen keeps drawing meanwhile.
        std::string name = load.pending_.back();
        load.pending_.pop_back();
        if (const Template* t = templates_->Load(name)) {
            std::vector<std::string> more;
            TemplateLibrary::CollectIncludes(t->root, more);
            for (auto& m : more) {
                load.pending_.push_back(m);
                ++load.total_;
            }
        }
        int done = load.total_ - static_cast<int>(load.pending_.size());
        // Loading a template that includes two others gives 1 of 3 done, so 0.3; the last 0.1 is
        // kept for the done stage. As total_ grows with each include found, progress can also
        // fall.
        load.progress_ = 0.9f * float(done) / float(std::max(1, load.total_));
        return;
    }
    // The load is reported as done in one frame and the switch follows in the next poll, so
    // callers can see the finished state first.
    if (!load.done_) {
        load.progress_ = 1.0f;
        load.done_ = true;
        return;
    }
    auto keep = sceneLoad_;
    // Released before the switch, so that a LoadSceneAsync called by the new scene's handlers is
    // not wiped. keep holds the load alive until the end.
    sceneLoad_.reset();
    keep->ready_ = true;
    SwitchScene(keep->sceneIndex_);
}

void World::SwitchScene(int index) {
    // Only roots are asked whether they survive; children share the fate of their root.
    for (SceneObject* root : Roots())
        if (!root->survives_) DestroyNow(root);
    FlushDestroys();
    // Set before building, because CreateObject stamps this index on the new objects.
    activeScene_ = index;
    if (index < 0 || static_cast<size_t>(index) >= sceneTemplates_.size() || sceneTemplates_[index].empty()) return;
    const Template* t = templates_->Load(sceneTemplates_[index]);
    if (!t) {
        const std::string problem = "scene " + std::to_string(index) + " (\"" + sceneTemplates_[index] +
                                    "\") cannot be built: " + templates_->Problem(sceneTemplates_[index]);
        Log::Error(problem);
        if (sceneFailure_) sceneFailure_(problem);
        return;
    }
    // A scene template's root is only a holder: its children become the scene's roots.
    Template holder;
    // Each child is instantiated, and normally activated, before the next one is built: Wake
    // cannot find objects that come later in the scene, while Start, run from Step, can.
    for (const TemplateNode& child : t->root.children) {
        holder.name = t->name;
        holder.file = t->file;
        holder.root = child;
        // Passed on explicitly because Instantiate overwrites the root's pose; without this, every
        // object of the scene would end up at the origin.
        Vec3 p = child.position.value_or(Vec3{});
        Quat r = Quat::Euler(child.rotation.value_or(Vec3{}));
        if (!Instantiate(holder, p, r, nullptr) && sceneFailure_) {
            // A scene without one of its own objects (a placed template that did not load)
            // is as stuck as one without its template.
            sceneFailure_("scene " + std::to_string(index) + " (\"" + sceneTemplates_[index] +
                          "\") cannot be built: its object \"" + (child.name.empty() ? child.includes : child.name) +
                          "\" did not load" + (child.includes.empty() ? "" : " (" + templates_->Problem(child.includes) + ")"));
        }
    }
}

}  // namespace dl
