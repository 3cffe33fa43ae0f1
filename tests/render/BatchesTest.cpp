// The merged static city and the atlas, over the shipped city as the game builds it: no GL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>

#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/World.h"
#include "render/SceneCollector.h"
#include "render/StaticBatches.h"
#include "render/TextureAtlas.h"
#include "scenes/city/City.h"

namespace cr::render {
namespace {

using Corner = std::tuple<int, int, int, int>;  // centimetres and the tile

/// Every corner of every merged triangle in full detail, by layer: what the near view draws.
std::vector<Corner> Drawn(const StaticBatches& b) {
    std::vector<Corner> out;
    for (const BatchCell& c : b.cells())
        for (uint32_t i = 0; i < c.farStart; ++i) {
            // Indices from farStart onward are not visited, so corners used only by the far
            // triangles stay out of the comparison.
            const BatchVertex& v = c.vertices[c.indices[i]];
            // Rounding to centimetres keeps tiny float differences from counting as changes. Layer
            // and tile share one number: tile 3 on layer 9 gives 9003, and tiles stay below 1000,
            // so two pairs cannot collide.
            out.push_back({int(std::lround(v.position.x * 100)), int(std::lround(v.position.y * 100)),
                           int(std::lround(v.position.z * 100)), int(c.layer) * 1000 + v.tile});
        }
    // Two builds may store the same triangles in a different order, so the corners are sorted
    // before comparing. Duplicates are kept, which means a shape drawn twice still shows up as a
    // difference.
    std::sort(out.begin(), out.end());
    return out;
}

// Looks at every stored vertex, whichever triangles use it, so a false answer covers the far
// detail as well as the near.
bool DrawsNear(const StaticBatches& b, const Vec3& p, float within) {
    for (const BatchCell& c : b.cells())
        for (const BatchVertex& v : c.vertices)
            if (Distance(v.position, p) < within) return true;
    return false;
}

// Builds the city anew for each test and keeps one collector across that test's frames. Its
// batches are therefore updated step by step, which is what the tests compare with a build from
// nothing.
class CityBatches : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the variable the map is looked up relative to the working directory.
        const char* src = std::getenv("CITYRUSH_SOURCE_DIR");
        CityOptions options;
        options.buildNavMesh = false;
        city = BuildCity(world, std::string(src ? src : ".") + "/data/city.map", options);
        ASSERT_NE(city, nullptr);
        Entity* cam = world.CreateEntity("Camera");
        cam->node().SetPositionAndRotation({0, 60, -300}, Quat::Euler(20, 0, 0));
        camera = cam->AddComponent<Camera>();
        camera->farClipPlane = 2000;
        world.Step(1.f / 60);
    }
    // Steps the world before collecting, so changes made by the test are taken in first. The view
    // is rebuilt from the camera each time, so edits to its culling mask count from the next call.
    void Collect() {
        world.Step(1.f / 60);
        ViewInfo v{camera->ProjectionMatrix(16.f / 9) * camera->ViewMatrix(), camera->node().position(),
                   camera->farClipPlane, camera->cullingMask};
        collector.Collect(v, &world);
    }
    /// A collection that starts from nothing, of the world as it is now.
    std::vector<Corner> Fresh() {
        // A new object has no cells to reuse. The world is not stepped here, so the result
        // describes the same moment as the last Collect.
        StaticBatches fresh;
        fresh.Sync(world.layerVersion());
        return Drawn(fresh);
    }
    World world;
    City* city = nullptr;
    Camera* camera = nullptr;
    SceneCollector collector;
};

TEST_F(CityBatches, TheStaticCityIsMergedIntoAFewCellsAndOnlyMovingShapesAreWalked) {
    Collect();
    const StaticBatches& b = collector.batches();
    int statics = 0;
    // Each flag adds 0 or 1, which makes this a count of the static renderers.
    for (const MeshRenderer* mr : MeshRenderer::AllLive()) statics += mr->isStatic();
    EXPECT_GT(statics, 3000) << "buildings, sidewalks, roads, trees and lamps";
    EXPECT_EQ(b.shapes(), statics);
    // 1000 / 64 is just under 16, so the ground takes about 16 x 16 = 256 cells. The rest is
    // headroom, for instance for cells on separate layers.
    EXPECT_LE(b.cells().size(), 300u) << "a 1 km city in 64 m cells";
    EXPECT_EQ(collector.stats().considered, int(MeshRenderer::AllLive().size()) - statics);
    EXPECT_GT(collector.stats().cells, 0);
    EXPECT_GT(collector.stats().cellsCulled, 0) << "the cells behind the camera";
    // VisibleCells holds indices into cells(), so the comparison has to look up each cell to get
    // its distance from the camera.
    EXPECT_TRUE(std::is_sorted(collector.VisibleCells().begin(), collector.VisibleCells().end(),
                               [&](uint32_t a, uint32_t c) {
                                   return b.cells()[a].Distance(camera->node().position()) <
                                          b.cells()[c].Distance(camera->node().position());
                               }))
        << "near to far";

    // Frames where nothing static changed build nothing, however much moves.
    const uint64_t builds = b.builds();
    Entity* car = world.CreateEntity("Car");
    // It is never made static, so moving it must leave the build count alone.
    car->AddComponent<MeshRenderer>(MeshKind::Box, Vec3{2, 1.5f, 4}, Color::White());
    for (int i = 0; i < 5; ++i) {
        car->node().SetPosition({float(i), 0, 0});
        Collect();
    }
    EXPECT_EQ(b.builds(), builds);
}

// Whatever happens to a static shape, the merged city shows it where it is now: exactly what a
// collection built from nothing would show, and only the cells it touched are built again.
TEST_F(CityBatches, AMovedAddedHiddenOrDestroyedShapeIsDrawnWhereItIsAndNowhereElse) {
    // Makes the first full build, so that what follows tests updates to existing cells.
    Collect();
    const StaticBatches& b = collector.batches();
    Node* buildings = city->root->node().Find("Buildings");
    Node* trees = city->root->node().Find("Trees");
    ASSERT_TRUE(buildings && trees && buildings->childCount() > 10 && trees->childCount() > 10);
    Entity& building = buildings->GetChild(3)->entity();
    const Vec3 was = building.node().position();
    // A box is centred on its node, so half its size added to the position gives a top corner.
    const Vec3 roof = was + building.GetComponent<MeshRenderer>()->size * 0.5f;  // a corner
    // The changes pile up over the test, and each one is checked with all the earlier ones still
    // in place. Here b refers to the collector's own batches, so it shows the state after each
    // Collect.
    auto step = [&](const char* what) {
        Collect();
        EXPECT_EQ(Drawn(b), Fresh()) << what;
    };
    uint64_t builds = b.builds();
    // Only the height changes, so the building stays in its cell and one rebuild is enough.
    building.node().SetPosition(was + Vec3{0, 40, 0});
    step("a building raised 40 m");
    EXPECT_LE(b.builds() - builds, 1u) << "one cell built again";
    EXPECT_TRUE(DrawsNear(b, roof + Vec3{0, 40, 0}, 0.01f));
    EXPECT_FALSE(DrawsNear(b, roof, 0.01f)) << "nothing left where it stood";

    // 300 m is more than four cells of 64 m, so the shape has to leave one cell and enter another.
    // The offset is from the first position, which also undoes the raise.
    building.node().SetPosition(was + Vec3{300, 0, 0});
    step("moved into another cell");

    Entity& tree = trees->GetChild(5)->entity();
    // Copied before the tree is destroyed, because its node cannot be read afterwards.
    const Vec3 crown = tree.node().position();
    world.Destroy(&tree);
    step("a tree cut down");
    EXPECT_FALSE(DrawsNear(b, crown + Vec3{0, 1.4f, 0}, 0.3f)) << "nothing left of its crown";

    Entity* kiosk = world.CreateEntity("Kiosk", &city->root->node());
    kiosk->node().SetPosition({12.3f, 0, 45.6f});
    auto* look = kiosk->AddComponent<MeshRenderer>(MeshKind::Box, Vec3{3, 3, 3}, Color{0.8f, 0.2f, 0.2f, 1});
    look->pattern = MeshPattern::Facade;
    look->SetStatic(true);
    step("a kiosk built");
    // The 3 m cube reaches 1.5 m from its node at (12.3, 0, 45.6), which puts this corner at
    // (13.8, 1.5, 47.1).
    EXPECT_TRUE(DrawsNear(b, {13.8f, 1.5f, 47.1f}, 0.01f)) << "its roof corner";

    look->visible = false;
    // visible and color are plain fields, and writing them notifies nobody, so MarkChanged has to
    // follow each edit.
    look->MarkChanged();
    step("the kiosk hidden");
    EXPECT_FALSE(DrawsNear(b, {13.8f, 1.5f, 47.1f}, 0.01f));
    look->visible = true;
    look->color.a = 0.5f;
    look->MarkChanged();
    step("the kiosk see-through: drawn with the moving shapes, blended");
    EXPECT_FALSE(DrawsNear(b, {13.8f, 1.5f, 47.1f}, 0.01f));
    EXPECT_EQ(collector.Transparent(MeshKind::Box).size(), 1u);

    city->root->node().Find("Lamps")->entity().SetActive(false);
    step("the lamps switched off");
    kiosk->SetLayer(9);
    look->color.a = 1;
    look->MarkChanged();
    // Clears bit 9 and leaves the other layers on. Drawn ignores the mask and still compares every
    // cell; the mask shows only in VisibleCells, checked last.
    camera->cullingMask = ~(1u << 9);
    step("the kiosk on a layer of its own");
    for (uint32_t i : collector.VisibleCells()) EXPECT_NE(b.cells()[i].layer, 9u) << "a layer the camera leaves out";
}

TEST(Atlas, EveryTileRepeatsWithoutASeamAndUvsLandOnTheirTile) {
    AtlasImage atlas = BuildAtlas();
    ASSERT_EQ(atlas.size, AtlasLayout::kSize);
    // Rows lie one after another with four bytes per texel, so the pointer leads to red, green,
    // blue and alpha in turn.
    auto texel = [&](int x, int y) { return &atlas.rgba[(size_t(y) * size_t(atlas.size) + size_t(x)) * 4]; };
    std::vector<double> means;
    for (int t = 0; t < kAtlasTileCount; ++t) {
        const AtlasTile tile = AtlasTile(t);
        // The tile's top corner in texels: the remainder picks the column and the quotient the
        // row.
        const int ox = (t % AtlasLayout::kPerRow) * AtlasLayout::kTile, oy = (t / AtlasLayout::kPerRow) * AtlasLayout::kTile;
        double sum = 0, sq = 0;
        // Values outside 0 to 1 test the wrapping: 1.25 and -0.75 both stand for 0.25.
        for (float u : {0.f, 0.25f, 0.999f, 1.25f, -0.75f})
            for (float v : {0.f, 0.5f, 0.999f, 3.5f}) {
                int x = 0, y = 0;
                AtlasTexel(tile, u, v, &x, &y);
                EXPECT_GE(x, ox + AtlasLayout::kGutter);
                EXPECT_LT(x, ox + AtlasLayout::kTile - AtlasLayout::kGutter);
                EXPECT_GE(y, oy + AtlasLayout::kGutter);
                EXPECT_LT(y, oy + AtlasLayout::kTile - AtlasLayout::kGutter);
                // Alpha carries the tile number times 32, so a texel of tile 3 reads 96.
                EXPECT_EQ(texel(x, y)[3], t * 32) << "the texel belongs to tile " << t;
            }
        int a = 0, b = 0, c = 0, d = 0;
        AtlasTexel(tile, 0.25f, 0.5f, &a, &b);
        // One whole repeat away in each direction, up in u and down in v, so it must give the same
        // texel as the call above.
        AtlasTexel(tile, 1.25f, -0.5f, &c, &d);
        EXPECT_EQ(a, c);
        EXPECT_EQ(b, d);
        // The border holds the far side of the tile: filtering across the edge sees the repeat.
        for (int i = 0; i < AtlasLayout::kTile; i += 7) {
            // Column ox + 2 lies in the left border and must equal the column one inner width to
            // its right. The ranges span three bytes, so colour is compared and alpha is not.
            EXPECT_EQ(std::vector<uint8_t>(texel(ox + 2, oy + i), texel(ox + 2, oy + i) + 3),
                      std::vector<uint8_t>(texel(ox + 2 + AtlasLayout::kInner, oy + i),
                                           texel(ox + 2 + AtlasLayout::kInner, oy + i) + 3));
        }
        // Leaves out the border, whose repeated texels would otherwise count twice in the mean.
        for (int y = oy + AtlasLayout::kGutter; y < oy + AtlasLayout::kTile - AtlasLayout::kGutter; ++y)
            for (int x = ox + AtlasLayout::kGutter; x < ox + AtlasLayout::kTile - AtlasLayout::kGutter; ++x) {
                double l = texel(x, y)[1];
                sum += l;
                sq += l * l;
            }
        const double n = double(AtlasLayout::kInner) * AtlasLayout::kInner, mean = sum / n;
        EXPECT_GT(mean, 90) << "about the shape's own colour on average (128)";
        EXPECT_LT(mean, 170);
        // The mean square less the squared mean is the variance, which is 0 for a flat tile.
        EXPECT_GT(sq / n - mean * mean, 1.0) << "tile " << t << " has detail";
        means.push_back(mean);
    }
}

// The city's surfaces take their tiles: asphalt on the roads, lawn in the parks, plaster and
// gravel on the buildings, running in metres of the world along the ground.
TEST_F(CityBatches, TheCitysSurfacesTakeTheirAtlasTilesInMetres) {
    Collect();
    std::map<int, int> tiles;
    int groundChecked = 0;
    for (const BatchCell& c : collector.batches().cells())
        for (const BatchVertex& v : c.vertices) {
            ++tiles[v.tile];
            if (v.tile == uint8_t(AtlasTile::Asphalt) || v.tile == uint8_t(AtlasTile::Grass)) {
                const float m = AtlasTileMetres(AtlasTile(v.tile));
                if (std::fabs(v.position.y) < 0.01f) {
                    // The product undoes the scaling: if a tile covered 4 m, a vertex at x = 10
                    // would have u = 2.5. The u value is not wrapped, so it keeps growing across
                    // the city.
                    EXPECT_NEAR(v.u * m, v.position.x, 1e-2f);
                    EXPECT_NEAR(v.v * m, v.position.z, 1e-2f);
                    ++groundChecked;
                }
            }
        }
    // Guards against the loop passing because no ground vertex was met.
    EXPECT_GT(groundChecked, 1000);
    for (AtlasTile t : {AtlasTile::Asphalt, AtlasTile::Slabs, AtlasTile::Grass, AtlasTile::Paving, AtlasTile::Gravel,
                        AtlasTile::Plaster, AtlasTile::Bark, AtlasTile::Leaves})
        EXPECT_GT(tiles[int(t)], 0) << "tile " << int(t) << " is used";
    EXPECT_GT(tiles[255], 0) << "kerbs and lamps are painted plain";
}

}  // namespace
}  // namespace cr::render
