#pragma once
// The police car and its officer as templates.
//
// "PoliceCar" (the name the police controller creates its cars by): a white and blue car with
// its rigid body, wheels and car physics controller on the root, the AI driver, the car drive
// source (a police car: its officer is seated from the gameplay controller's police driver pool,
// or made from its `policeDrivers`), MPoliceCar, a door animation, a light bar with a siren
// that show while it chases, and a police-car pooler so that the police count drops when it
// leaves play.
//
// "PoliceOfficer" (for the gameplay controller's `policeDrivers`): a capsule figure with a
// pistol, MPoliceMan (off while seated), a navigation agent and a capsule collider (both off
// while seated), an animation controller ("Walk", "Shoot", "Exit"), health and a police-driver
// pooler.
#include "platform/scene/Template.h"

namespace cr {

class MGameController;

inline constexpr const char* kPoliceOfficerTemplate = "PoliceOfficer";

struct PoliceTemplates {
    const Template* car = nullptr;
    const Template* officer = nullptr;
};

/// Registers (or refreshes) both templates in the template store; cheap to call again.
PoliceTemplates RegisterPoliceTemplates();

/// Registers the templates and makes the officer the gameplay controller's only police driver
/// template (`policeDrivers`), replacing any stand-in: every police car's driver must be able
/// to get out and fight.
PoliceTemplates UsePoliceTemplates(MGameController& gc);

/// Officer tuning set by the template (the component's own defaults are wider).
inline constexpr float kOfficerSpread = 0.03f;
inline constexpr float kOfficerHealth = 60;
inline constexpr float kOfficerWalkSpeed = 3.5f;

}  // namespace cr
