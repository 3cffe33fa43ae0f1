#pragma once
// The contracts between the character's drive abilities and the vehicles they take. A vehicle
// carries a component that implements the contract of its kind; the matching drive ability
// finds it, walks the character to the vehicle, seats him and calls, for one ride:
//
//   GoingForVehicle  once, when the ability has chosen the vehicle, before the walk;
//   EnterVehicle     at the entry point, as the enter animation begins;
//   EnteredVehicle   when the character is seated;
//   ExitVehicle      when the player asks to leave;
//   ExitedVehicle    when the exit animation has put the character down.
//
// A ride that is stopped before it completes (the character dies, the ability is switched off)
// calls the ExitVehicle it has not called yet and then ExitedVehicle, at once. While the enter
// and exit animations open and close the door, the character raises its named event
// "OnAnimatorOpenCloseDoor" (see CharacterEvents.h).
//
// The five contracts have the same members and are kept apart on purpose: a car drive ability
// never picks up a bike, and a vehicle may carry sources of several kinds. One class template
// spells the members out once; each kind of vehicle gets its own instance of it, a type of its own.
namespace cr {

class Entity;
class Node;

template <class VehicleKind>
class BasicDriveSource {
public:
    virtual ~BasicDriveSource() = default;
    /// The vehicle entity and its node (cached by the source on creation).
    virtual Entity* VehicleEntity() const = 0;
    virtual Node* VehicleNode() const = 0;
    /// The seat: the ability moves the character there and keeps him there.
    virtual Node* DriverLocation() const = 0;
    /// Handed to the character's animation controller (int "VehicleID") to pick this
    /// vehicle's enter, drive and exit animations.
    virtual int AnimatorID() const = 0;
    /// As set in the scene; the abilities do not read it.
    virtual float EnteringDelay() const = 0;
    virtual void EnterVehicle(Entity* character) = 0;
    virtual void EnteredVehicle(Entity* character) = 0;
    virtual void ExitVehicle(Entity* character) = 0;
    virtual void ExitedVehicle(Entity* character) = 0;
    virtual void GoingForVehicle(Entity* character) = 0;
};

/// Cars (held by DriveAbility).
using IDriveSource = BasicDriveSource<struct CarSourceKind>;
/// Bikes and motorcycles (held by BikeDriveAbility).
using IBikeDriveSource = BasicDriveSource<struct BikeSourceKind>;
/// Tanks (held by TankDriveAbility).
using ITankDriveSource = BasicDriveSource<struct TankSourceKind>;
/// Jetpacks and jets (held by JetDriveAbility).
using IJetDriveSource = BasicDriveSource<struct JetSourceKind>;
/// Helicopters of the reduced kind (held by HeliDriveAbility).
using IHeliDriveSource = BasicDriveSource<struct HeliSourceKind>;

}  // namespace cr
