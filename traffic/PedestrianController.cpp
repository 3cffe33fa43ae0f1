/*
 * Sits between the traffic AI and the walking animation. Start hooks two callbacks into the AI:
 * one stores the wanted speed and direction, the other reports the body's velocity back. Update
 * passes the stored values to the locomotion each frame. While `isHit` is set the AI still steers,
 * but its throttle and brake are ignored.
 */
#include "traffic/PedestrianController.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/character/Health.h"
#include "platform/lanes/TrafficCarAI.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/scene/Entity.h"

namespace cr {

namespace {
constexpr int kDamageLayer = 1;
}

void PedestrianController::OnEnable() {
    if (Health* health = GetComponent<Health>()) health->Reset();
    isHit = false;
    speed = 1;
    // Fetched before ResetDamageAnimation below, which works through `anim`.
    anim = GetComponent<Animator>();
    waitTime = kHurtShownFor;
    ResetDamageAnimation();
}

void PedestrianController::Start() {
    body = GetComponent<Rigidbody>();
    animator = GetComponent<Animator>();
    locomotion = PedestrianLocomotion(animator.get());
    if (TrafficCarAI* ai = GetComponent<TrafficCarAI>()) {
        // The callbacks hold a Ref and look it up at each call, so one that finds the pedestrian
        // gone does nothing or reports zero velocity.
        Ref<PedestrianController> self = this;
        ai->onAIUpdate = [self](float steering, float brake, float throttle, bool upsideDown) {
            if (PedestrianController* p = self.get()) p->OnAIUpdate(steering, brake, throttle, upsideDown);
        };
        ai->speedQuery = [self]() {
            PedestrianController* p = self.get();
            return p ? p->UpdateSpeed() : Vec3{};
        };
    }
}

Vec3 PedestrianController::UpdateSpeed() const {
    const Rigidbody* b = body.get();
    if (!b) return {};
    return node().rotation().Inverse() * b->velocity();
}

void PedestrianController::OnAIUpdate(float steering, float brake, float throttle, bool) {
    if (isHit)
        speed = kRunSpeed;
    else
        speed = std::clamp(throttle - brake, 0.f, 1.f) * speedMultiplier;
    direction = steering;
}

void PedestrianController::Update() {
    if (!animator) return;
    if (Rigidbody* b = body.get(); b && b->constraints() != FreezeRotation)
        b->SetConstraints(FreezeRotation);
    // Full steering of 1 asks for a 45 degree turn.
    locomotion.Do(speed, direction * 45.f);
}

void PedestrianController::IAmHit() {
    if (!isHit) {
        if (entity().activeInHierarchy()) StartTask("ResetSpeed", ResetSpeed());
        isHit = true;
    }
    if (Animator* a = anim.get()) {
        a->SetLayerWeight(kDamageLayer, 1);
        // The upper bound is exclusive, so the value is 1 or 2; 0 means no hurt animation.
        a->SetInteger("Damage", Random::Range(1, 3));
    }
    // Each hurt shows for its own full second.
    if (entity().activeInHierarchy()) {
        // The earlier wait is stopped first, or its end would set "Damage" to 0 partway through
        // the new animation.
        StopTask("LoadDamage");
        StartTask("LoadDamage", LoadDamage());
    }
}

void PedestrianController::OnHit() { isHit = true; }

Task PedestrianController::ResetSpeed() {
    co_await Seconds(kRunFor);
    isHit = false;
}

Task PedestrianController::LoadDamage() {
    co_await RealSeconds(waitTime);
    if (Animator* a = anim.get()) a->SetInteger("Damage", 0);
}

void PedestrianController::ResetDamageAnimation() {
    Animator* a = anim.get();
    if (!a) return;
    a->SetLayerWeight(kDamageLayer, 0);
    a->SetInteger("Damage", 0);
}

}  // namespace cr
