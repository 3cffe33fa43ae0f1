#pragma once
// The reduced helicopter drive sources, HeliDriveSource and HelicopterDriveSource (the same
// behaviour under two names, for the character's helicopter drive ability). Compared with
// JetPackDriveSource: no approach guard, fire point, health link or crash rule; every craft
// shows the rider model; the flight camera keeps its own distance, height and angle; and a craft
// left farther than 50 units from the player (checked every second) is put back where it stood
// when it was created, as it is (no pool, no kinematic change).
#include <string>
#include <vector>

#include "platform/character/DriveSource.h"
#include "vehicles/DriveSourceFields.h"
#include "platform/scene/Entity.h"

namespace cr {

class AudioSource;
class Collider;
class DroneController;
class FlightCamera;

template <class Self>
class BasicHeliDriveSource : public Component,
                             public DriveSourceFields<BasicHeliDriveSource<Self>, IHeliDriveSource> {
public:
    NodeRef m_DriverLocation;
    int m_AnimatorID = 0;
    bool m_UseCarCameraController = true;
    float m_EnteringDelay = 0;
    Ref<Entity> m_VehicleEntity;
    NodeRef m_VehicleNode;
    std::vector<Ref<Collider>> m_IgnoreColliders;
    Ref<DroneController> m_DroneController;
    Ref<FlightCamera> m_Camera;
    Ref<Entity> m_Character;
    /// The rider model, made on the first flight from "<character>JetDriver".
    Ref<Entity> player;
    Ref<Entity> leftNitro, rightNitro;
    NodeRef leftNitorBall, rightNitorBall;
    NodeRef leftNitroBallRotation, rightNitroBallRotation;
    Ref<AudioSource> flyingAudioSource;
    NodeRef reservedPos;
    /// The craft's pose at creation, where the far check puts it back.
    Ref<Entity> jetPackInitPosition;

    /// What the craft was before the player took it (restored after the flight).
    std::string groundTag;
    int groundLayer = 0;

    void EnterVehicle(Entity* character) override;
    void EnteredVehicle(Entity* character) override;
    void ExitVehicle(Entity* character) override;
    void ExitedVehicle(Entity* character) override;
    void GoingForVehicle(Entity* character) override;

    void ReservePoint(Node* point);
    void DeReservedPos();
    Task CheckDistance();
    void EnableDisableVehicle(bool enable);

    void Awake() override;
    void OnDisable() override;
};

class HeliDriveSource final : public BasicHeliDriveSource<HeliDriveSource> {};
class HelicopterDriveSource final : public BasicHeliDriveSource<HelicopterDriveSource> {};

extern template class BasicHeliDriveSource<HeliDriveSource>;
extern template class BasicHeliDriveSource<HelicopterDriveSource>;

}  // namespace cr
