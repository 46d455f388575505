// Cached world poses: after moving, turning or scaling any transform of a small
// tree, or re-parenting one, every world value read back is bit for bit what the
// parent chain gives when worked out from the local values, and the pose version
// moves for the changed subtree only.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

using namespace dl;

namespace {

// The world values worked out from the local ones up the chain, with no cache.
Vec3 ChainPoint(const Transform& t, Vec3 local) {
    const Vec3 inParent = t.LocalRotation() * Vec3::Scale(local, t.LocalScale()) + t.LocalPosition();
    return t.Parent() ? ChainPoint(*t.Parent(), inParent) : inParent;
}
Vec3 ChainPosition(const Transform& t) {
    return t.Parent() ? ChainPoint(*t.Parent(), t.LocalPosition()) : t.LocalPosition();
}
Quat ChainRotation(const Transform& t) {
    return t.Parent() ? (ChainRotation(*t.Parent()) * t.LocalRotation()).Normalized() : t.LocalRotation();
}
Vec3 ChainScale(const Transform& t) {
    return t.Parent() ? Vec3::Scale(ChainScale(*t.Parent()), t.LocalScale()) : t.LocalScale();
}
Mat4 ChainMatrix(const Transform& t) {
    const Mat4 local = Mat4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    return t.Parent() ? ChainMatrix(*t.Parent()) * local : local;
}

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

class TransformCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // r ─ a ─ b ─ c
        //       └ s
        for (const char* name : {"r", "a", "b", "c", "s"}) {
            const char* parent = name[0] == 'a' ? "r" : name[0] == 'b' ? "a" : name[0] == 'c' ? "b" : name[0] == 's' ? "a" : "";
            o[name] = world.CreateObject(name, *parent ? o[parent] : nullptr);
        }
        o["r"]->transform.SetPosition({1, 2, 3});
        o["a"]->transform.SetLocalEulerAngles({0, 30, 0});
        o["a"]->transform.SetLocalPosition({0, 0, 2});
        o["b"]->transform.SetLocalPosition({1, 0, 0});
        o["b"]->transform.SetLocalScale({2, 2, 2});
        o["c"]->transform.SetLocalPosition({0, 1, 1});
        o["c"]->transform.SetLocalEulerAngles({10, 0, 5});
        o["s"]->transform.SetLocalPosition({-1, 0, 0});
    }

    // Reads every world value (filling the caches) and checks it against the chain.
    void ExpectCachesMatchTheChain(const std::string& where) {
        for (auto& [name, obj] : o) {
            const Transform& t = obj->transform;
            EXPECT_TRUE(SameBits(t.Position(), ChainPosition(t))) << where << ": position of " << name;
            EXPECT_TRUE(SameBits(t.Rotation(), ChainRotation(t))) << where << ": rotation of " << name;
            EXPECT_TRUE(SameBits(t.LossyScale(), ChainScale(t))) << where << ": scale of " << name;
            EXPECT_TRUE(SameBits(t.LocalToWorld(), ChainMatrix(t))) << where << ": matrix of " << name;
        }
    }

    std::map<std::string, std::uint64_t> SeenVersions() {
        std::map<std::string, std::uint64_t> v;
        for (auto& [name, obj] : o) v[name] = obj->transform.SeenPoseVersion();
        return v;
    }

    World world;
    std::map<std::string, SceneObject*> o;
};

TEST_F(TransformCacheTest, EveryChangeReachesTheSubtreeItMovesAndNothingElse) {
    struct Case {
        const char* name;
        std::function<void(std::map<std::string, SceneObject*>&)> change;
        std::string moved;  // names whose world pose changes
    };
    const std::vector<Case> cases = {
        {"move the root", [](auto& o) { o["r"]->transform.SetPosition({4, 0, -1}); }, "rabcs"},
        {"turn a parent", [](auto& o) { o["a"]->transform.SetLocalEulerAngles({0, 75, 20}); }, "abcs"},
        {"scale a parent", [](auto& o) { o["b"]->transform.SetLocalScale({1, 3, 0.5f}); }, "bc"},
        {"move a leaf", [](auto& o) { o["c"]->transform.SetLocalPosition({2, 2, 2}); }, "c"},
        {"move a leaf in world space", [](auto& o) { o["c"]->transform.Translate({0, 1, 0}, Space::World); }, "c"},
        {"turn in world space", [](auto& o) { o["b"]->transform.Rotate({0, 0, 45}, Space::World); }, "bc"},
        {"look at a point", [](auto& o) { o["s"]->transform.LookAt({9, 9, 9}); }, "s"},
        {"re-parent keeping the world pose", [](auto& o) { o["b"]->SetParent(o["s"], true); }, "bc"},
        {"re-parent taking the new parent's frame", [](auto& o) { o["b"]->SetParent(o["r"], false); }, "bc"},
        {"take a leaf to the top", [](auto& o) { o["c"]->SetParent(nullptr, false); }, "c"},
        {"write the same values again", [](auto& o) {
             for (auto& [n, obj] : o) {
                 obj->transform.SetLocalPosition(obj->transform.LocalPosition());
                 obj->transform.SetLocalScale(obj->transform.LocalScale());
             }
         }, ""},
    };
    ExpectCachesMatchTheChain("at the start");
    for (const Case& c : cases) {
        const auto before = SeenVersions();
        c.change(o);
        ExpectCachesMatchTheChain(c.name);
        const auto after = SeenVersions();
        for (auto& [name, version] : after)
            EXPECT_EQ(version != before.at(name), c.moved.find(name) != std::string::npos) << c.name << ": " << name;
    }
}

TEST_F(TransformCacheTest, AChildReadBeforeItsParentStillSeesLaterChangesAbove) {
    // Reading only the deepest transform leaves its ancestors' caches empty; a change
    // above must still reach it.
    const Vec3 first = o["c"]->transform.Position();
    o["r"]->transform.SetPosition({-5, 0, 0});
    EXPECT_NE(o["c"]->transform.Position().x, first.x);
    EXPECT_TRUE(SameBits(o["c"]->transform.Position(), ChainPosition(o["c"]->transform)));
    o["a"]->transform.SetLocalScale({2, 1, 1});
    o["a"]->transform.SetLocalScale({3, 1, 1});  // a second change while still dirty
    EXPECT_TRUE(SameBits(o["c"]->transform.LossyScale(), ChainScale(o["c"]->transform)));
    EXPECT_TRUE(SameBits(o["c"]->transform.Position(), ChainPosition(o["c"]->transform)));
}

}  // namespace
