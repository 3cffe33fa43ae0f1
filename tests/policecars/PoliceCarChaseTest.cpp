// A whole chase with the police controller: wanted, cars come, stop for the player on foot, he
// takes one of them and escapes in it; the taken car outlives the chase, the others do not.
#include "PoliceCarFixture.h"

#include <algorithm>

#include "police/MPoliceController.h"
#include "police/PoliceState.h"
#include "scenes/police/PoliceScene.h"

namespace cr::test {
namespace {

class PoliceCarChase : public PoliceCarWorld {
protected:
    PoliceSceneParts police;

    void SetUp() override {
        PoliceCarWorld::SetUp();
        if (HasFatalFailure()) return;
        police = BuildPoliceController(world, *gc, {{0, 0, -65}, {60, 0, 60}});
        ASSERT_EQ(police.controller->policeCars.at(0), templates.car) << "the controller makes our cars";
    }
    std::vector<Entity*> ListedCars() {
        std::vector<Entity*> out;
        for (auto& r : police.controller->activePoliceCars)
            if (Entity* e = r.get()) out.push_back(e);
        return out;
    }
    bool Listed(Entity* car) {
        auto cars = ListedCars();
        return std::find(cars.begin(), cars.end(), car) != cars.end();
    }
};

TEST_F(PoliceCarChase, ATakenPoliceCarSurvivesTheEndOfTheChase) {
    ASSERT_TRUE(CheatKills(6));  // two stars
    Run(10.05f);
    ASSERT_TRUE(PoliceState().active);

    // The first car comes 5 s into the chase and stops for the player on foot.
    Run(5.1f);
    ASSERT_EQ(ListedCars().size(), 1u);
    Entity* taken = ListedCars()[0];
    MPoliceMan* officer = Officer(taken);
    ASSERT_NE(officer, nullptr);
    Run(0.5f);
    EXPECT_EQ(MPoliceCar::ChasingCount(), 1);
    ASSERT_LT(RunUntil([&] { return !Police(taken).isActivated; }, 4), 4);
    Run(1.1f);
    EXPECT_EQ(MPoliceMan::OnFootCount(), 1);

    // He gets in while the officer shoots at him.
    Node* door = taken->node().Find("AbilityStartLocation");
    ASSERT_NE(door, nullptr);
    loco->SetPosition(door->position() + Vec3{-1, 0, 0});
    auto* ride = player->GetComponent<DriveAbility>();
    ASSERT_TRUE(ride->StartRide(taken));
    ASSERT_LT(RunUntil([&] { return ride->isSeated(); }, 8), 8);
    EXPECT_FALSE(Listed(taken)) << "the controller forgets the car the player took";
    EXPECT_LT(playerHealth->value(), playerHealth->maxHealth);
    // The second star's car.
    ASSERT_LT(RunUntil([&] { return ListedCars().size() == 1; }, 6), 6);
    EXPECT_EQ(PoliceState().cars, 2);
    Ref<Entity> other = ListedCars()[0];

    // Away in it, farther than the escape distance of two stars.
    taken->node().SetPosition(taken->node().position() + Vec3{0, 0, 260});
    ASSERT_LT(RunUntil([&] { return !PoliceState().active; }, 5.5f), 5.5f);
    Run(kDt);
    EXPECT_FALSE(other) << "the police car still chasing is taken away";
    ASSERT_TRUE(taken->activeInHierarchy()) << "the one he drives stays his";
    EXPECT_TRUE(ride->isSeated());
    EXPECT_FALSE(officer->entity().activeSelf()) << "the officer on foot goes back to the pool";
    EXPECT_EQ(officer->node().parent(), gc->policeDriverPool.get());
    EXPECT_EQ(MPoliceMan::OnFootCount(), 0);
    EXPECT_EQ(MPoliceCar::ChasingCount(), 0);
}

}  // namespace
}  // namespace cr::test
