// The endless ground: which cell a position is in, the square of tiles kept around
// it as the car crosses cell borders (no gap, no tile twice), and the pool that
// means only the first rebuild instantiates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "game/tutorial/GroundGrid.h"

namespace {
class GroundGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        dl::Log::SetEchoToStderr(false);
        std::string error;
        auto t = dl::TemplateLibrary::Parse("Tile", R"({"name": "Tile"})", "Tile.json", error);
        ASSERT_TRUE(t) << error;
        world.Templates().Add(std::move(t));
        holder = world.CreateObject("Ground");
        // Cells are 20 units wide and the square reaches 2 cells each way, so it holds (2 * 2 + 1)
        // squared = 25 tiles, the count the tests rely on.
        grid.Configure(world.Templates().Load("Tile"), holder, 20, 2);
    }
    void TearDown() override { dl::Log::SetEchoToStderr(true); }

    // The car at the centre of `cell`, moved there and the ground updated.
    void DriveTo(dl::Vec2i cell, dl::Vec3 within = {}) {
        // A cell's y counts along the world's z axis. An offset in `within` must stay under half a
        // cell, 10 units, or the car lands in a neighbouring cell.
        grid.UpdateEndlessGround(grid.GetWorldPositionOfCoordinates(cell) + within);
    }
    // Every cell of the square around the current cell has exactly one active tile,
    // at its centre, and no tile serves two cells.
    void ExpectExactSquare(const std::string& where) {
        const dl::Vec2i c = grid.CurrentCoordinates;
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_EQ(grid.ActiveGroundTiles.size(), 25u) << where;
        // The set drops duplicates, so a tile found under two cells would leave it with fewer than
        // 25 entries.
        std::set<const dl::SceneObject*> tiles;
        for (int i = -2; i <= 2; ++i)
            for (int j = -2; j <= 2; ++j) {
                const dl::Vec2i cell = c + dl::Vec2i{i, j};
                dl::SceneObject* tile = grid.TileAt(cell);
                ASSERT_NE(tile, nullptr) << where << ": a gap at " << cell.x << "," << cell.y;
                EXPECT_TRUE(tile->ActiveInHierarchy()) << where;
                const dl::Vec3 p = tile->transform.Position();
                EXPECT_FLOAT_EQ(p.x, cell.x * 20.0f) << where;
                EXPECT_FLOAT_EQ(p.z, cell.y * 20.0f) << where;
                EXPECT_EQ(tile->Parent(), holder) << where;
                tiles.insert(tile);
            }
        EXPECT_EQ(tiles.size(), 25u) << where << ": a tile in two cells";
        for (const auto& pooled : grid.TilePool) EXPECT_FALSE(pooled->ActiveSelf()) << where;
    }

    // The world is declared before the grid and so is destroyed after it; the grid never outlives
    // the world its tiles were made in.
    dl::World world;
    dl::SceneObject* holder = nullptr;
    GroundGrid grid;
};
}  // namespace

TEST_F(GroundGridTest, CellOfAPositionRoundsHalvesToTheEvenCell) {
    struct Case {
        float x, z;
        int cx, cy;
    } cases[] = {
        {0, 0, 0, 0},     {10, 0, 0, 0},    {30, 0, 2, 0},    {-10, 0, 0, 0},    {-30, 0, -2, 0},
        {9.99f, 0, 0, 0}, {10.01f, 0, 1, 0}, {0, 50, 0, 2},   {0, -50, 0, -2},   {-5000, 70, -250, 4},
    };
    // Halves go to the even cell: 10 / 20 = 0.5 gives 0, 30 / 20 = 1.5 gives 2, and 50 / 20 = 2.5
    // gives 2. Plain rounding away from zero would give 1 and 3 for the first and last.
    for (const Case& c : cases) {
        const dl::Vec2i cell = grid.CoordinatesOf({c.x, 3, c.z});
        EXPECT_EQ(cell, (dl::Vec2i{c.cx, c.cy})) << "x " << c.x << " z " << c.z;
    }
    // A cell other than (0, 0) shows that the current cell is returned, not a zero default. Both
    // positions below lack a cell that fits an int: one is NaN, the other is far too large.
    grid.CurrentCoordinates = {4, 5};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(grid.CoordinatesOf({nan, 0, 0}), (dl::Vec2i{4, 5})) << "a lost position keeps the cell";
    EXPECT_EQ(grid.CoordinatesOf({1e30f, 0, 0}), (dl::Vec2i{4, 5}));
}

TEST_F(GroundGridTest, NothingIsBuiltUntilTheCarLeavesItsStartingCell) {
    // This puts the car at x 29, z 11; 29 / 20 = 1.45 and 11 / 20 = 0.55 both round to 1, so it is
    // near a corner but still inside (1, 1).
    DriveTo({1, 1}, {9, 0, -9});
    EXPECT_TRUE(grid.ActiveGroundTiles.empty()) << "(1, 1) is the starting cell";
    DriveTo({1, 2});
    ExpectExactSquare("after leaving (1, 1)");
    EXPECT_EQ(grid.InstantiatedCount(), 25);
}

TEST_F(GroundGridTest, CrossingABorderPoolsAndRefillsThirteenTiles) {
    struct Case {
        const char* what;
        dl::Vec2i step;
    } cases[] = {{"+x", {1, 0}}, {"-x", {-1, 0}}, {"+z", {0, 1}}, {"-z", {0, -1}}, {"diagonal", {1, 1}}};
    // The grid is kept from case to case, so each return to (10, 10) is a border crossing too.
    // That makes ten rebuilds in all, and the count of 25 at the end covers every one.
    for (const Case& c : cases) {
        DriveTo({10, 10});
        ExpectExactSquare(c.what);
        const size_t pooledBefore = grid.TilePool.size();
        ASSERT_EQ(pooledBefore, 0u) << "every tile is in use before the step";
        DriveTo(dl::Vec2i{10, 10} + c.step);
        ExpectExactSquare(c.what);
        EXPECT_TRUE(grid.TilePool.empty()) << c.what << ": what was pooled was taken back";
    }
    EXPECT_EQ(grid.InstantiatedCount(), 25) << "only the first rebuild instantiates";
}

TEST_F(GroundGridTest, OneStepPoolsTheThirteenCellsOutOfReachThenFillsThem) {
    DriveTo({0, 0});
    std::set<const dl::SceneObject*> before;
    for (const auto& a : grid.ActiveGroundTiles) before.insert(a.tile.Get());
    // Stop half way: pool without refilling, to count what the distance rule lets go.
    grid.CurrentCoordinates = {1, 0};
    // Writing the coordinates directly moves the centre but leaves the active tiles on the old
    // square around (0, 0).
    const dl::Vec2i c = grid.CurrentCoordinates;
    int outOfReach = 0;
    for (const auto& a : grid.ActiveGroundTiles)
        if (GroundGrid::Distance(a.cell, c) > 2) ++outOfReach;
    // By x offset from the new centre: all 5 tiles at -3, 4 at -2 (all but the middle one), 2 at
    // -1 and 2 at +1 make 13. Taking the larger of the two offsets as the distance would let go of
    // only the 5.
    EXPECT_EQ(outOfReach, 13) << "the far column and the new square's corners";
    grid.UpdateGroundTiles();
    ExpectExactSquare("after the rebuild");
    std::set<const dl::SceneObject*> after;
    for (const auto& a : grid.ActiveGroundTiles) after.insert(a.tile.Get());
    EXPECT_EQ(before, after) << "the same 25 tiles, moved";
}

TEST_F(GroundGridTest, ALongDriveAcrossManyBordersKeepsTheSquareWhole) {
    // Along a curve through the cells, small steps and big jumps alike.
    dl::Vec3 p{3, 0, 3};
    for (int k = 0; k < 400; ++k) {
        const float a = k * 0.05f;
        p = p + dl::Vec3{std::cos(a) * 7.5f, 0, std::sin(a * 0.7f) * 9.0f + 2};
        // Steps 0, 97, 194, 291 and 388 jump 6.5 cells, which puts the whole old square out of
        // reach. Step 0 already lands at x 3 + 7.5 + 130 = 140.5, cell 7, so the ground is built
        // from the start.
        if (k % 97 == 0) p.x += 130;  // a jump of several cells
        grid.UpdateEndlessGround(p);
        if (grid.ActiveGroundTiles.empty()) continue;
        ASSERT_EQ(grid.CurrentCoordinates, grid.CoordinatesOf(p));
        ExpectExactSquare("step " + std::to_string(k));
        // Active and pooled tiles together may not exceed one square; a growing sum would mean
        // that tiles are made while others lie idle.
        ASSERT_LE(static_cast<int>(grid.ActiveGroundTiles.size() + grid.TilePool.size()), 25);
    }
    EXPECT_EQ(grid.InstantiatedCount(), 25);
}

TEST_F(GroundGridTest, ATileDestroyedFromOutsideIsReplacedAtTheNextRebuild) {
    DriveTo({0, 0});
    // From the next centre (0, 1) this cell is at offset (2, -1): too far to keep its tile, yet
    // inside the new square. The rebuild therefore meets the dead tile while letting go and must
    // fill the same cell again.
    dl::SceneObject* lost = grid.TileAt({2, 0});
    world.Destroy(lost);
    world.FlushDestroys();
    DriveTo({0, 1});
    ExpectExactSquare("after the loss");
}
