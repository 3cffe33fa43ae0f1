/*
 * Runs the open-world scene and holds the state that other code reaches through `Instance`. Awake
 * creates the player, and OnEnable then needs him to register the death handler. Each frame Update
 * keeps the traffic spawner near the player, checks the ad time and eases the foot camera's view
 * for the super powers. The mode flags decide which camera the dialogs and indicators work with,
 * while the mission methods drive the timer, the counters and the dialogs.
 */
#include "core/MGameController.h"

#include <cmath>

#include "core/EquipWeapon.h"
#include "core/MGameManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/CharacterEvents.h"
#include "platform/character/Health.h"
#include "platform/character/ThirdPersonCamera.h"
#include "platform/graphics/Camera.h"
#include "platform/log/Debug.h"
#include "platform/random/Random.h"
#include "platform/scene/World.h"
#include "platform/storage/StoredSettings.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "services/AdManager.h"
#include "services/AnalyticsInit.h"
#include "missions/MTimer.h"
#include "missions/ScreenIndicator.h"
#include "traffic/MTSTrafficSpawner.h"
#include "platform/flight/FlightCamera.h"
#include "platform/vehicle/BikeCamera.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarCamera.h"

namespace cr {

MGameController* MGameController::Instance = nullptr;
Event MGameController::onPoliceActivate;
Event MGameController::onPoliceDActivate;
Event MGameController::onCameraChanged;

namespace {
void SendAnalytics(const std::string& name) {
    if (AnalyticsInit::Instance) AnalyticsInit::Instance->LogEvent(name);
}
// A reference that is unset or whose entity is gone is skipped, so callers need no check of their
// own.
void SetActive(const Ref<Entity>& e, bool active) {
    if (Entity* x = e.get()) x->SetActive(active);
}
}  // namespace

// ------------------------------------------------------------------ start of the open world

void MGameController::Awake() {
    // The upper bound is left out, so this gives 0 to 3. Respawn uses the same `pos` and brings
    // the player back to where he began.
    pos = Random::Range(0, 4);
    Instance = this;
    Playerotp = 0;

    const std::string& name = MGameManager::Instance().playerName;
    // These defaults stay in force when the start point is missing; the player is created all the
    // same.
    Vec3 at{};
    Quat rot{};
    if (pos < static_cast<int>(playerSpawnPoint.size()) && playerSpawnPoint[pos]) {
        at = playerSpawnPoint[pos]->position();
        rot = playerSpawnPoint[pos]->rotation();
    } else {
        Debug::LogError("MGameController: start point " + std::to_string(pos) + " is missing");
    }
    Entity* p = Instantiate(TemplateStore::Load(name), at, rot);
    if (!p) return;  // no such character: the scene runs without a player
    player = p;
    Debug::Log("Player name==" + p->name);
    // The instance's name is compared, suffix included: a plain "Tommy" would give 1. The number
    // picks the avatar and, as zero or not, the set of hands and launch points.
    abilityPlayerNo = p->name == "Tommy(Clone)" ? 0 : 1;
    if (Entity* d = Instantiate(TemplateStore::Load(name + "CarDriver"), at, rot)) CarDrive = d;
}

void MGameController::OnEnable() {
    // The ad time counts from here and starts over in ShowAd.
    zeroTime = static_cast<float>(Time::time());
    if (Entity* p = player.entity())
        CharacterEvents::Register(p, "OnDeath", this, &MGameController::OnDeath);
    Analytics::LogEvent("GamePlay_open");
}

void MGameController::Start() {
    if (AdManager::Instance) AdManager::Instance->ShowBannerAd();
}

void MGameController::OnDisable() {
    // The held hand effect of the blast is hidden while the controller is off.
    if (Node* hand = abilityPlayerNo == 0 ? SuperPower1Hand.get() : SuperPower1Handp2.get())
        hand->entity().SetActive(false);
}

void MGameController::OnDestroy() {
    if (Entity* p = player.entity())
        CharacterEvents::Unregister(p, "OnDeath", this, &MGameController::OnDeath);
    // The controller goes with its scene; nobody may reach it afterwards.
    if (Instance == this) Instance = nullptr;
    // A power's zoom that was still running hands the view back: the switch outlives scenes.
    if (mycerma1 || mycerma2 || Playerotp != 0) ThirdPersonCamera::fieldOfViewSwitch = true;
}

// ------------------------------------------------------------------ every frame

void MGameController::Update() {
    float dt = Time::deltaTime();
    if (MTSTrafficSpawner* spawner = trafficSpawner.get()) {
        spawnerTempTime += dt;
        if (spawnerTempTime > maxSpawnerTime) {
            spawnerTempTime = 0;
            if (Node* p = player.get()) {
                Node& s = spawner->node();
                Vec3 at = p->position();
                // Only x and z follow the player; the spawner keeps its own height.
                s.SetPosition({at.x, s.position().y, at.z});
            }
            tTime = static_cast<float>(Time::time()) - zeroTime;
            // Tested only within the spawner's step, so the dialog can come up to about
            // `maxSpawnerTime` late, and without a spawner Update does not open it.
            if (tTime > adTime) ShowAd();
        }
    }

    Camera* main = Camera::Active();
    Camera* footCam = playerCamera ? playerCamera->GetComponent<Camera>() : nullptr;
    if (mycerma1 && footCam && main) {
        float f = main->fieldOfView;
        // Each frame closes the fraction `speed * dt` of the gap, capped at 1 so that a long frame
        // lands on the target and not past it. From a view of 60 with target 80 and fraction 0.1,
        // the next value is 62. The start value is read from the active camera, the result written
        // to the foot camera.
        footCam->fieldOfView = f + (targetFOV - f) * mathf::Clamp(speed * dt, 0, 1);
        tempfov = footCam->fieldOfView;
        // Steps that shrink with the gap may never land exactly, so half a degree short counts as
        // arrived. The test expects a rising view; one that is already above the target ends at
        // once.
        if (tempfov >= targetFOV - 0.5f) {
            Debug::Log("exit time one");
            mycerma1 = false;
        }
    }
    if (mycerma2 && footCam && main) {
        float f = main->fieldOfView;
        footCam->fieldOfView = f + (targetFOV2 - f) * mathf::Clamp(speed * dt, 0, 1);
        tempfov = footCam->fieldOfView;
        // The reverse case: the view comes down to `targetFOV2` and is done within 0.1 degrees
        // above it.
        if (static_cast<double>(targetFOV2) + 0.1 >= static_cast<double>(tempfov)) {
            Debug::Log("man flase ho gia hn ");
            mycerma2 = false;
            // The power handed the field of view to this easing; once it is back, the camera
            // takes it again (otherwise zoom and the sniper scope stay dead for the session).
            ThirdPersonCamera::fieldOfViewSwitch = true;
        }
    }
}

// ------------------------------------------------------------------ player mode and cameras

void MGameController::CurrentActiveCamera() { onCameraChanged.Raise(); }

// The flags are tested in a fixed order, so car wins over bike and bike over flying; with none set
// the player is on foot. A mode whose camera is missing gives null and does not fall back to the
// foot camera. ModeProjectionCamera uses the same order, and the two must stay in step.
Entity* MGameController::ModeCameraEntity() const {
    if (isPlayerInCar) return carCamera ? &carCamera->entity() : nullptr;
    if (isPlayerOnBike) return bikeCamera ? &bikeCamera->entity() : nullptr;
    if (isPlayerFlying) return droneCamera ? &droneCamera->entity() : nullptr;
    return playerCamera.get();
}

Camera* MGameController::ModeProjectionCamera() const {
    if (isPlayerInCar) return Camera_Car.get();
    if (isPlayerOnBike) return Camera_Bike.get();
    if (isPlayerFlying) return drone_Camera.get();
    return Camera_Player.get();
}

void MGameController::DisableOrEnablePlayer(bool enable) {
    SetActive(playerControls, enable);
    SetActive(dialogPanel, !enable);
    // The camera is looked up at each call: if the mode changes between disabling and enabling,
    // the new mode's camera is switched on and the old one stays off.
    if (Entity* cam = ModeCameraEntity()) cam->SetActive(enable);
}

// ------------------------------------------------------------------ mission glue

void MGameController::InitScreenIndicator(Node* target) {
    if (!screenIndicator || !playerControls) return;
    Entity* e = Instantiate(screenIndicator, {}, {}, &playerControls->node());
    if (!e) return;
    // Camera and target are handed over before the SetActive call below. The camera is that of the
    // mode at this moment.
    if (auto* si = e->GetComponent<ScreenIndicator>()) si->SetValues(ModeProjectionCamera(), target);
    e->SetActive(true);
    indicatorHolder.emplace_back(e);
}

void MGameController::DestroyIndicators() {
    // An indicator that was destroyed elsewhere gives null here and is skipped.
    for (auto& i : indicatorHolder)
        if (Entity* e = i.get()) world().Destroy(e);
    indicatorHolder.clear();
}

void MGameController::SetTime(int min, int sec) {
    if (MTimer* t = timer.get()) {
        t->StartTime(min, sec);
        t->entity().SetActive(true);
    }
}

void MGameController::MissionComplete() {
    StoredSettings::SetInt("TotalMissionDone", StoredSettings::GetInt("TotalMissionDone") + 1);
    // Must be built before the name is cleared below: a mission called "Race" is counted under
    // "RaceMission".
    std::string key = currentActiveMisson + "Mission";
    StoredSettings::SetInt(key, StoredSettings::GetInt(key) + 1);
    currentActiveMisson.clear();
    SetActive(missionCompleteDialog, true);
    MGameManager::Instance().ResetMe();
    if (MTimer* t = timer.get()) t->entity().SetActive(false);
    DestroyIndicators();
}

// Leaves the counters, the mission name and the indicators as they are, unlike MissionComplete.
void MGameController::MissionFailed() {
    if (MTimer* t = timer.get()) t->entity().SetActive(false);
    SetActive(outOfTimeDialog, true);
}

void MGameController::MissionBlendAnimation() {
    ui::Image* img = blendImage.get();
    if (!img) return;
    img->entity().SetActive(true);
    // Fades in over 2 s; the fade out waits those 2 s and takes 2 more. Both are over at 4 s, so
    // the switch-off at 4.1 s cuts nothing short.
    tween::Alpha(img, 1, 2);
    tween::Alpha(img, 0, 2).SetDelay(2);
    Invoke("DeActivateBlendImage", 4.1f, [this] { DeActivateBlendImage(); });
}

void MGameController::DeActivateBlendImage() {
    if (ui::Image* img = blendImage.get()) img->entity().SetActive(false);
}

void MGameController::ShowAd() {
    tTime = 0;
    zeroTime = static_cast<float>(Time::time());
    SetActive(adDialog, true);
}

// ------------------------------------------------------------------ horn, life and death, guns

void MGameController::PlayCarHorn() {
    AudioSource* src = hornAudioSource.get();
    // The random pick below needs at least one clip.
    if (!src || hornClips.empty()) return;
    src->clip = hornClips[Random::Range(0, static_cast<int>(hornClips.size()))];
    src->Play();
}

void MGameController::Respawn() {
    Node* p = player.get();
    if (!p) return;
    // Health is restored even when the start point is missing; the player then stays where he is.
    if (auto* h = p->entity().GetComponent<Health>()) h->Reset();
    if (pos < static_cast<int>(playerSpawnPoint.size()) && playerSpawnPoint[pos])
        p->SetPositionAndRotation(playerSpawnPoint[pos]->position(), playerSpawnPoint[pos]->rotation());
}

void MGameController::OnDeath(Vec3, Vec3, Entity*) {
    Debug::Log("Dying");
    SetActive(deadDialog, true);
}

// Opens the death dialog without a death event; OnDeath uses none of its arguments.
void MGameController::GoldenDeath() { OnDeath({}, {}, nullptr); }

void MGameController::changegunfun() {
    gunnumber += 1;
    auto equip = [this](int set) {
        if (EquipWeapon* w = EquipWeapon_Obj.get()) w->EquipSelectedWeapon(set);
    };
    // The number runs through 1, 2, 3, 4 and back to 0. Numbers 0, 1 and 2 all equip set 2, while
    // 3 and 4 equip the set of their own number.
    if (gunnumber > 4) {
        gunnumber = 0;
        equip(2);
        SendAnalytics("Gun_change0");
    } else {
        Debug::LogError(" IF GUN NUMBER==" + std::to_string(gunnumber));
        if (gunnumber >= 2) {
            equip(gunnumber);
            SendAnalytics("Gun_change" + std::to_string(gunnumber));
        } else if (gunnumber == 1) {
            equip(2);
            SendAnalytics("Gun_change0");
        }
    }
    Debug::LogError("LAST GUN NUMBR LASET==" + std::to_string(gunnumber));
    if (AdManager::Instance) AdManager::Instance->ShowRewardedAd();
}

void MGameController::changeicon() {
    for (auto& icon : gunsicon) SetActive(icon, false);
    // Icons go by `gunnumber`, not by the equipped set; a number beyond the list leaves them all
    // off.
    if (gunnumber >= 0 && gunnumber < static_cast<int>(gunsicon.size())) SetActive(gunsicon[gunnumber], true);
}

void MGameController::AddInPool(Node* child, Node* parent) {
    if (child && parent) child->SetParent(parent, true);
}

}  // namespace cr
