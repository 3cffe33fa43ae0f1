// Civilians report their own death to the police, once, and only when the player killed them.
#include <gtest/gtest.h>

#include "platform/character/Health.h"
#include "police/CivilianKillReporter.h"
#include "PoliceFixture.h"

namespace cr::test {
namespace {

class CivilianKills : public PoliceWorld {
protected:
    // Returns the Health because the tests act through it; they get back to the civilian with
    // entity().
    Health* Civilian(const std::string& name) {
        Entity* e = world.CreateEntity(name);
        e->tag = "Pedestrain";
        e->node().SetPosition({5, 0, 5});
        e->AddComponent<CivilianKillReporter>();
        return e->AddComponent<Health>();
    }
    Entity* Vehicle(const std::string& tag, int layer) {
        Entity* car = world.CreateEntity("Car");
        car->tag = tag;
        car->SetLayer(layer);
        return car;
    }
};

TEST_F(CivilianKills, OnlyThePlayerOrHisVehicleMakesAKillCount) {
    // The gun hangs under the player's node, so a kill by it has to be credited through its
    // parent.
    Entity* gun = world.CreateEntity("Pistol", &player->node());
    Entity* rocket = world.CreateEntity("Rocket", &Vehicle("Untagged", 11)->node());
    struct Case {
        const char* what;
        Entity* attacker;
        int counted;
    };
    // Either mark is enough: a car tagged Player counts even on layer 0, and the rocket counts
    // under an Untagged vehicle on layer 11. Untagged on layer 16 and TrafficCar on layer 10 have
    // neither.
    const Case cases[] = {
        {"the player", player, 1},
        {"the player's gun", gun, 1},
        {"the car he drives", Vehicle("Player", 11), 1},
        {"a car tagged as his", Vehicle("Player", 0), 1},
        {"a launcher on his vehicle", rocket, 1},
        {"a car he left", Vehicle("TrafficCar", 10), 0},
        {"a chasing police car", Vehicle("Untagged", 16), 0},
        {"another civilian", &Civilian("Other")->entity(), 0},
        {"nobody", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count runs on through the cases, so each one is judged by its difference.
        int before = gc->normalPeopleKilled;
        Health* victim = Civilian("Victim");
        victim->Kill(victim->node().position(), {}, c.attacker);
        EXPECT_EQ(gc->normalPeopleKilled - before, c.counted);
    }
}

TEST_F(CivilianKills, OneReportPerLife) {
    Health* victim = Civilian("Driver");
    // One hit of 60 must leave him alive and two must kill, which needs a starting health above 60
    // and at most 120.
    victim->Damage(60, {}, {}, player);
    EXPECT_EQ(gc->normalPeopleKilled, 0);
    victim->Damage(60, {}, {}, player);
    victim->Kill({}, {}, player);
    // He is already dead and counted, so neither the extra Kill nor this message sent by hand may
    // raise the count above 1.
    victim->entity().SendMessageUpwards("ImmediateDeath");
    EXPECT_EQ(gc->normalPeopleKilled, 1);

    // Revived where it lies, or taken back to its pool and sent out again: a new civilian.
    victim->Reset();
    victim->Kill({}, {}, player);
    EXPECT_EQ(gc->normalPeopleKilled, 2);
    victim->entity().SetActive(false);
    // The reset comes while the entity is inactive, and the next death must still be reported
    // after it is switched on again.
    victim->Reset();
    victim->entity().SetActive(true);
    victim->Kill({}, {}, player);
    EXPECT_EQ(gc->normalPeopleKilled, 3);
}

TEST_F(CivilianKills, AnInactiveCivilianHearsNothing) {
    Health* victim = Civilian("Parked");
    // Switched off before the kill, so nothing is counted even though the player is named as the
    // attacker.
    victim->entity().SetActive(false);
    victim->Kill({}, {}, player);
    EXPECT_EQ(gc->normalPeopleKilled, 0);
}

// Three civilians run down within ten seconds bring the police.
TEST_F(CivilianKills, ThreeKillsByThePlayerBringThePolice) {
    Entity* car = Vehicle("Player", 11);
    for (int i = 0; i < 3; ++i) {
        Health* victim = Civilian("Walker" + std::to_string(i));
        victim->Kill({}, {}, car);
        Run(2);
    }
    // The kills fall at 0, 2 and 4 s and the loop ends at 6 s; 4.1 s more reaches 10.1 s, just
    // past the ten-second check that the first kill started.
    Run(4.1);
    EXPECT_TRUE(PoliceState().active);
    EXPECT_EQ(PoliceState().stars, 1);
}

}  // namespace
}  // namespace cr::test
