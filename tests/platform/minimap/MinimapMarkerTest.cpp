/*
 * Checks which minimap marks are listed and where a world position lands on the map. Marks live as
 * components on entities, and the list is asked for again after each change, so hiding,
 * deactivating, removing and destroying can be told apart. The mapping is tested separately as a
 * plain calculation from a world point, the player's position and heading, and the map's range.
 */
#include <gtest/gtest.h>

#include "platform/minimap/MinimapMarker.h"
#include "platform/scene/World.h"

using namespace cr;

namespace {

class MinimapTest : public ::testing::Test {
protected:
    MinimapMarker* Mark(const std::string& name, Vec3 pos, int order = 0) {
        Entity* e = world.CreateEntity(name);
        e->node().SetPosition(pos);
        auto* m = e->AddComponent<MinimapMarker>();
        m->order = order;
        return m;
    }
    // Keeps the order in which the marks are listed, so comparisons check sorting as well as
    // membership.
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (auto& v : minimap::Visible(world)) out.push_back(v.marker->entity().name);
        return out;
    }
    World world;
};

TEST_F(MinimapTest, ShownActiveMarksAreListedAndTheRestAreNot) {
    MinimapMarker* dealer = Mark("MCarStollenDealer", {10, 0, 5});
    MinimapMarker* car = Mark("StolenCar", {-4, 1, 2}, 1);
    MinimapMarker* target = Mark("Target", {0, 0, 30});
    dealer->color = Color::Yellow();
    dealer->icon = "dealer";
    world.Step(1.f / 60);
    // The car was created before the target but has order 1, so it comes last; the two marks of
    // order 0 keep their order of creation.
    EXPECT_EQ(Names(), (std::vector<std::string>{"MCarStollenDealer", "Target", "StolenCar"}));
    auto views = minimap::Visible(world);
    EXPECT_EQ(views[0].position, (Vec3{10, 0, 5}));
    EXPECT_EQ(views[0].icon, "dealer");
    EXPECT_EQ(views[0].color, Color::Yellow());

    // All dealers off: the mark goes inactive and hidden; either one alone hides it.
    dealer->SetActive(false);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Target", "StolenCar"}));
    dealer->SetActive(true);
    dealer->Hide();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Target", "StolenCar"}));
    dealer->Show();
    target->entity().SetActive(false);
    EXPECT_EQ(Names(), (std::vector<std::string>{"MCarStollenDealer", "StolenCar"}));

    // Taking the stolen car removes its mark for good.
    Entity* carEntity = &car->entity();
    // The mark leaves the list at once, and after the next step the component is gone as well.
    // Switching the entity off and on afterwards must not bring it back. The entity pointer is
    // taken first because the mark cannot be asked for it later.
    car->Remove();
    EXPECT_EQ(Names(), (std::vector<std::string>{"MCarStollenDealer"}));
    world.Step(1.f / 60);
    EXPECT_EQ(carEntity->GetComponent<MinimapMarker>(), nullptr);
    carEntity->SetActive(false);
    carEntity->SetActive(true);
    EXPECT_EQ(Names(), (std::vector<std::string>{"MCarStollenDealer"}));

    // A destroyed entity's mark is gone with it.
    world.Destroy(&dealer->entity());
    world.Step(1.f / 60);
    EXPECT_TRUE(Names().empty());
}

// The offset from the player is turned by the heading and divided by the range: 50 units ahead
// with a range of 100 gives 0.5. The player's height of 7 has no effect. Clamping pulls a point at
// distance 3 back to 1 but still reports it as not inside, so the caller can tell a rim mark from
// a near one.
TEST_F(MinimapTest, MapPointsTurnWithThePlayerAndClampToTheRim) {
    struct Case {
        const char* what;
        Vec3 world;
        float yaw;
        bool clamp;
        Vec2 point;
        bool inside;
    };
    const Case cases[] = {
        {"ahead, facing north", {0, 0, 50}, 0, false, {0, 0.5f}, true},
        {"to the right", {50, 0, 0}, 0, false, {0.5f, 0}, true},
        {"east while facing east is ahead", {50, 0, 0}, 90, false, {0, 0.5f}, true},
        {"north while facing east is to the left", {0, 0, 50}, 90, false, {-0.5f, 0}, true},
        {"far away, kept on the rim", {0, 0, -300}, 0, true, {0, -1}, false},
        {"far away, not clamped", {0, 0, -300}, 0, false, {0, -3}, false},
    };
    for (const Case& c : cases) {
        auto p = minimap::ToMap(c.world, {0, 7, 0}, c.yaw, 100, c.clamp);
        EXPECT_NEAR(p.point.x, c.point.x, 1e-4) << c.what;
        EXPECT_NEAR(p.point.y, c.point.y, 1e-4) << c.what;
        EXPECT_EQ(p.inside, c.inside) << c.what;
    }
    // A range of zero has no usable scale, so the point counts as outside even with clamping on.
    EXPECT_FALSE(minimap::ToMap({1, 0, 1}, {}, 0, 0, true).inside);
}

}  // namespace
