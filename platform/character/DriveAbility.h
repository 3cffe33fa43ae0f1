#pragma once
// The drive abilities: how a character takes a vehicle. Each ability holds one contract of
// DriveSource.h (car, bike, tank, jet, helicopter) and finds vehicles that carry it.
//
// A ride: the start check picks the nearest vehicle with a source of the ability's contract
// within `reach` (measured from the character to the vehicle node); GoingForVehicle; the
// character walks to a door (the vehicle's descendant named "AbilityStartLocation", else a
// point beside the seat on the vehicle's left, or the same point mirrored on its right: the
// nearer of the two that is free, going round the vehicle's body rather than through it);
// EnterVehicle; the enter animation moves
// him into the seat over `enterDuration`, raising "OnAnimatorOpenCloseDoor" when the door opens
// and when it closes; EnteredVehicle; he stays at DriverLocation while seated; on the action
// button (or RequestExit) ExitVehicle, the exit animation back to the entry point, ExitedVehicle.
//
// A door with a wall, a vehicle or a person in it is not taken. A walk that stops getting closer
// tries the other door; with no door left (or after `approachTimeout`) the ride ends where the
// character stands, and he is the player's to steer again at once.
//
// The player's character handles the "action" button through the first drive ability on its
// entity: on foot it starts the nearest ride of any of its abilities, seated it leaves.
// A ride stopped early (StopRide, death, the ability or its entity switched off) after
// GoingForVehicle calls the ExitVehicle it still owes and ExitedVehicle at once. When the
// character or the vehicle is being destroyed (a scene unload) the ride just ends.
#include <string>
#include <vector>

#include "platform/character/DriveSource.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"
#include "platform/scene/World.h"

namespace cr {

class CharacterLocomotion;

enum class RidePhase { None, Approaching, Entering, Seated, Exiting };

/// What the console and the HUD read about a character's ride.
enum class RideKind { Car, Bike, Tank, Jet, Heli };

class DriveAbilityBase : public Component {
public:
    /// Start-check radius for the action button, units.
    float reach = 5.f;
    /// The walk to a door gives up after this long, and the ride ends.
    float approachTimeout = 10.f;
    /// A walk that has come no closer to its door for this long tries the other door.
    float stuckTimeout = 1.5f;
    /// Seconds of the enter and exit animations; 0 enters and leaves at once (no door events).
    float enterDuration = 1.2f;
    float exitDuration = 1.f;
    /// When the door opens and closes, as fractions of the enter or exit animation.
    float doorOpenAt = 0.2f;
    float doorCloseAt = 0.8f;
    /// Cars and tanks have doors; bikes and flying craft do not.
    bool raiseDoorEvents = true;

    virtual RideKind kind() const = 0;
    RidePhase phase() const { return phase_; }
    bool isRiding() const { return phase_ != RidePhase::None; }
    bool isSeated() const { return phase_ == RidePhase::Seated; }
    /// The vehicle of the current ride, or null.
    Entity* vehicle() const { return vehicle_.get(); }

    /// The nearest vehicle carrying this ability's contract within `radius` of the character,
    /// or null. This is the ability's start check (the bike and jet abilities reset their
    /// `isvalid` flag when it finds nothing).
    Entity* FindNearestVehicle(float radius, float* distance = nullptr);
    /// Starts a ride to `vehicle` (which must carry this ability's contract). False when a ride
    /// is running, the character is dead or the vehicle has no such source.
    bool StartRide(Entity* vehicle);
    /// Leaves the vehicle the normal way (exit animation). False unless seated.
    bool RequestExit();
    /// Ends the ride now (see above).
    void StopRide();

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // The contract, reached through the current source component.
    virtual bool HasSource(Entity* vehicle) const = 0;
    virtual Component* SourceComponentOf(Entity* vehicle) const = 0;
    virtual Node* DriverLocationOf(Component* source) const = 0;
    virtual int AnimatorIDOf(Component* source) const = 0;
    virtual void CallGoing(Component* s, Entity* c) = 0;
    virtual void CallEnter(Component* s, Entity* c) = 0;
    virtual void CallEntered(Component* s, Entity* c) = 0;
    virtual void CallExit(Component* s, Entity* c) = 0;
    virtual void CallExited(Component* s, Entity* c) = 0;
    virtual void OnStartCheckFoundNothing() {}
    virtual std::vector<Entity*> Candidates() const = 0;

private:
    Task Ride();
    /// Moves the character between the door and the seat, raising the door events.
    Task Animate(bool entering);
    /// The door of the ride, in the world.
    Vec3 EntryPoint() const;
    /// The two doors in the vehicle's frame: the named entry point (or beside the seat) first,
    /// then its mirror on the other side.
    std::vector<Vec3> LocalDoors() const;
    /// Nothing but the vehicle and the character stands at the door (world point).
    bool DoorFree(const Vec3& door) const;
    /// The free doors in the vehicle's frame, nearest walk first.
    std::vector<Vec3> FreeDoors() const;
    /// The points (vehicle frame) to walk through from `from` (vehicle frame) to `door`, going
    /// round the vehicle's body when it stands between them; the door last.
    std::vector<Vec3> Route(const Vec3& from, const Vec3& door) const;
    /// Walks to the door of `doors` (vehicle frame) in turn; true at a door (then the ride's),
    /// false when none could be reached.
    Task Approach(std::vector<Vec3> doors, bool* reached);
    void KeepSeated();
    /// Shows or hides the character's own meshes (hidden while seated).
    void ShowFigure(bool show);
    void FinishOnFoot(const Vec3& at, bool place);
    void OnOwnerDied();
    void HandleInput();

    RidePhase phase_ = RidePhase::None;
    Ref<Entity> vehicle_;
    Vec3 door_{};  // the ride's door, in the vehicle's frame
    bool hasDoor_ = false;
    Ref<Component> source_;
    bool goingCalled_ = false;
    bool exitCalled_ = false;
    bool exitedCalled_ = false;
    bool exitRequested_ = false;
    bool listening_ = false;
};

/// The shared body of every drive ability, for one contract.
template <class Contract>
class DriveAbilityOf : public DriveAbilityBase {
protected:
    static Contract* As(Component* c) { return dynamic_cast<Contract*>(c); }
    bool HasSource(Entity* v) const override { return v && v->GetComponent<Contract>(); }
    Component* SourceComponentOf(Entity* v) const override {
        return v ? dynamic_cast<Component*>(v->GetComponent<Contract>()) : nullptr;
    }
    Node* DriverLocationOf(Component* s) const override {
        Contract* c = As(s);
        return c ? c->DriverLocation() : nullptr;
    }
    int AnimatorIDOf(Component* s) const override {
        Contract* c = As(s);
        return c ? c->AnimatorID() : 0;
    }
    void CallGoing(Component* s, Entity* ch) override {
        if (Contract* c = As(s)) c->GoingForVehicle(ch);
    }
    void CallEnter(Component* s, Entity* ch) override {
        if (Contract* c = As(s)) c->EnterVehicle(ch);
    }
    void CallEntered(Component* s, Entity* ch) override {
        if (Contract* c = As(s)) c->EnteredVehicle(ch);
    }
    void CallExit(Component* s, Entity* ch) override {
        if (Contract* c = As(s)) c->ExitVehicle(ch);
    }
    void CallExited(Component* s, Entity* ch) override {
        if (Contract* c = As(s)) c->ExitedVehicle(ch);
    }
    std::vector<Entity*> Candidates() const override;
};

/// Cars.
class DriveAbility : public DriveAbilityOf<IDriveSource> {
public:
    RideKind kind() const override { return RideKind::Car; }
};

/// Bikes and motorcycles. `isvalid` is shared by the whole process: the bike drive sources
/// clear it at their take-over and set it at their exit; this ability sets it when its start
/// check finds no bike. True at start.
class BikeDriveAbility : public DriveAbilityOf<IBikeDriveSource> {
public:
    static bool isvalid;
    BikeDriveAbility() { raiseDoorEvents = false; }
    RideKind kind() const override { return RideKind::Bike; }

protected:
    void OnStartCheckFoundNothing() override { isvalid = true; }
};

/// Tanks.
class TankDriveAbility : public DriveAbilityOf<ITankDriveSource> {
public:
    RideKind kind() const override { return RideKind::Tank; }
};

/// Jetpacks and jets; `isvalid` as for bikes, shared by the jet drive sources.
class JetDriveAbility : public DriveAbilityOf<IJetDriveSource> {
public:
    static bool isvalid;
    JetDriveAbility() { raiseDoorEvents = false; }
    RideKind kind() const override { return RideKind::Jet; }

protected:
    void OnStartCheckFoundNothing() override { isvalid = true; }
};

/// Helicopters that carry only the reduced helicopter contract.
class HeliDriveAbility : public DriveAbilityOf<IHeliDriveSource> {
public:
    HeliDriveAbility() { raiseDoorEvents = false; }
    RideKind kind() const override { return RideKind::Heli; }
};

/// Across all drive abilities of one character.
namespace DriveAbilities {
/// The running ride of the character, or null.
DriveAbilityBase* Current(Entity* character);
/// Runs every ability's start check within `radius` (< 0: each ability's own reach) and starts
/// the ride to the nearest vehicle found. False when none was found or a ride is running.
bool StartNearest(Entity* character, float radius = -1);
}  // namespace DriveAbilities

template <class Contract>
std::vector<Entity*> DriveAbilityOf<Contract>::Candidates() const {
    std::vector<Entity*> out;
    for (Contract* c : world().template FindObjectsOfType<Contract>())
        if (auto* comp = dynamic_cast<Component*>(c); comp && comp->isActiveAndEnabled())
            out.push_back(&comp->entity());
    return out;
}

}  // namespace cr
