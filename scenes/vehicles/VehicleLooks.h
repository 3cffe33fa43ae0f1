#pragma once
// What the animation clips of the cars and their drivers would show, for a scene without
// skeletons: a door that swings on its hinge as the door animation opens and closes it, and a
// driver who steps out of the car as his exit animation starts. Both are driven by the
// animation events of their controllers, so they cost nothing between two events.
#include <memory>

#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"

namespace cr {

class AnimatorController;

/// The car's door controller: trigger "OpenCloseDoor" toggles between "Closed" and "Open";
/// entering them sends "DoorClosing" / "DoorOpening".
std::shared_ptr<const AnimatorController> CarDoorController();
/// A traffic driver's controller: "Driver" (seated, the default), "Exit" (getting out, sends
/// "StepOut"), then "Run"; triggers "Exit" and "Driver".
std::shared_ptr<const AnimatorController> TrafficDriverController();
/// The player's seated figure: "Seated", and "CarExit" on the trigger of that name.
std::shared_ptr<const AnimatorController> SeatedFigureController();

/// Swings `hinge` about its up axis to `openAngle` and back on the door events.
class CarDoorPose : public Component {
public:
    NodeRef hinge;
    float openAngle = 70.f;  // degrees
    float swingSeconds = 0.3f;

    void OnMessage(const Message& m) override;

private:
    Task Swing(float toAngle);
};

/// Moves the driver `distance` units to his left over `seconds` when he starts getting out.
class DriverExitMotion : public Component {
public:
    float distance = 1.7f;
    float seconds = 0.5f;

    void OnMessage(const Message& m) override;

private:
    Task StepOut();
};

}  // namespace cr
