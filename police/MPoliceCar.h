#pragma once
// A police car of the chase. Created by the police controller at a spawn point, it starts
// chasing half a second later: the AI driver takes the wheel, lights and siren come on, the car
// goes on the chasing layer (16) and cannot be entered. While the player drives or rides close
// to it (within 20 units) below 30 units per second it busts him; one such car is enough, what
// cars farther off write in the same frame does not clear it. When it gets within 50 units
// of the player on foot it stops, opens its doors and lets its officer out (MPoliceMan); from
// then on it is an ordinary car the player may take, and 3 s after stopping it lies on the
// layer of abandoned vehicles (10) with this component switched off.
#include "platform/scene/Entity.h"
#include "platform/tasks/Task.h"

namespace cr {

class AIDriver;
class Animator;
class CarController;
class CarDriveSource;
class MPoliceMan;
class Rigidbody;

class MPoliceCar : public Component {
public:
    /// The car's drive source; its driver slot holds the officer while he is seated.
    Ref<CarDriveSource> carDriveSource;
    Ref<AIDriver> aiCarController;
    Ref<CarController> carPhysicsController;
    /// Lights, siren and other chase-only parts: shown while the car chases.
    Ref<Entity> policeObjects;
    /// The car's animations; the trigger "PoliceOpen" opens the doors.
    Ref<Animator> anim;
    /// Where the officer is put down when he gets out.
    NodeRef spawnPoint;
    /// The car is chasing.
    bool isActivated = false;
    /// The car's own rigid body, fetched on activation.
    Ref<Rigidbody> rigid;
    /// The rigid body of the vehicle the player drives or rides.
    Ref<Rigidbody> playerBody;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Starts the chase (also heard on MGameController::onPoliceActivate while active).
    void OnPoliceActivated();
    /// Stops the car and lets the officer out (also heard on onPoliceDActivate).
    void OnPoliceDeActivated();
    void DisableCarController();
    void GetOutFromCar();
    void ChangeLayer();

    /// Layers the car is put on: chasing, and stopped (an abandoned vehicle's layer).
    static constexpr int kChasingLayer = 16;
    static constexpr int kStoppedLayer = 10;
    /// Seconds from creation to the start of the chase.
    static constexpr float kActivationDelay = 0.5f;
    /// Busting: the player within this distance, units, moving slower than kBustingSpeed, units
    /// per second.
    static constexpr float kBustingDistance = 20;
    static constexpr float kBustingSpeed = 30;
    /// The car stops for a player on foot closer than this, units; checked every kWatchPeriod s.
    static constexpr float kStopDistance = 50;
    static constexpr float kWatchPeriod = 0.25f;

    /// The car has stopped for the player (or at the end of the chase) and let its officer out.
    bool stopping() const { return stopping_; }

    /// Police cars chasing right now in the current world (for the console's state).
    static int ChasingCount();

private:
    Task PlayerWatch();
    void FetchPlayerBody();
    void LetOfficerOut(MPoliceMan& officer);
    /// The player is in this very car (taken while it was still stopping).
    bool CarriesPlayer() const;

    // The officer seated when the car came into play, to notice him being put out by the door
    // when the player takes the car before he got out by himself.
    Ref<MPoliceMan> officer_;
    bool officerOut_ = false;
    bool stopping_ = false;
};

}  // namespace cr
