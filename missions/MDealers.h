#pragma once
// The dealers standing in the city and their registry. Each dealer offers its missions one after
// another: the next one is the one whose index equals the number of that dealer's missions
// passed so far (the stored key "<kind>Mission"). Walking into a dealer's trigger blends the
// screen, and 2 s later the cut-scene camera flies the mission's camera path while the mission
// entity comes on. While a mission runs every dealer is hidden; a dealer whose missions are all
// passed stays hidden for good.
//
// A mission entity is scene data. Its camera path is the first WaypointPath on it or below it;
// the stolen-car dealer asks its running mission for the parking point with the named message
// "SpawnParkPoint", which the mission component answers.
#include <string>
#include <vector>

#include "platform/scene/Entity.h"
#include "platform/scene/Event.h"

namespace cr {

class BoxCollider;
class MinimapMarker;
class WaypointPath;

/// Ties the dealers together: all on, all off. Also brings them back when a mission fails or is
/// restarted from the pause menu.
class MDealers : public Component {
public:
    static MDealers* Instance;
    std::vector<Ref<Entity>> dealers;
    static Event onDelearsActivate;
    static Event onDelearsDeActivate;

    void ActivateDealers();
    void DeActivateDealers();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

class MCarStollenDealer : public Component {
public:
    static MCarStollenDealer* Instance;
    static constexpr const char* kKind = "MCarStollenDealer";
    std::vector<Ref<Entity>> missions;
    Ref<BoxCollider> boxCollider;
    Ref<Entity> visual;
    /// The mission being started (its entity carries the mission component).
    Ref<Entity> currentMission;
    Ref<MinimapMarker> marker;

    void ActivateMission();
    void DeActivatePlayer();
    void OnDealersActiveDone();
    void OnDealersDeActiveDone();
    /// Asks the running mission to place its parking point (the stolen car calls this).
    void UpdateMissionProgress();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;
};

class MCarStuntsDealer : public Component {
public:
    static MCarStuntsDealer* Instance;
    static constexpr const char* kKind = "MCarStuntsDealer";
    std::vector<Ref<Entity>> missions;
    Ref<BoxCollider> boxCollider;
    Ref<Entity> visual;
    Ref<Entity> currentMission;
    Ref<MinimapMarker> marker;

    void ActivateMission();
    void DeActivatePlayer();
    void OnDealersActiveDone();
    void OnDealersDeActiveDone();
    void UpdateMissionProgress() {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;
};

class MOfficersDealer : public Component {
public:
    static MOfficersDealer* Instance;
    static constexpr const char* kKind = "MOfficersDealer";
    std::vector<Ref<Entity>> missions;
    Ref<Entity> currentMission;
    Ref<BoxCollider> boxCollider;
    Ref<Entity> visual;
    Ref<MinimapMarker> marker;

    void ActivateMission();
    void DeActivatePlayer();
    void OnDealersActiveDone();
    void OnDealersDeActiveDone();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;
};

/// The stored index of a dealer kind's next mission (= its missions passed).
int DealerProgress(const std::string& kind);
/// The camera path of a mission entity: the first WaypointPath on it or below it, or null.
WaypointPath* MissionCameraPath(Entity& mission);

}  // namespace cr
