// The skid-mark ring and its mesh arrays: first and second points of a trail, the
// spacing test with the lift, intensities, the fade ahead of the write position,
// the wrap of the ring, temporary quads, one upload a frame, and clearing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "game/effects/EffectsRegistration.h"
#include "game/effects/SkidMarks.h"
#include "tests/game/effects/SkidGeometry.h"

namespace {

// Drives one SkidMarks component in a small world and checks what it writes at two stages.
// AddSkidMark() takes the index of a trail's previous point and returns the new one, so a test
// threads that index through its calls and can read the component's arrays right after them. The
// trail mesh follows only with the next World::Step(), so checks on it step first. Slot i of the
// 1024-slot ring owns vertices 4i to 4i+3 and triangle entries 6i to 6i+5, which is where the
// indexes in the tests come from.
constexpr dl::Vec3 kUp{0, 1, 0};

class SkidMarksTest : public ::testing::Test {
protected:
    void SetUp() override {
        dl::Log::SetEchoToStderr(false);
        token = dl::Log::AddListener([this](std::string_view text, bool isError) {
            if (isError) errors.emplace_back(text);
        });
        dl::RegisterRenderComponents();
        RegisterEffectsComponents();
        world = std::make_unique<dl::World>();
        marks = world->CreateObject("Skidmarks")->AddComponent<SkidMarks>();
        // One frame starts the component, which sets up its mesh, filter and renderer. The tests
        // read these without stepping first.
        world->Step(1.0f / 60);
    }
    void TearDown() override {
        // The world goes first, while the listener can still record an error from its destruction.
        // The listener captures this, so it must be gone before the fixture is.
        world.reset();
        dl::Log::RemoveListener(token);
        dl::Log::SetEchoToStderr(true);
    }
    // A straight trail along +z, `count` points 0.5 apart, starting at z0.
    int Trail(int count, float z0 = 0, int last = -1) {
        // last doubles as the running link: each call's result is the next call's previous index.
        // The default of -1 starts a new trail, a real index continues one, and a count of 0
        // returns last unchanged.
        for (int i = 0; i < count; ++i) last = marks->AddSkidMark({0, 0, z0 + 0.5f * i}, kUp, 1, last);
        return last;
    }
    std::uint8_t AlphaOfSlot(int slot) const { return marks->colors[slot * 4].a; }
    dl::Mesh* UploadedMesh() const { return marks->mf->GetMesh(); }

    std::unique_ptr<dl::World> world;
    SkidMarks* marks = nullptr;
    std::vector<std::string> errors;
    int token = -1;
};

void ExpectNear(dl::Vec3 a, dl::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

}  // namespace

TEST_F(SkidMarksTest, StartSetsUpTheInstanceMeshAndRenderer) {
    EXPECT_EQ(SkidMarks::Instance, marks);
    ASSERT_TRUE(marks->mf);
    ASSERT_TRUE(marks->mr);
    EXPECT_EQ(marks->mf->GetMesh(), marks->marksMesh.get());
    EXPECT_TRUE(marks->marksMesh->IsDynamic());
    EXPECT_FALSE(marks->mr->castShadows);
    EXPECT_FALSE(marks->mr->receiveShadows);
    EXPECT_EQ(marks->vertices.size(), 4096u);
    EXPECT_EQ(marks->triangles.size(), 6144u);
}

TEST_F(SkidMarksTest, FirstPointStoresOnlyTheSecondDrawsAQuad) {
    // A point alone has no direction of travel, so its edges can't be placed yet. The slot is
    // taken, but the quad waits for the next point.
    const int first = marks->AddSkidMark({1, 0, 2}, kUp, 1, -1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(marks->markIndex, 1);
    EXPECT_FALSE(marks->updated) << "a trail's first point has no quad";
    EXPECT_EQ(marks->vertices[0], (dl::Vec3{}));
    ExpectNear(marks->skidmarks[0].Pos, {1, 0.02f, 2});
    EXPECT_EQ(marks->skidmarks[0].LastIndex, -1);
    EXPECT_EQ(marks->skidmarks[0].Intensity, 127) << "0.5 x 255 truncated";

    const int second = marks->AddSkidMark({1, 0, 3}, kUp, 1, first);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(marks->updated);
    // Travel along +z with the normal up: side is -x; the first point's edges lie around it.
    const float h = 0.15f;
    // The quad belongs to the slot of its second point, here slot 1, so it starts at vertex 4. The
    // first pair is the earlier point's edges, placed only now that a direction exists, and the
    // second pair is the new point's.
    ExpectNear(marks->vertices[4], {1 - h, 0.02f, 2});
    ExpectNear(marks->vertices[5], {1 + h, 0.02f, 2});
    ExpectNear(marks->vertices[6], {1 - h, 0.02f, 3});
    ExpectNear(marks->vertices[7], {1 + h, 0.02f, 3});
    const int expectedTriangles[] = {4, 6, 5, 6, 7, 5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(marks->triangles[6 + i], expectedTriangles[i]);
    const dl::Vec2 uvs[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(marks->uvs[4 + i], uvs[i]);
        EXPECT_EQ(marks->colors[4 + i], (dl::Rgba32{0, 0, 0, 127}));
        EXPECT_EQ(marks->normals[4 + i], kUp);
        EXPECT_EQ(marks->tangents[4 + i], (dl::Vec4{-1, 0, 0, 1}));
    }
    for (int i = 0; i < 6; ++i) EXPECT_EQ(marks->triangles[i], 0) << "slot 0 still draws nothing";
}

TEST_F(SkidMarksTest, SpacingIsMeasuredAgainstTheLiftedPoint) {
    // At the same height the lift of 0.02 already counts 0.0004 of the 0.000625.
    struct Case {
        // 0.014 squared is 0.000196, and with the lift's 0.0004 that makes 0.000596, just too
        // near. 0.016 squared is 0.000256, and the sum of 0.000656 is enough.
        float dx;
        bool stored;
    } cases[] = {{0.014f, false}, {0.016f, true}, {0.0f, false}, {0.03f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        const int first = marks->AddSkidMark({0, 0, 0}, kUp, 1, -1);
        const int index = marks->markIndex;
        const int got = marks->AddSkidMark({c.dx, 0, 0}, kUp, 1, first);
        // A point that is too near returns the index it was given, so the caller's chain goes on
        // from the old point and the distance can add up until a point is stored.
        EXPECT_EQ(got, c.stored ? index : first);
        EXPECT_EQ(marks->markIndex, c.stored ? index + 1 : index);
    }
}

TEST_F(SkidMarksTest, IntensityIsScaledAndClamped) {
    // An intensity of 1 becomes 127.5 and so 127; 3 would give 382 and is held at 255. Zero still
    // takes a slot, though an invisible one, while a negative value stores nothing and returns -1.
    struct Case {
        float intensity;
        int result;  // -2: a new slot
        std::uint8_t alpha;
    } cases[] = {{1, -2, 127}, {3, -2, 255}, {0, -2, 0}, {-0.1f, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intensity);
        const int index = marks->markIndex;
        const int got = marks->AddSkidMark({0, 0, float(index)}, kUp, c.intensity, -1);
        if (c.result == -1) {
            EXPECT_EQ(got, -1);
            EXPECT_EQ(marks->markIndex, index) << "nothing stored";
        } else {
            EXPECT_EQ(got, index);
            EXPECT_EQ(marks->skidmarks[got].Intensity, c.alpha);
        }
    }
}

TEST_F(SkidMarksTest, EachWriteFadesTheSixteenSlotsAhead) {
    const int last = Trail(40);
    ASSERT_EQ(last, 39);
    // The write of slot 39 faded slots 40..55; slot 56 is beyond the fade.
    const struct {
        // The alpha climbs in quarters of the full value, one for each four slots: 31.75, 63.5 and
        // 95.25 truncate to 31, 63 and 95. Slot 56 has not been written or faded, so it reads 0.
        int ahead;
        std::uint8_t alpha;
    } table[] = {{1, 0}, {3, 0}, {4, 31}, {7, 31}, {8, 63}, {11, 63}, {12, 95}, {15, 95}, {16, 127}, {17, 0}};
    for (auto row : table) {
        SCOPED_TRACE(row.ahead);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(marks->colors[(39 + row.ahead) * 4 + c].a, row.alpha);
    }
    EXPECT_EQ(marks->skidmarks[40].Intensity, 0) << "the fade changes colours only";
    EXPECT_EQ(AlphaOfSlot(39), 127);

    marks->ClearAllSkidmarks();
    // With a fade of sixteen slots the write of slot 9 would leave alphas of 31 to 127 in slots 13
    // to 25. The clear beforehand matters too, since it removes the alphas of the forty older
    // points.
    marks->LengthOfFadingTrail = 0;
    Trail(10);
    for (int slot = 10; slot < 30; ++slot) EXPECT_EQ(AlphaOfSlot(slot), 0) << "nothing faded, slot " << slot;
}

TEST_F(SkidMarksTest, TheRingWrapsAndReplacesTheOldestQuads) {
    std::vector<int> returned;
    int last = -1;
    // Two points more than the ring holds: points 1024 and 1025 land in slots 0 and 1, and the
    // chain of indexes runs on across the wrap.
    for (int i = 0; i < 1026; ++i) {
        last = marks->AddSkidMark({0, 0, 0.5f * i}, kUp, 1, last);
        returned.push_back(last);
    }
    EXPECT_EQ(returned[1022], 1022);
    EXPECT_EQ(returned[1023], 1023);
    EXPECT_EQ(returned[1024], 0);
    EXPECT_EQ(returned[1025], 1);
    // Slot 0 now joins point 1023 to point 1024.
    ExpectNear(marks->vertices[0], marks->skidmarks[1023].Posl);
    ExpectNear(marks->vertices[2], marks->skidmarks[0].Posl);
    EXPECT_EQ(marks->triangles[0], 0);
    EXPECT_EQ(marks->triangles[1], 2);

    // A point that starts a new trail leaves its slot's old quad (and faded alpha) alone.
    const std::vector<dl::Vec3> oldQuad(marks->vertices.begin() + 8, marks->vertices.begin() + 12);
    // The write of slot 1 has just faded slot 2, the next one ahead, so this is not the alpha that
    // the slot's own point was given.
    const std::uint8_t oldAlpha = AlphaOfSlot(2);
    EXPECT_EQ(marks->AddSkidMark({50, 0, 50}, kUp, 1, -1), 2);
    EXPECT_EQ(std::vector<dl::Vec3>(marks->vertices.begin() + 8, marks->vertices.begin() + 12), oldQuad);
    EXPECT_EQ(AlphaOfSlot(2), oldAlpha);
}

TEST_F(SkidMarksTest, AWidthChangeTapersOnlyTheFollowingQuad) {
    int last = Trail(2);
    // Slot 1 keeps the edges it was stored with, 0.3 apart, and slot 2's quad starts from those.
    // Only its far end uses the width of 0.6, so neighbouring quads still meet without a step.
    marks->MARK_WIDTH = 0.6f;
    last = marks->AddSkidMark({0, 0, 1}, kUp, 1, last);
    ASSERT_EQ(last, 2);
    EXPECT_NEAR(dl::Vec3::Distance(marks->vertices[8], marks->vertices[9]), 0.3f, 1e-5f);
    EXPECT_NEAR(dl::Vec3::Distance(marks->vertices[10], marks->vertices[11]), 0.6f, 1e-5f);
}

TEST_F(SkidMarksTest, ALastIndexOutsideTheRingStartsANewTrail) {
    // One below the ring, one just past its last slot, 1023, and one far beyond. Each is reported
    // once, and the point is still stored as the start of a trail.
    for (int bad : {-7, 1024, 5000}) {
        SCOPED_TRACE(bad);
        const int index = marks->markIndex;
        EXPECT_EQ(marks->AddSkidMark({0, 0, float(bad)}, kUp, 1, bad), index);
        EXPECT_EQ(marks->skidmarks[index].LastIndex, -1);
    }
    EXPECT_EQ(errors.size(), 3u);
}

TEST_F(SkidMarksTest, OneUploadAFrameWhateverTheNumberOfPoints) {
    dl::Mesh* mesh = UploadedMesh();
    const auto before = mesh->Revision();
    world->Step(1.0f / 60);
    EXPECT_EQ(mesh->Revision(), before) << "nothing changed, nothing uploaded";

    int last = Trail(2);
    world->Step(1.0f / 60);
    ASSERT_GT(mesh->Revision(), before);
    EXPECT_EQ(mesh->VertexCount(), 4096);
    EXPECT_EQ(mesh->IndexCount(), 6144);
    EXPECT_EQ(mesh->Colors()[4].a, 127);
    EXPECT_EQ(mesh->GetBounds(), (dl::Bounds{{0, 0, 0}, {5000, 5000, 5000}}));
    EXPECT_TRUE(marks->haveSetBounds);

    last = Trail(2, 1, last);
    const auto beforeTwo = mesh->Revision();
    world->Step(1.0f / 60);
    // One upload may raise the revision by more than one, so the two-point frame is measured first
    // and serves as the unit for the fifty-point frame.
    const auto perUpload = mesh->Revision() - beforeTwo;
    Trail(50, 10, last);
    const auto beforeFifty = mesh->Revision();
    world->Step(1.0f / 60);
    EXPECT_EQ(mesh->Revision() - beforeFifty, perUpload) << "fifty points, still one upload";
    EXPECT_FALSE(marks->updated);
}

// The mesh holds what the arrays hold, however few of their slots each upload sent.
void ExpectMeshIsTheArrays(const SkidMarks& marks, const std::string& where) {
    const dl::Mesh& mesh = *marks.marksMesh;
    // A failed assertion leaves only this helper, so a caller that loops has to look at
    // HasFailure(). The count comes first because std::equal over an empty range is true.
    ASSERT_EQ(mesh.VertexCount(), SkidMarks::kVertices) << where;
    EXPECT_TRUE(mesh.Vertices() == marks.vertices) << where;
    EXPECT_TRUE(mesh.Normals() == marks.normals) << where;
    EXPECT_TRUE(mesh.Tangents() == marks.tangents) << where;
    EXPECT_TRUE(mesh.Uvs() == marks.uvs) << where;
    EXPECT_TRUE(std::equal(mesh.Colors().begin(), mesh.Colors().end(), marks.colors.begin(),
                           [](dl::Rgba32 a, dl::Rgba32 b) { return a.a == b.a && a.r == b.r; }))
        << where;
    EXPECT_TRUE(std::equal(mesh.Triangles().begin(), mesh.Triangles().end(), marks.triangles.begin(),
                           [](std::uint32_t a, int b) { return a == static_cast<std::uint32_t>(b); }))
        << where;
}

TEST_F(SkidMarksTest, UploadsSendTheChangedSlotsAcrossTheRingsWrap) {
    // Four wheels, a frame at a time, round the ring one and a half times.
    int last[4] = {-1, -1, -1, -1};
    // 400 frames of 4 points make 1600, so the end of the ring is crossed once, at frame 256. The
    // flag shows that a changed range really ran past the last slot; without it the test could
    // pass and say nothing about the wrap.
    bool sawWrap = false;
    for (int frame = 0; frame < 400; ++frame) {
        const int firstSlot = marks->markIndex;
        for (int w = 0; w < 4; ++w)
            last[w] = marks->AddSkidMark({static_cast<float>(w), 0, 0.5f * static_cast<float>(frame)}, kUp, 1, last[w]);
        if (frame > 0) {
            // Four new quads and the sixteen faded slots after the last of them.
            EXPECT_EQ(marks->ChangedFirst(), firstSlot) << frame;
            // The four fades overlap: each reaches sixteen slots past its own, so together they
            // add only the sixteen after the fourth quad.
            EXPECT_EQ(marks->ChangedCount(), 4 + 16) << frame;
            // In frame 252 the range starts at slot 1008 and runs for 20, so its last four slots
            // are 0 to 3.
            sawWrap |= firstSlot + marks->ChangedCount() > SkidMarks::MAX_MARKS;
        }
        world->Step(1.0f / 60);
        EXPECT_EQ(marks->ChangedCount(), 0) << frame;
        // Each frame round the wrap is compared, 251 to 261, and elsewhere one in fifty. A slot
        // that an upload missed stays wrong in the mesh until it is sent again, so the sparse
        // checks can still catch it.
        if (frame % 50 == 1 || (frame > 250 && frame < 262)) ExpectMeshIsTheArrays(*marks, "frame " + std::to_string(frame));
        if (HasFailure()) return;
    }
    EXPECT_TRUE(sawWrap);
    ExpectMeshIsTheArrays(*marks, "the end");
    EXPECT_EQ(errors.size(), 0u);
}

TEST_F(SkidMarksTest, AClearedMeshTakesTheWholeArraysAtItsFirstUpload) {
    int last = Trail(30);
    world->Step(1.0f / 60);
    marks->ClearAllSkidmarks();
    world->Step(1.0f / 60);
    EXPECT_EQ(marks->marksMesh->VertexCount(), 0) << "nothing drawn until a quad is written";
    // This trail reaches no further than slot 18, fade included, but the mesh left by the clear
    // has no vertices to patch, so the upload has to send the full arrays.
    last = Trail(3, 5);
    world->Step(1.0f / 60);
    ExpectMeshIsTheArrays(*marks, "after the clear");
    EXPECT_EQ(marks->marksMesh->Vertices()[4 * 40], (dl::Vec3{})) << "the old trail is gone from the mesh";
}

TEST_F(SkidMarksTest, TemporaryQuadsAreOnePerKeyAndBridgeTheGap) {
    marks->DrawTempSkidmark(0, {0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(marks->temppi.size(), 1u);
    dl::SceneObject* go = marks->temppi[0].GO.Get();
    ASSERT_TRUE(go);
    EXPECT_EQ(go->Parent(), &marks->Object());
    EXPECT_FALSE(marks->haveSetBounds) << "the trail's box is set again at the next upload";

    marks->DrawTempSkidmark(0, {0, 0, 1}, {0, 0, 2});
    EXPECT_EQ(marks->temppi.size(), 1u);
    EXPECT_EQ(marks->temppi[0].GO.Get(), go) << "the same key keeps its object";
    dl::Mesh* quad = marks->temppi[0].MF->GetMesh();
    ASSERT_TRUE(quad);
    ASSERT_EQ(quad->VertexCount(), 4);
    // prev is b (no lift) at vertices 0 and 1, cur is a (lifted) at 2 and 3; a lies
    // behind b along +z, so the side is +x.
    ExpectNear(quad->Vertices()[0], {0.15f, 0, 2});
    ExpectNear(quad->Vertices()[1], {-0.15f, 0, 2});
    ExpectNear(quad->Vertices()[2], {0.15f, 0.02f, 1});
    ExpectNear(quad->Vertices()[3], {-0.15f, 0.02f, 1});
    EXPECT_EQ(quad->Colors()[0].a, 127);
    const std::uint32_t tris[] = {0, 2, 1, 2, 3, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(quad->Triangles()[i], tris[i]);
    EXPECT_TRUE(quad->IsDynamic());

    // Straight above: no side, the quad collapses to a line.
    marks->DrawTempSkidmark(1, {4, 1, 4}, {4, 0, 4});
    EXPECT_EQ(marks->temppi.size(), 2u);
    const dl::Mesh* line = marks->temppi[1].MF->GetMesh();
    EXPECT_EQ(line->Vertices()[0], line->Vertices()[1]);
    EXPECT_EQ(line->Vertices()[2], line->Vertices()[3]);
}

TEST_F(SkidMarksTest, ClearRemovesEveryMarkAndTemporaryQuad) {
    Trail(30);
    marks->DrawTempSkidmark(0, {0, 0, 0}, {0, 0, 1});
    marks->DrawTempSkidmark(3, {0, 0, 0}, {0, 0, 1});
    // Taken beforehand, since the clear empties temppi. The reference turns null once the object
    // is destroyed, which is checked after a frame.
    dl::Ref<dl::SceneObject> tempObject = marks->temppi[3].GO;
    const dl::Mesh* oldMesh = marks->marksMesh.get();

    marks->ClearAllSkidmarks();
    world->Step(1.0f / 60);
    EXPECT_EQ(marks->markIndex, 0);
    EXPECT_TRUE(marks->temppi.empty());
    EXPECT_FALSE(tempObject) << "the temporary quad's object is destroyed";
    EXPECT_NE(marks->marksMesh.get(), oldMesh);
    EXPECT_EQ(UploadedMesh(), marks->marksMesh.get());
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(marks->vertices[i], (dl::Vec3{})) << i;
    for (int i = 0; i < 6144; ++i) ASSERT_EQ(marks->triangles[i], 0) << i;
    // A cleared record holds 0 here, not the -1 of a trail's first point, so LastIndex means
    // something only for slots written since the clear.
    for (const MarkSection& s : marks->skidmarks) ASSERT_EQ(s.LastIndex, 0);
    EXPECT_EQ(marks->AddSkidMark({0, 0, 0}, kUp, 1, -1), 0) << "the next point goes to slot 0";
}

TEST_F(SkidMarksTest, ShortStepsThatTurnSharplyTurnTheEdgeOnlyAsFarAsItCanWithoutFolding) {
    // A wide mark, straight along +z, then a wheel swinging out as a drift starts:
    // steps of 0.03 turning 15 degrees each, then straight on again.
    marks->MARK_WIDTH = 0.8f;
    int last = -1;
    dl::Vec3 p{0, 0, 0};
    // The increment also runs after the last point, leaving p a quarter past it. The first turned
    // step therefore spans about 0.28 and the five after it 0.03.
    for (int i = 0; i < 8; ++i, p.z += 0.25f) last = marks->AddSkidMark(p, kUp, 1, last);
    float heading = 0;
    for (int i = 0; i < 6; ++i) {
        // A half width of 0.4 turned by 15 degrees swings the inner end back by about 0.10, more
        // than a 0.03 step carries it forward. A square edge would cross the one before it, so the
        // turn has to be spread over later points.
        heading += 15.0f * dl::kDeg2Rad;
        p += dl::Vec3{std::sin(heading), 0, std::cos(heading)} * 0.03f;
        last = marks->AddSkidMark(p, kUp, 1, last);
    }
    // Six turns of 15 degrees add up to 90, so these long steps run along +x and the side they
    // settle on is +z.
    for (int i = 0; i < 8; ++i) {
        p += dl::Vec3{std::sin(heading), 0, std::cos(heading)} * 0.25f;
        last = marks->AddSkidMark(p, kUp, 1, last);
    }
    EXPECT_EQ(skidtest::Folds(*marks), "");
    EXPECT_EQ(marks->markIndex, 22) << "every point was stored";
    for (int k = 1; k < 22; ++k) EXPECT_EQ(marks->skidmarks[k].LastIndex, k - 1) << "one trail, slot " << k;
    // Once the steps are long again the edge catches up with the direction of travel.
    const dl::Vec3 side = dl::Vec3::Cross(marks->skidmarks[21].Pos - marks->skidmarks[20].Pos, kUp).Normalized();
    const dl::Vec4 t = marks->skidmarks[21].Tangent;
    EXPECT_NEAR(t.x, side.x, 1e-4f);
    EXPECT_NEAR(t.z, side.z, 1e-4f);
}

TEST_F(SkidMarksTest, APointBehindTheLastEdgeStartsTheTrailAgain) {
    int last = Trail(4);  // z = 0 .. 1.5
    // This lies 0.3 behind the last edge at z = 1.5. The point is stored all the same and its
    // index returned, so the caller carries on without having to notice the break.
    const int back = marks->AddSkidMark({0.3f, 0, 1.2f}, kUp, 1, last);
    EXPECT_EQ(back, 4);
    EXPECT_EQ(marks->skidmarks[back].LastIndex, -1) << "no quad can join it without folding";
    const int next = marks->AddSkidMark({0.3f, 0, 2.0f}, kUp, 1, back);
    EXPECT_EQ(marks->skidmarks[next].LastIndex, back);
    EXPECT_EQ(skidtest::Folds(*marks), "");
    EXPECT_EQ(marks->vertices[4 * 4], (dl::Vec3{})) << "the restarting point draws no quad";
    EXPECT_NE(marks->vertices[4 * 5], (dl::Vec3{}));
}

TEST_F(SkidMarksTest, OrdinaryCurvesKeepTheEdgeSquareToEachStep) {
    // A drift circle of radius 8 in steps of 0.25, the widest mark: nothing to limit.
    marks->MARK_WIDTH = 0.8f;
    int last = -1;
    for (int i = 0; i < 60; ++i) {
        // Each step turns by 0.25 / 8 = 0.031 radians, under 2 degrees. The edge's end swings back
        // by about 0.0125 while the wheel moves 0.25, so no fold is near.
        const float a = 0.25f / 8.0f * static_cast<float>(i);
        last = marks->AddSkidMark({8 * std::cos(a), 0, 8 * std::sin(a)}, kUp, 1, last);
    }
    for (int k = 1; k < 60; ++k) {
        const MarkSection& cur = marks->skidmarks[k];
        const dl::Vec3 side = dl::Vec3::Cross(cur.Pos - marks->skidmarks[k - 1].Pos, kUp).Normalized();
        EXPECT_EQ(cur.Posl, cur.Pos + side * 0.4f) << k;
    }
    EXPECT_EQ(skidtest::Folds(*marks), "");
}
