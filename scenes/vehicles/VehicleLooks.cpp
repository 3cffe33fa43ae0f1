/*
 * Builds the animation state machines for car doors, traffic drivers and the player's seated
 * figure, and plays the motion that goes with the first two. Entering certain states sends a named
 * message; CarDoorPose and DriverExitMotion receive it in OnMessage and start a task that moves
 * the hinge or the driver frame by frame. Each controller is built on its first request and then
 * shared.
 */
#include "scenes/vehicles/VehicleLooks.h"

#include "platform/animation/AnimatorController.h"
#include "platform/time/Time.h"

namespace cr {

std::shared_ptr<const AnimatorController> CarDoorController() {
    static const std::shared_ptr<const AnimatorController> c = [] {
        auto a = std::make_shared<AnimatorController>("CarDoors");
        a->AddParameter("OpenCloseDoor", AnimatorParameterType::Trigger);
        auto& base = a->AddLayer("Base");
        base.AddState("Closed", 0.3f, false).Event(0, "DoorClosing");
        base.AddState("Open", 0.3f, false).Event(0, "DoorOpening");
        // One trigger serves both directions, so a caller can only ask for the other state: firing
        // it twice in turn leaves a closed door closed.
        base.AddTransition("Closed", "Open")
            .When("OpenCloseDoor", AnimatorConditionMode::If)
            .Duration(0);
        base.AddTransition("Open", "Closed")
            .When("OpenCloseDoor", AnimatorConditionMode::If)
            .Duration(0);
        return a;
    }();
    return c;
}

std::shared_ptr<const AnimatorController> TrafficDriverController() {
    static const std::shared_ptr<const AnimatorController> c = [] {
        auto a = std::make_shared<AnimatorController>("TrafficDriver");
        a->AddParameter("Exit", AnimatorParameterType::Trigger);
        a->AddParameter("Driver", AnimatorParameterType::Trigger);
        auto& base = a->AddLayer("Base");
        base.AddState("Driver", 1.f, true);
        base.AddState("Exit", 1.f, false).Event(0, "StepOut");
        base.AddState("Run", 0.7f, true);
        base.AddAnyStateTransition("Exit").When("Exit", AnimatorConditionMode::If).Duration(0);
        base.AddAnyStateTransition("Driver").When("Driver", AnimatorConditionMode::If).Duration(0);
        // No trigger is needed here: Exit plays through once, then blends into Run.
        base.AddTransition("Exit", "Run").ExitTime(1).Duration(0.2f);
        return a;
    }();
    return c;
}

std::shared_ptr<const AnimatorController> SeatedFigureController() {
    static const std::shared_ptr<const AnimatorController> c = [] {
        auto a = std::make_shared<AnimatorController>("SeatedFigure");
        a->AddParameter("CarExit", AnimatorParameterType::Trigger);
        auto& base = a->AddLayer("Base");
        base.AddState("Seated", 1.f, true);
        base.AddState("CarExit", 0.8f, false);
        base.AddAnyStateTransition("CarExit")
            .When("CarExit", AnimatorConditionMode::If)
            .Duration(0);
        base.AddTransition("CarExit", "Seated").ExitTime(1).Duration(0.1f);
        return a;
    }();
    return c;
}

// --- Door ---

void CarDoorPose::OnMessage(const Message& m) {
    if (m.name != "DoorOpening" && m.name != "DoorClosing") return;
    if (!hinge || !entity().activeInHierarchy()) return;
    // A swing still under way is stopped first, so two tasks never turn one hinge; the new one
    // starts from the angle reached.
    StopTask("Swing");
    StartTask("Swing", Swing(m.name == "DoorOpening" ? openAngle : 0.f));
}

Task CarDoorPose::Swing(float toAngle) {
    Node* h = hinge.get();
    if (!h) co_return;
    const float from = h->localEulerAngles().y;
    float t = 0;
    while (t < swingSeconds) {
        co_await NextFrame();
        t += Time::deltaTime();
        // The hinge may be destroyed during the wait, so it is looked up again after every frame.
        h = hinge.get();
        if (!h) co_return;
        float k = swingSeconds > 0 ? mathf::Clamp01(t / swingSeconds) : 1.f;
        // DeltaAngle takes the shorter way round. Closing from 70 with 0.3 seconds, t = 0.15 gives
        // k = 0.5 and an angle of 35.
        h->SetLocalEulerAngles({0, from + mathf::DeltaAngle(from, toAngle) * k, 0});
    }
}

// --- Driver ---

void DriverExitMotion::OnMessage(const Message& m) {
    if (m.name != "StepOut" || !entity().activeInHierarchy()) return;
    StopTask("StepOut");
    StartTask("StepOut", StepOut());
}

Task DriverExitMotion::StepOut() {
    const Vec3 from = node().position();
    // Both ends are fixed in world space, so turning during the step does not bend the path. With
    // the defaults, 0.25 seconds in he is 0.85 units to the left.
    const Vec3 to = from - node().right() * distance;
    float t = 0;
    while (t < seconds) {
        co_await NextFrame();
        t += Time::deltaTime();
        node().SetPosition(Lerp(from, to, seconds > 0 ? mathf::Clamp01(t / seconds) : 1.f));
    }
}

}  // namespace cr
