/*
 * Turns a granted rewarded video into a vehicle dropped near the player or into extra power uses.
 * A button press stores its number in rewardno and asks for the video; the reward event carries no
 * number, so OnRewardDone reads the stored one to choose what to give. Vehicles are existing scene
 * entities that are moved and switched on, not new copies.
 */
#include "combat/MyCheatsSystem.h"

#include "combat/RewardedPowerHandler.h"
#include "core/MGameController.h"
#include "platform/log/Debug.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "services/AdManager.h"

namespace cr {

// Static, so the last number pressed is shared by all instances and outlives the dialog being
// switched off.
int MyCheatsSystem::rewardno = 0;

namespace {
constexpr float kGroundSearch = 10.f;  // how far below the drop point the jetpack looks for ground

void LetFall(Entity& e) {
    if (auto* body = e.GetComponent<Rigidbody>()) body->SetKinematic(false);
}
}  // namespace

void MyCheatsSystem::OnEnable() { AdManager::RewardedAdDoneEvent.Add(this, &MyCheatsSystem::OnRewardDone); }

void MyCheatsSystem::OnDisable() { AdManager::RewardedAdDoneEvent.Remove(this, &MyCheatsSystem::OnRewardDone); }

void MyCheatsSystem::watchad(int num) {
    rewardno = num;
    if (AdManager::Instance) AdManager::Instance->ShowRewardedAd();
}

// The chosen entry stays in the list, so a later reward can draw the same vehicle again and move
// it to the new point.
void MyCheatsSystem::Drop(std::vector<Ref<Entity>>& list, const Vec3& at, bool keepRotation,
                          const char* what) {
    if (list.empty()) {
        Debug::LogWarning(std::string("cheats: there is no ") + what + " to drop");
        return;
    }
    // The upper bound is exclusive: a list of 4 gives an index from 0 to 3.
    rand = Random::Range(0, static_cast<int>(list.size()));
    Entity* v = list[rand].get();
    if (!v) {
        Debug::LogWarning(std::string("cheats: the ") + what + " to drop is gone");
        return;
    }
    if (keepRotation) v->node().SetPosition(at);
    else v->node().SetPositionAndRotation(at, Quat{});
    v->SetActive(true);
    LetFall(*v);
    // Once off its parent, the vehicle is no longer hidden or moved along with it.
    v->node().SetParent(nullptr, true);
}

void MyCheatsSystem::OnRewardDone() {
    // The offsets follow the world axes, not the way the player faces: with 3 and 5 drawn, a
    // player at (10, 0, 20) gets the drop at (13, 2, 25).
    xRand = static_cast<float>(Random::Range(2, 7));
    zRand = static_cast<float>(Random::Range(2, 7));
    MGameController* gc = MGameController::Instance;
    Node* player = gc ? gc->player.get() : nullptr;
    // Reward 4 places nothing in the world, so it is given even without a player.
    if (!player && rewardno != 4) {
        Debug::LogWarning("cheats: no player to drop a vehicle beside");
    } else {
        Vec3 at = player ? player->position() + Vec3{xRand, 2, zRand} : Vec3{};
        switch (rewardno) {
            case 0: Drop(cars, at, false, "car"); break;
            case 1: Drop(bikes, at, false, "bike"); break;
            case 2:
                if (Entity* j = jetPack.get()) {
                    // Light and on a narrow stand, it tipped over landing from 2 units up and
                    // could not be ridden: it is set down on the ground under the drop point.
                    RaycastHit ground;
                    // The ray starts 2 units above the player's position, so 10 units reach ground
                    // up to 8 below it. Triggers are ignored so that an invisible volume is not
                    // taken for ground; on a miss the jetpack falls from the drop point.
                    if (Physics::Raycast(at, Vec3{0, -1, 0}, ground, kGroundSearch, Physics::kAllLayers,
                                         QueryTriggerInteraction::Ignore))
                        j->node().SetPosition(ground.point);
                    else
                        j->node().SetPosition(at);
                    // It waits hidden until the first reward brings it; already out, it is
                    // only moved.
                    if (!j->activeSelf()) j->SetActive(true);
                    LetFall(*j);
                } else {
                    Debug::LogWarning("cheats: there is no jetpack to drop");
                }
                break;
            case 3: Drop(heli, at, true, "helicopter"); break;
            case 4:
                if (RewardedPowerHandler::inst) RewardedPowerHandler::inst->rewardoncheats();
                break;
            case 5: Drop(tanks, at, false, "tank"); break;
            default: break;
        }
    }
    CloseCheatDialog();
}

void MyCheatsSystem::CloseCheatDialog() {
    if (Entity* d = cheatdialouge.get()) d->SetActive(false);
}

}  // namespace cr
