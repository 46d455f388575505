// Free bodies: gravity and its absence, drag, frozen axes, forces off the centre,
// release from following the transform, and poses written back through a hierarchy.
#include <cmath>

#include "PhysicsTestSupport.h"

using namespace dl;
using namespace dl::test;

namespace {
class BodyMotion : public PhysicsTest {};
}  // namespace

TEST_F(BodyMotion, FallsUnderGravityAndWritesItsPoseBack) {
    SceneObject* box = FreeBox("box", {1, 10, 2}, {1, 1, 1});
    // At 50 steps of 0.02 s, with velocity updated before position, the fall is 9.81 × 0.02² × (1
    // + 2 + … + 50), about 5.00, which lies within the 4.95 ± 0.1 checked below.
    StepFor(1);
    const Vec3 p = box->transform.Position();
    // One second of g = 9.81, stepped at 50 Hz (semi-implicit: a little more than ½gt²).
    EXPECT_NEAR(p.y, 10 - 4.95f, 0.1f);
    EXPECT_NEAR(p.x, 1, 1e-4f);
    EXPECT_NEAR(p.z, 2, 1e-4f);
    EXPECT_NEAR(box->GetComponent<Rigidbody>()->Velocity().y, -9.81f, 0.05f);
}

TEST_F(BodyMotion, WithoutGravityItFloatsUntilGravityIsTurnedOn) {
    SceneObject* box = FreeBox("box", {0, 5, 0}, {1, 1, 1});
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    StepFor(1);
    EXPECT_NEAR(box->transform.Position().y, 5, 1e-4f);
    // The switch has to act on a body that has hung motionless for a second. Half a second of
    // falling is at least ½ × 9.81 × 0.5², about 1.23, which brings it from 5 to below 4.
    rb->SetUseGravity(true);
    StepFor(0.5f);
    EXPECT_LT(box->transform.Position().y, 4);
}

TEST_F(BodyMotion, DragScalesVelocityEachStep) {
    SceneObject* box = FreeBox("box", {0, 0, 0}, {1, 1, 1});
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetDrag(1);
    rb->SetVelocity({0, 0, 10});
    StepFor(1);
    // Each step multiplies the velocity by 1 - 1/50 = 0.98, which leaves about 3.64 after 50
    // steps. A smooth exponential decay would leave 3.68, outside the tolerance, so this pins the
    // exact rule.
    EXPECT_NEAR(rb->Velocity().z, 10 * std::pow(1 - 1.0f / 50, 50), 0.01f);
    const float travelled = box->transform.Position().z;
    // Adding up the shrinking steps gives roughly 6.3; without drag it would be 10.
    EXPECT_GT(travelled, 5);
    EXPECT_LT(travelled, 8);
}

TEST_F(BodyMotion, FrozenAxesHold) {
    struct Case {
        const char* name;
        RigidbodyConstraints constraints;
        Vec3 force;
        Vec3 point;  // relative to the body
    };
    const Case cases[] = {
        {"position y against gravity", freeze::kPositionY, {0, 0, 0}, {0, 0, 0}},
        {"position x against a push", freeze::kPositionX, {50, 0, 50}, {0, 0, 0}},
        {"rotation against an off-centre push", freeze::kRotation, {0, 0, 50}, {0.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* box = FreeBox(c.name, {0, 3, 0}, {1, 1, 1});
        auto* rb = box->GetComponent<Rigidbody>();
        rb->SetConstraints(c.constraints);
        // The force is given once, before the first step, so the rest of the half second runs on
        // the momentum it left.
        rb->AddForceAtPosition(c.force, box->transform.Position() + c.point);
        StepFor(0.5f);
        const Vec3 p = box->transform.Position();
        // The constraints are bit flags, and a case is checked only for the axes it freezes. In
        // the others gravity still pulls the box down, so y is not looked at.
        if (c.constraints & freeze::kPositionY) {
            EXPECT_NEAR(p.y, 3, 1e-4f);
        }
        if (c.constraints & freeze::kPositionX) {
            EXPECT_NEAR(p.x, 0, 1e-4f);
            EXPECT_GT(p.z, 0.2f) << "the free axis still moves";
        }
        if (c.constraints & freeze::kRotation) {
            EXPECT_LT(Quat::Angle(box->transform.Rotation(), Quat{}), 0.01f);
            EXPECT_GT(p.z, 0.2f);
        }
        // Each case creates its box at the same place, so the last one must be gone before the
        // next appears or the two would collide.
        world.Destroy(box);
        world.FlushDestroys();
    }
}

TEST_F(BodyMotion, ForceOffTheCentreTurnsTheBodyTheRightWay) {
    SceneObject* box = FreeBox("box", {0, 0, 0}, {1, 1, 1});
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    // Pushing the right side forward swings the nose to the left: a negative yaw.
    rb->AddForceAtPosition({0, 0, 10}, {0.5f, 0, 0});
    // The torque is (0.5, 0, 0) × (0, 0, 10) = (0, -5, 0): purely about y and negative, so the x
    // spin must stay at zero.
    world.Step(1.0f / 50);
    EXPECT_LT(rb->AngularVelocity().y, -1);
    EXPECT_NEAR(rb->AngularVelocity().x, 0, 1e-3f);
    EXPECT_GT(rb->Velocity().z, 0);
    StepFor(0.5f);
    EXPECT_LT(box->transform.Forward().x, -0.05f) << "the nose turned toward -x";
}

TEST_F(BodyMotion, PushAlongItsForwardAfterAQuarterYawGoesToPositiveX) {
    SceneObject* box = FreeBox("box", {0, 0, 0}, {1, 1, 3});
    box->transform.SetEulerAngles({0, 90, 0});
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    // Forward is already +x in world space here, and AddForce must take it as such. Read as a
    // local direction it would be turned once more and push the box along z.
    rb->AddForce(box->transform.Forward() * 50);
    StepFor(1);
    const Vec3 p = box->transform.Position();
    EXPECT_GT(p.x, 0.5f);
    EXPECT_NEAR(p.z, 0, 1e-3f);
    EXPECT_NEAR(box->transform.Forward().x, 1, 1e-3f) << "the rotation survives the round trip through the simulation";
}

TEST_F(BodyMotion, BodyReleasedFromItsTransformStartsAtRestAndFalls) {
    SceneObject* car = DrivenBox("car", {0, 2, 0}, {1, 1, 2});
    auto* rb = car->GetComponent<Rigidbody>();
    for (int i = 1; i <= 10; ++i) {
        // 0.3 per step of 0.02 s is 15 a second, the velocity expected after the loop.
        car->transform.SetPosition({0, 2, 0.3f * i});
        world.Step(1.0f / 50);
    }
    EXPECT_NEAR(rb->Velocity().z, 15, 0.01f) << "following its transform, it reports that motion";
    EXPECT_TRUE(rb->FollowsTransform());

    rb->SetConstraints(freeze::kNone);
    rb->AddForceAtPosition({0, 200, 0}, car->transform.Position() + Vec3{0.5f, 0, 1});
    world.Step(1.0f / 50);
    EXPECT_FALSE(rb->FollowsTransform());
    EXPECT_NEAR(rb->Velocity().z, 0, 0.01f) << "writing the transform carried no momentum";
    // 200 × 0.02 / 1 = 4 upward, less 9.81 × 0.02 ≈ 0.2, leaves about 3.8.
    EXPECT_GT(rb->Velocity().y, 2) << "the push of one step: 200 N over 0.02 s on 1 kg, less gravity";
    EXPECT_GT(rb->AngularVelocity().Magnitude(), 1) << "pushed off the centre, it tumbles";
    StepFor(1);
    // Rising at 3.8 for a second while gravity takes back about 4.9 ends near 0.9, below the
    // starting height of 2.
    EXPECT_LT(car->transform.Position().y, 2);
}

TEST_F(BodyMotion, ChildBodyUnderAFallingParentLandsWhereItShould) {
    StaticBox("ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject* parent = FreeBox("parent", {0, 4, 0}, {1, 1, 1});
    // The child has its own body and also hangs under a moving transform. Writing the parent's
    // pose back must not shift it as well, or it would fall about twice as far.
    SceneObject* child = world.CreateObject("child", parent);
    child->transform.SetLocalPosition({3, 0, 0});
    child->AddComponent<Rigidbody>();
    child->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    StepFor(0.5f);  // still in the air
    EXPECT_LT(parent->transform.Position().y, 3.2f);
    EXPECT_NEAR(child->transform.Position().y, parent->transform.Position().y, 0.01f)
        << "moved once by the simulation, not again by its parent";
    StepFor(3);
    // The ground is centred at -0.5 and is 1 high, so its top is at 0 and a unit box rests with
    // its centre at 0.5.
    EXPECT_NEAR(parent->transform.Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(child->transform.Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(child->transform.Position().x, 3, 0.05f);
}
