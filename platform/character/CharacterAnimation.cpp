/*
 * Builds a one-layer state machine in code: parameters first, then states, then the transitions
 * that join them by name. Ground movement follows Speed, while death and vehicle use cut in from
 * any state. No transition here tests VehicleID, Driving, ItemSet or Aim.
 */
#include "platform/character/CharacterAnimation.h"

namespace cr {

std::shared_ptr<AnimatorController> MakeCharacterAnimatorController(float enterSeconds,
                                                                    float exitSeconds) {
    using P = AnimatorParameterType;
    using M = AnimatorConditionMode;
    auto c = std::make_shared<AnimatorController>("Character");
    c->AddParameter("Speed", P::Float);
    // Starts true, so a character whose Grounded is not fed stays out of Fall.
    c->AddParameter("Grounded", P::Bool).defaultBool = true;
    c->AddParameter("Jump", P::Trigger);
    c->AddParameter("Dead", P::Bool);
    c->AddParameter("VehicleID", P::Int);
    c->AddParameter("EnterVehicle", P::Trigger);
    c->AddParameter("ExitVehicle", P::Trigger);
    c->AddParameter("Driving", P::Bool);
    c->AddParameter("ItemSet", P::Int).defaultInt = -1;
    c->AddParameter("Aim", P::Bool);

    auto& base = c->AddLayer("Base");
    base.AddState("Idle", 2.f);
    base.AddState("Walk", 1.f);
    base.AddState("Run", 0.7f);
    base.AddState("Jump", 0.4f, false);
    base.AddState("Fall", 1.f);
    base.AddState("Death", 1.5f, false);
    base.AddState("EnterVehicle", enterSeconds, false);
    base.AddState("Drive", 1.f);
    base.AddState("ExitVehicle", exitSeconds, false);

    // Both comparisons are strict: at exactly 0.1 neither direction fires, and the current state
    // stays.
    base.AddTransition("Idle", "Walk").When("Speed", M::Greater, 0.1f).Duration(0.15f);
    base.AddTransition("Walk", "Idle").When("Speed", M::Less, 0.1f).Duration(0.15f);
    base.AddTransition("Walk", "Run").When("Speed", M::Greater, 3.5f).Duration(0.15f);
    base.AddTransition("Run", "Walk").When("Speed", M::Less, 3.5f).Duration(0.15f);
    // Leaving for Jump or Fall is limited to these three states, so losing the ground while
    // driving does not start Fall.
    for (const char* from : {"Idle", "Walk", "Run"}) {
        base.AddTransition(from, "Jump").When("Jump", M::If).Duration(0.05f);
        base.AddTransition(from, "Fall").When("Grounded", M::IfNot).Duration(0.2f);
    }
    // A jump reaches Idle through Fall, even when it lands early.
    base.AddTransition("Jump", "Fall").ExitTime(1.f).Duration(0.1f);
    base.AddTransition("Fall", "Idle").When("Grounded", M::If).Duration(0.1f);
    base.AddAnyStateTransition("Death").When("Dead", M::If).Duration(0.1f);
    base.AddTransition("Death", "Idle").When("Dead", M::IfNot).Duration(0.1f);
    // Drive has no transition of its own; it is left through the any-state ones.
    base.AddAnyStateTransition("EnterVehicle").When("EnterVehicle", M::If).Duration(0.1f);
    base.AddTransition("EnterVehicle", "Drive").ExitTime(1.f).Duration(0.1f);
    base.AddAnyStateTransition("ExitVehicle").When("ExitVehicle", M::If).Duration(0.1f);
    base.AddTransition("ExitVehicle", "Idle").ExitTime(1.f).Duration(0.1f);
    return c;
}

}  // namespace cr
