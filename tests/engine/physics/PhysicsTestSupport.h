// Shared by the physics suites: a World with a PhysicsWorld installed, a component
// that writes every contact and trigger entry it receives into one journal, and
// builders for the few kinds of objects the scenes need.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace dl::test {

// Turns the callbacks of the simulation into plain records that a test can count and inspect after
// stepping. Listen attaches a ContactJournal that points at the fixture's vector, world.Step calls
// its handlers, and they append Received entries, which Count then matches by receiver, other and
// kind. The builders place an object first and then give it its physics components. ErrorLines
// does the same for the log, gathering error lines for as long as it exists.
struct Received {
    std::string receiver;  // object the handler sits on
    std::string other;
    // Differs from the receiver when the handler sits on a body's object and the collider on a
    // child of it.
    std::string thisColliderObject;
    bool trigger = false;
    // Stays 0 for a trigger entry, which fills in none of the fields below either.
    int pointCount = 0;
    Vec3 point;
    Vec3 normal;
    Vec3 relativeVelocity;
};

class ContactJournal : public Component {
public:
    // Not owned. It must be set before the first event arrives, as the handlers write through it
    // unchecked; Listen does so.
    std::vector<Received>* journal = nullptr;
    bool destroySelfOnTrigger = false;
    bool removePhysicsOnContact = false;  // the crate's reaction: drop its body and collider

    void OnContactBegin(const Contact& c) override {
        Received r;
        // Names are copied as strings, so an entry stays readable after the objects in it are
        // destroyed.
        r.receiver = Object().Name();
        r.other = c.other->Name();
        r.thisColliderObject = c.thisCollider->Object().Name();
        r.pointCount = c.pointCount;
        // Only the first point is kept. Without any, point and normal keep their defaults, so a
        // test should look at pointCount first.
        if (c.pointCount > 0) {
            r.point = c.points[0].point;
            r.normal = c.points[0].normal;
        }
        r.relativeVelocity = c.relativeVelocity;
        // Recorded before the reaction below, so the contact that removes the components is itself
        // in the journal.
        journal->push_back(r);
        if (removePhysicsOnContact) {
            GetWorld().Destroy(Object().GetComponent<Rigidbody>());
            GetWorld().Destroy(Object().GetComponent<BoxCollider>());
        }
    }
    void OnTriggerEntry(const TriggerContact& t) override {
        Received r;
        r.receiver = Object().Name();
        r.other = t.other->Name();
        r.thisColliderObject = t.thisCollider->Object().Name();
        r.trigger = true;
        journal->push_back(r);
        if (destroySelfOnTrigger) GetWorld().Destroy(&Object());
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    World world;
    // Declared after world because it is built on it; members are destroyed in reverse order, so
    // the physics goes first.
    PhysicsWorld physics{world};
    std::vector<Received> journal;

    static void SetUpTestSuite() { Log::SetEchoToStderr(false); }
    void SetUp() override { world.SetFixedDeltaTime(1.0f / 50.0f); }

    ContactJournal* Listen(SceneObject* o) {
        auto* j = o->AddComponent<ContactJournal>();
        // Every listener of a test writes to this one vector, which therefore keeps the order in
        // which events were delivered.
        j->journal = &journal;
        return j;
    }
    SceneObject* StaticBox(const std::string& name, Vec3 position, Vec3 size, SceneObject* parent = nullptr) {
        SceneObject* o = world.CreateObject(name, parent);
        o->transform.SetPosition(position);
        o->AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }
    SceneObject* TriggerSphere(const std::string& name, Vec3 position, float radius) {
        SceneObject* o = world.CreateObject(name);
        o->transform.SetPosition(position);
        auto* s = o->AddComponent<SphereCollider>();
        s->SetRadius(radius);
        s->SetIsTrigger(true);
        return o;
    }
    // A box moved only by writing its transform: a rigid body with every axis frozen.
    SceneObject* DrivenBox(const std::string& name, Vec3 position, Vec3 size) {
        SceneObject* o = world.CreateObject(name);
        o->transform.SetPosition(position);
        o->AddComponent<Rigidbody>()->SetConstraints(freeze::kAll);
        o->AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }
    SceneObject* FreeBox(const std::string& name, Vec3 position, Vec3 size, float mass = 1) {
        SceneObject* o = world.CreateObject(name);
        o->transform.SetPosition(position);
        o->AddComponent<Rigidbody>()->SetMass(mass);
        o->AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }
    void StepFor(float seconds, float dt = 1.0f / 50.0f) {
        // The half rounds to the nearest step: 0.5 / 0.02 may come out just under 25 in floating
        // point, and plain truncation would then lose a step.
        for (int i = 0, n = int(seconds / dt + 0.5f); i < n; ++i) world.Step(dt);
    }
    int Count(const std::string& receiver, const std::string& other, bool trigger) const {
        int n = 0;
        // Each match adds 1. Objects that share a name are counted together, so names within a
        // scene should differ.
        for (const Received& r : journal) n += r.receiver == receiver && r.other == other && r.trigger == trigger;
        return n;
    }
};

// Collects error lines while alive.
class ErrorLines {
public:
    ErrorLines() {
        // The listener holds this object's address, so the collector must stay in place until its
        // destructor removes the listener.
        token_ = Log::AddListener([this](std::string_view text, bool error) {
            if (error) lines.emplace_back(text);
        });
    }
    ~ErrorLines() { Log::RemoveListener(token_); }
    std::vector<std::string> lines;
    bool Any(const std::string& part) const {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

private:
    int token_ = 0;
};

}  // namespace dl::test
