#pragma once
// The open world's blackboard and glue. One per OpenWorld scene: it creates the player at one of
// four start points, and every gameplay component reaches through MGameController::Instance the
// player, the cameras of the four player modes, the control panels, the pools, the traffic
// spawner, the HUD dialogs and the mission clock. It also carries the small pieces of glue the
// subsystems share: mission completion, objective indicators, the dealer fade, the in-game ad
// interval, the horn, the gun cycle, and the police, super-power and rocket hooks.
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Event.h"
#include "platform/scene/Template.h"

namespace cr {

class AudioSource;
class AudioClip;
using ClipPtr = std::shared_ptr<const AudioClip>;
class Camera;
class CarCamera;
class BikeCamera;
class FlightCamera;
class CharacterLocomotion;
class MTSTrafficSpawner;
class MTimer;
class EquipWeapon;
namespace ui {
class Text;
class Button;
class Image;
}  // namespace ui

class MGameController : public Component {
public:
    static MGameController* Instance;
    static Event onPoliceActivate;
    static Event onPoliceDActivate;
    static Event onCameraChanged;

    Ref<CarCamera> carCamera;
    Ref<BikeCamera> bikeCamera;
    Ref<FlightCamera> droneCamera;
    NodeRef player;
    Ref<MTSTrafficSpawner> trafficSpawner;
    Ref<Entity> carController;
    Ref<Entity> playerController;
    std::vector<const Template*> drivers;
    std::vector<const Template*> bikeDrivers;
    NodeRef trafficDriverPool;
    NodeRef bikeTrafficDriverPool;
    std::vector<const Template*> policeDrivers;
    NodeRef policeDriverPool;
    NodeRef playerCarPool;
    NodeRef heliPool;
    NodeRef jetPackCarPool;
    Ref<Entity> policeSpawnPoint;
    bool isPlayerInCar = false;
    bool isPlayerOnBike = false;
    bool isPlayerFlying = false;
    int spawnedPlayerCars = 0;
    int spawnedHeliCount = 0;
    int spawnedJetPacks = 0;
    int policeCarCount = 0;
    Ref<Entity> policeController;
    int normalPeopleKilled = 0;
    Ref<ui::Text> dialogText;
    Ref<Entity> objectCamera;
    std::string currentActiveMisson;
    Ref<ui::Button> skipButton;
    Ref<Entity> boostButton;
    Ref<Entity> outOfTimeDialog;
    Ref<MTimer> timer;
    Ref<Entity> radio;
    Ref<Entity> bustedObj;
    std::vector<NodeRef> playerSpawnPoint;
    Ref<Entity> sliderDrone;
    Ref<AudioSource> hornAudioSource;
    std::vector<ClipPtr> hornClips;
    const Template* rocketTemplate = nullptr;
    NodeRef redRocketObjectPool;
    const Template* redRocketHitTemplate = nullptr;
    NodeRef hitObjectPool;
    const Template* redRocketMuzzleTemplate = nullptr;
    NodeRef muzzleObjectPool;
    Ref<AudioSource> hitFXAudioSource;
    NodeRef firePoint;
    NodeRef fireRotation;
    NodeRef orgionalFireRotation;
    NodeRef enemyIdicator;
    float threshold = 1;
    Ref<Entity> deadDialog;
    std::vector<Ref<Entity>> abilityholder;
    int abilityPlayerNo = 0;
    int Playerotp = 0;
    Ref<CharacterLocomotion> playerLocomotion;
    Ref<Entity> ActionButton;
    Ref<Entity> carbikeexitbtn;
    Ref<Entity> CarDrive;
    int pos = 0;
    Ref<EquipWeapon> EquipWeapon_Obj;
    NodeRef SuperPower1Start, SuperPower1Hand, SuperPower1End, SuperPower1Handp2;
    NodeRef temp;
    float radius = 0;
    uint32_t ExplosionTriggerLayers = 0;
    NodeRef EffectHandLeft, EffectHandRight, EffectHandLeftp2, EffectHandRightp2;
    const Template* PowerUp = nullptr;
    const Template* BigBang = nullptr;
    const Template* FireBall = nullptr;
    NodeRef HandLeft, HandRight, BigBangSpawnPoint, BigBangSpawnPointp2, HandLeftp2, HandRightp2;
    float shootAngleLow = 0;
    float shootAngleHigh = 0;
    NodeRef SuperPower3SpawnPoint;
    const Template* SuperPower3Start = nullptr;
    const Template* SuperPower3Aura = nullptr;
    NodeRef SuperPower3SpawnPointp2;
    float spawnerTempTime = 0;
    float maxSpawnerTime = 1;
    float adTime = 90;
    float tTime = 0;
    float zeroTime = 0;
    bool mycerma1 = false;
    bool mycerma2 = false;
    float targetFOV = 70;
    float targetFOV2 = 60;
    float tempfov = 0;
    float speed = 5;
    bool isBusting = false;
    int gunnumber = 0;
    std::vector<Ref<Entity>> gunsicon;
    bool isPoliceTimerRunning = false;
    Ref<ui::Image> blendImage;
    Ref<Entity> playerCamera;
    Ref<Entity> playerControls;
    Ref<Entity> droneControls;
    Ref<Entity> dialogPanel;
    Ref<Entity> missionCompleteDialog;
    Ref<Camera> Camera_Player, Camera_Bike, Camera_Car, drone_Camera;
    const Template* screenIndicator = nullptr;
    std::vector<Ref<Entity>> indicatorHolder;
    Ref<Entity> adDialog;

    // Frame callbacks.
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Operations.
    void CurrentActiveCamera();
    void DisableOrEnablePlayer(bool enable);
    void InitScreenIndicator(Node* target);
    void DestroyIndicators();
    void SetTime(int min, int sec);
    void MissionComplete();
    void MissionFailed();
    void MissionBlendAnimation();
    void DeActivateBlendImage();
    void ShowAd();
    void PlayCarHorn();
    void Respawn();
    void OnDeath(Vec3 position, Vec3 force, Entity* attacker);
    void GoldenDeath();
    void changegunfun();
    void changeicon();
    void AddInPool(Node* child, Node* parent);

    // Police hooks (the wanted level and the chase).
    void StartTimer();
    void ActivatePolice();
    void DeActivatePolice();
    void Busting(bool b);
    void ActiveBusted();

    // Super-power and rocket hooks.
    void perform(int num, float inputHoldTime);
    void SuperPowerEnd1();
    void CallExplosion();
    void UltiStartEffect();
    void UltiEndEffect();
    void SpawnLeftHandFireBall();
    void SpawnRightHandFireBall();
    void SpawnBigBang();
    void InitRedRocketMuzzle(Vec3 position, Quat rotation);
    void InitRedRocketHit(Vec3 position, Quat rotation);

    /// The camera entity of the current player mode (car, bike, flying, on foot).
    Entity* ModeCameraEntity() const;
    /// The camera used for screen projection in the current player mode.
    Camera* ModeProjectionCamera() const;
};

}  // namespace cr
