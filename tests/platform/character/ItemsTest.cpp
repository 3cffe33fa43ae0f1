// Item sets and the equip ability; the gun that shoots from the look source; the fists.
#include "CharacterFixture.h"

#include "platform/character/ItemSets.h"
#include "platform/character/MeleeAbility.h"
#include "platform/character/ShootableWeapon.h"
#include "platform/log/Debug.h"

using namespace cr;
using namespace cr::test;

namespace {
// The fixture gives the player an item set manager, an equip ability and three child items, with a
// gun on the pistol. Tests equip a set by its index, wait out the equip time, then hold the "fire"
// button or call the weapon directly and read the result from a target's Health. That wait
// matters: the hands are empty while a change is under way, so an item cannot be used straight
// after the request.
struct ItemsTest : StreetFixture {
    ItemSetManager* sets = nullptr;
    EquipAbility* equip = nullptr;
    std::vector<Entity*> items;
    ShootableWeapon* gun = nullptr;

    void SetUp() override {
        StreetFixture::SetUp();
        sets = player->AddComponent<ItemSetManager>();
        equip = player->AddComponent<EquipAbility>();
        // Sets: 0 unarmed, 1 knife, 2 pistol, 3 rifle, 4 pistol + knife.
        for (const char* name : {"Knife", "Pistol", "Rifle"}) {
            Entity* e = world.CreateEntity(name, &player->node());
            e->node().SetLocalPosition({0.3f, 1.2f, 0.3f});
            items.push_back(e);
        }
        // A set's position in this list is the number passed to StartEquipUnequip, so reordering
        // the entries changes what the tests equip.
        sets->itemSets = {{"Unarmed", {}},
                          {"Knife", {items[0]}},
                          {"Pistol", {items[1]}},
                          {"Rifle", {items[2]}},
                          {"Dual", {items[1], items[0]}}};
        gun = items[1]->AddComponent<ShootableWeapon>();
        Entity* flash = world.CreateEntity("MuzzleFlash", &items[1]->node());
        gun->muzzleFlash = flash;
        Frames(1);
    }
    // The flags follow the order of items (knife, pistol, rifle), not the order inside a set:
    // "Dual" lists the pistol first, yet reads {true, true, false}.
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (Entity* e : items) out.push_back(e->activeSelf());
        return out;
    }
};
}  // namespace

TEST_F(ItemsTest, EquipSetShowsExactlyItsItemsAfterTheEquipTime) {
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    struct Case {
        int set;
        std::vector<bool> shown;
    };
    // The cases run on one player without a reset, so each also tests the change from the set
    // before it. The last one has to hide both items of set 4.
    for (const Case& c : {Case{2, {false, true, false}}, Case{3, {false, false, true}},
                          Case{4, {true, true, false}}, Case{0, {false, false, false}}}) {
        SCOPED_TRACE(c.set);
        ASSERT_TRUE(equip->StartEquipUnequip(c.set));
        EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));  // hands empty meanwhile
        Seconds(equip->equipTime + 0.05f);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(sets->activeSet(), c.set);
    }
}

TEST_F(ItemsTest, EquipRefusesUnknownSetsAndSeatedOrDeadCharacters) {
    LogCapture log;
    // Five sets make 0 to 4 valid, so 5 is the first index past the end.
    EXPECT_FALSE(equip->StartEquipUnequip(5));
    EXPECT_FALSE(equip->StartEquipUnequip(-2));
    EXPECT_TRUE(log.Contains("character: cannot equip item set 5 on Tommy(Clone)"));
    loco->SetSeated(true);
    EXPECT_FALSE(equip->StartEquipUnequip(2));
    loco->SetSeated(false);
    health->Kill({}, {}, nullptr);
    EXPECT_FALSE(equip->StartEquipUnequip(2));
    // -1 means that no set was ever equipped: none of the refused calls left a trace.
    EXPECT_EQ(sets->activeSet(), -1);
}

TEST_F(ItemsTest, GunHitsTheHealthInFrontWhileFireIsHeld) {
    Entity* target = world.CreateEntity("Gangster");
    target->node().SetPosition({0, 0, 10});
    auto* capsule = target->AddComponent<CapsuleCollider>();
    capsule->SetCenter({0, 1, 0});
    // The arm has no Health of its own and sits 0.4 nearer to the player than the body's centre,
    // so a shot that strikes it must find the Health on its parent.
    Entity* limb = world.CreateEntity("Arm", &target->node());  // hit boxes below the health
    limb->AddComponent<BoxCollider>()->SetCenter({0, 1.4f, -0.4f});
    auto* targetHealth = target->AddComponent<Health>();

    equip->StartEquipUnequip(2);
    Seconds(0.3f);
    Physics::SyncTransforms();
    // Ten shots a second at 10 each use up 100 health in the one second FIRE is held. The
    // tolerance of 20 below allows for two shots.
    gun->damage = 10;
    gun->fireRate = 10;
    Input::SetButton(InputSource::Console, "fire", true);
    Frames(1);
    EXPECT_TRUE(gun->muzzleFlash->activeSelf());
    Seconds(1);
    Input::SetButton(InputSource::Console, "fire", false);
    Frames(6);
    EXPECT_FALSE(gun->muzzleFlash->activeSelf());
    // About ten shots in a second, each taking 10.
    EXPECT_NEAR(targetHealth->value(), 0, 20.f);
    EXPECT_LT(targetHealth->value(), 100);
    EXPECT_EQ(targetHealth->lastAttacker(), player);

    // A gun that is not equipped does not shoot.
    targetHealth->Reset();
    // Set 3 holds only the rifle, so the pistol that carries the gun component is hidden while
    // FIRE is held.
    equip->StartEquipUnequip(3);
    Seconds(0.3f);
    Input::SetButton(InputSource::Console, "fire", true);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(targetHealth->value(), 100);
}

TEST_F(ItemsTest, MagazineEmptiesThenReloads) {
    equip->StartEquipUnequip(2);
    Seconds(0.3f);
    gun->fireRate = 100;  // faster than the frames: one shot per call
    gun->reloadTime = 0.5f;
    // The five calls beyond the magazine must not take the count below zero. They last only five
    // frames, so the reload of 0.5 s is still running when it is checked.
    for (int i = 0; i < gun->magazineSize + 5; ++i) {
        gun->Fire();
        Frames(1);
    }
    EXPECT_EQ(gun->bulletsLeft(), 0);
    EXPECT_TRUE(gun->isReloading());
    Seconds(0.6f);
    EXPECT_FALSE(gun->isReloading());
    EXPECT_EQ(gun->bulletsLeft(), gun->magazineSize);
}

TEST_F(ItemsTest, EmptyHandsPunchWhatIsInReachLeftAndRightInTurnAndAGunInHandStopsThem) {
    auto* fists = player->AddComponent<MeleeAbility>();
    std::vector<int> sides;
    CharacterEvents::Register(player, "OnPunch", &sides, std::function<void(int)>([&](int side) { sides.push_back(side); }));
    Entity* target = world.CreateEntity("Pedestrian");
    // 0.8 away is within reach of the fists; the same target is later moved to 3, which is not.
    target->node().SetPosition({0, 0, 0.8f});
    target->AddComponent<CapsuleCollider>()->SetCenter({0, 1, 0});
    auto* targetHealth = target->AddComponent<Health>();
    equip->StartEquipUnequip(0);
    Seconds(0.3f);
    Physics::SyncTransforms();

    Input::SetButton(InputSource::Console, "fire", true);
    // One second has room for three punches, as the fourth would be due at 1.2 s.
    Seconds(1);
    Input::SetButton(InputSource::Console, "fire", false);
    // A punch every 0.4 s while FIRE is held: the first at once, then at 0.4 and 0.8.
    EXPECT_EQ(sides, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(fists->hitsLanded(), 3);
    EXPECT_FLOAT_EQ(targetHealth->value(), 100 - 3 * fists->damage);
    EXPECT_EQ(targetHealth->lastAttacker(), player);

    // Out of reach, a punch still goes out and hits nothing.
    target->node().SetPosition({0, 0, 3});
    Physics::SyncTransforms();
    // Waits longer than the 0.4 s between punches, so the direct call below is not held back by
    // the last one.
    Seconds(0.5f);
    EXPECT_TRUE(fists->Punch());
    EXPECT_EQ(fists->hitsLanded(), 3);

    // With the pistol in hand FIRE shoots, and no punch is thrown.
    equip->StartEquipUnequip(2);
    // Long enough for both the equip time and the punch interval to pass, which leaves the pistol
    // as the reason for the refusal.
    Seconds(0.5f);
    EXPECT_FALSE(fists->Punch());
    // The listener holds a reference to the local list, so it has to be removed before the list
    // goes out of scope.
    CharacterEvents::Unregister(player, "OnPunch", &sides);
}
