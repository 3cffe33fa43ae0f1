#pragma once
// The parts the gang, the officers and the police share when they build a person on foot: a
// figure of head, torso, arms and legs posed by its FigurePose, the body's collider and walking
// agent, a gun with its muzzle and flash whose model the hands carry, eyes that see all round,
// and the body laid down on death.
//
//   Figure f = BuildFigure(root, look);
//   HeldGun gun = BuildHeldGun(f, "Rifle", {0, 1.35f, 0.45f}, Grip::Shoulder, 0.75f, 0.4f, 0.2f);
//   AddBodyCollider(root);
//   NavMeshAgent* agent = AddWalkingAgent(root, 1.5f, 0.5f);
//   ...
//   ArmShooter(*ai, gun, audio, 0.03f);
//
// Each call adds its components to the root in the order it is made, so a builder keeps the
// order its components come to life in.
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/Entity.h"
#include "scenes/figures/Body.h"
#include "scenes/figures/FigurePose.h"

namespace cr {

class CapsuleCollider;
class NavMeshAgent;

/// A child entity of `parent` at a local position.
Entity* Child(Entity& parent, const std::string& name, const Vec3& local);
/// A plain mesh on `e`.
MeshRenderer* Mesh(Entity& e, MeshKind kind, const Vec3& size, const Color& color);

struct Figure {
    Entity* figure = nullptr;  // "Figure": the body, standing on the root's origin
    Entity* head = nullptr;    // "Head" under it, its centre 1.95 above the feet
    FigurePose* pose = nullptr;  // on the root
};
/// The body and its pose; hats, caps and guns go under the figure or the head. Lying the
/// "Figure" down lays the whole person down, while the root keeps its collider and agent upright.
Figure BuildFigure(Entity& root, const BodyLook& look);

/// The standing person's capsule collider: radius 0.35, 1.8 tall, from the feet up.
CapsuleCollider* AddBodyCollider(Entity& root);
/// The navigation agent of a person that size, at `speed` units per second.
NavMeshAgent* AddWalkingAgent(Entity& root, float speed, float stoppingDistance);

struct HeldGun {
    Entity* gun = nullptr;
    Entity* muzzle = nullptr;  // "ShootPoint": shots leave here along its forward axis
    Entity* flash = nullptr;   // "MuzzleFlash" at the drawn gun's muzzle, hidden until a shot
};
/// A gun `name` at `at` under the figure, level on the centre line so that a shot leaves along
/// the person's facing from its muzzle `muzzleAhead` in front of it. What is drawn is its
/// "Model" (a gun of that grip, `length` long), which the figure's hands carry and aim as the
/// pose says; the gun itself and its muzzle never move.
HeldGun BuildHeldGun(const Figure& figure, const std::string& name, const Vec3& at, Grip grip, float length,
                     float muzzleAhead, float flashSize);

/// Points a shooter (the gang's MEnemyAI, the police officer's MPoliceMan) at its gun, its
/// gun-shot and reload clips and its audio source, with the given spread.
template <class Shooter>
void ArmShooter(Shooter& shooter, const HeldGun& gun, AudioSource* audio, float spreadFactor) {
    shooter.shootPoint = gun.muzzle;
    shooter.shootClip = ClipLibrary::Get("GunShot");
    shooter.reloadClip = ClipLibrary::Get("Reload");
    shooter.audioSource = audio;
    shooter.spreadFactor = spreadFactor;
    shooter.muzzleFlash = gun.flash;
}

/// An "Eyes" child `height` above the feet whose forward axis points straight up: a sight check
/// that looks for targets 60 to 120 degrees off that axis then sees a ring all round the person.
Entity* AddAllRoundEyes(Entity& root, float height);

/// A dead person: his collider and agent off, the figure lying on its back, and the body taken
/// away `staysSeconds` later.
void LayBodyDown(Entity& body, Node* figure, float staysSeconds);

}  // namespace cr
