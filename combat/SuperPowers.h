#pragma once
// The three super powers, performed on the gameplay controller's fields (its hooks of the same
// names forward here):
//   0, the blast: start effect and glowing hand; 1.9 s later the end effect and every character
//      within `radius` (40) of the player on `ExplosionTriggerLayers` dies;
//   1, the spirit ball: an aura, then a ball thrown the way the camera looks;
//   2, the ultimate: the avatar's animation calls the steps below (fireballs and a big bang).
// While a power runs the player is hidden and the avatar of `abilityPlayerNo` stands in his
// place; he comes back after the hold time in real seconds, so a slowed or stopped game does not
// keep him away.
namespace cr {

class Entity;
class MGameController;
class Node;

namespace superpowers {

void perform(MGameController& gc, int num, float inputHoldTime);
void SuperPowerEnd1(MGameController& gc);
void CallExplosion(MGameController& gc);
void UltiStartEffect(MGameController& gc);
void UltiEndEffect(MGameController& gc);
void SpawnLeftHandFireBall(MGameController& gc);
void SpawnRightHandFireBall(MGameController& gc);
void SpawnBigBang(MGameController& gc);

/// The avatar of the current character (entry `abilityPlayerNo` of `abilityholder`), or null.
Entity* Avatar(const MGameController& gc);
/// The blast's hand effect of the current avatar, or null.
Node* BlastHand(const MGameController& gc);

}  // namespace superpowers
}  // namespace cr
