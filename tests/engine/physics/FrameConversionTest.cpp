// The boundary between our left-handed frame and Bullet's: the conversion itself,
// and what it decides in the simulation — where rotated colliders really are, what a
// ray reports, and static colliders following their objects.
#include "PhysicsTestSupport.h"

#include "engine/physics/BulletFrame.h"

using namespace dl;
using namespace dl::test;
using namespace dl::bullet_frame;

namespace {
void ExpectNear(Vec3 a, Vec3 b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

const Vec3 kRotations[] = {{0, 0, 0}, {0, 90, 0}, {0, 30, 0}, {0, -35, 0}, {30, 0, 0}, {0, 0, 40}, {20, 40, 10}};
}  // namespace

TEST(BulletFrame, RotatingThenConvertingEqualsConvertingThenRotating) {
    const Vec3 v{0.3f, -1.2f, 2.5f};
    for (Vec3 e : kRotations) {
        SCOPED_TRACE(testing::Message() << "euler " << e.x << "," << e.y << "," << e.z);
        const Quat q = Quat::Euler(e);
        ExpectNear(FromBullet(quatRotate(ToBullet(q), ToBullet(v))), q * v, 1e-5f, "rotated vector");
        const Quat back = FromBullet(ToBullet(q));
        EXPECT_FLOAT_EQ(back.x * q.x + back.y * q.y + back.z * q.z + back.w * q.w, 1);
        // Turning at ω for a moment is the same turn on both sides.
        const Vec3 omega = Vec3{e.x, e.y, e.z + 1} * kDeg2Rad;
        const float angle = omega.Magnitude() * 0.1f;
        const Quat ours = Quat::AngleAxis(angle * kRad2Deg, omega);
        const btQuaternion theirs(AxialToBullet(omega).normalized(), angle);
        ExpectNear(FromBullet(quatRotate(theirs, ToBullet(v))), ours * v, 1e-5f, "turn by angular velocity");
    }
}

TEST_F(PhysicsTest, RotatedBoxIsWhereOurRotationPutsIt) {
    // A thin rod along its local z: a ray straight down its axis only meets the end
    // if the simulation turned it exactly as our frame does.
    for (Vec3 e : kRotations) {
        SCOPED_TRACE(testing::Message() << "euler " << e.x << "," << e.y << "," << e.z);
        const Vec3 at{1, 2, 3};
        SceneObject* rod = StaticBox("rod", at, {0.2f, 0.2f, 4});
        rod->transform.SetEulerAngles(e);
        world.Step(1.0f / 50);
        const Vec3 axis = Quat::Euler(e) * Vec3::Forward();
        const Vec3 tip = at + axis * 2;
        auto hit = physics.Raycast(tip + axis * 3, -axis, 10);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object, rod);
        EXPECT_NEAR(hit->distance, 3, 0.02f);
        ExpectNear(hit->point, tip, 0.02f, "hit point");
        ExpectNear(hit->normal, axis, 1e-3f, "normal");
        world.Destroy(rod);
        world.FlushDestroys();
    }
}

TEST_F(PhysicsTest, StaticColliderFollowsItsObjectAndRaysSkipTriggersUnlessAsked) {
    SceneObject* block = StaticBox("block", {0, 0, 0}, {1, 1, 1});
    SceneObject* holder = world.CreateObject("holder");
    SceneObject* plate = StaticBox("plate", {0, 0, 0}, {2, 0.2f, 2}, holder);
    plate->GetComponent<BoxCollider>()->SetCenter({0, 5, 0});
    TriggerSphere("volume", {0, 8, 0}, 0.5f);
    EXPECT_NEAR(physics.Raycast({0, 20, 0}, {0, -1, 0}, 100)->point.y, 5.1f, 1e-3f);

    block->transform.SetPosition({6, 0, 0});
    holder->transform.SetPosition({0, 0, 6});  // moves the plate, a child, with it
    holder->transform.SetLocalScale({1, 2, 1});
    world.Step(1.0f / 50);
    auto top = physics.Raycast({6, 20, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->object, block);
    EXPECT_NEAR(top->point.y, 0.5f, 1e-3f);
    EXPECT_EQ(top->rigidbody, nullptr);
    auto plateTop = physics.Raycast({0, 20, 6}, {0, -1, 0}, 100);
    ASSERT_TRUE(plateTop);
    EXPECT_EQ(plateTop->object, plate);
    EXPECT_NEAR(plateTop->point.y, 10.2f, 1e-3f) << "centre and thickness scaled by the parent";
    EXPECT_FALSE(physics.Raycast({0, 20, 0}, {0, -1, 0}, 100)) << "nothing left where they were";

    auto withTriggers = physics.Raycast({0, 20, 0}, {0, -1, 0}, 100, true);
    ASSERT_TRUE(withTriggers);
    EXPECT_EQ(withTriggers->object->Name(), "volume");
    EXPECT_FALSE(physics.Raycast({6, 20, 0}, {0, -1, 0}, 19)) << "the block is beyond the distance";
}

TEST_F(PhysicsTest, RayNamesTheBodyAndTheChildColliderItHit) {
    SceneObject* car = DrivenBox("car", {0, 0, 0}, {2, 1, 4});
    SceneObject* roof = world.CreateObject("roof", car);
    roof->transform.SetLocalPosition({0, 1, -1});
    roof->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    car->transform.SetEulerAngles({0, 90, 0});  // the roof now sits toward -x
    world.Step(1.0f / 50);
    auto hit = physics.Raycast({-1, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, roof);
    EXPECT_EQ(hit->rigidbody, car->GetComponent<Rigidbody>());
    EXPECT_NEAR(hit->point.y, 1.5f, 1e-3f);
    auto body = physics.Raycast({1.5f, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->object, car);
}
