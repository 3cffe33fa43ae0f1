#include "combat/SuperPowers.h"

#include "combat/PowerKill.h"
#include "core/MGameController.h"
#include "platform/animation/Animator.h"
#include "platform/character/ThirdPersonCamera.h"
#include "platform/flight/Effects.h"
#include "platform/graphics/Camera.h"
#include "platform/log/Debug.h"
#include "platform/random/Random.h"
#include "platform/scene/World.h"

namespace cr::superpowers {

namespace {
constexpr float kBlastRadius = 40.f;
constexpr float kBlastDelay = 1.9f;     // from the start of the blast to the kill
constexpr float kEffectLife = 3.f;      // start, end, aura and power-up effects
constexpr float kSpiritBallDelay = 0.1f;

bool IsAvatar1(const MGameController& gc) { return gc.abilityPlayerNo != 0; }

// The blast's start and end effects are set in the scene as nodes standing for their
// templates: the effect is built from the template of the same name as the node's entity.
const Template* EffectTemplate(const NodeRef& node) {
    Entity* e = node.entity();
    if (!e) return nullptr;
    const Template* t = TemplateStore::Find(e->name);
    if (!t) Debug::LogError("powers: no effect template named \"" + e->name + "\"");
    return t;
}

Entity* Spawn(const Template* t, const Vec3& at, const Quat& rot, float life) {
    Entity* e = Instantiate(t, at, rot);
    if (!e) return nullptr;
    e->SetActive(true);
    if (life > 0) Destroy(e, life);
    return e;
}

void Show(const NodeRef& n, bool on) {
    if (Entity* e = n.entity()) e->SetActive(on);
}

void Trigger(Entity* avatar, const char* name) {
    if (auto* anim = avatar ? avatar->GetComponent<Animator>() : nullptr) anim->SetTrigger(name);
}

// The player comes back after `d` real seconds; with several of these running, the first to
// end brings him back and the later ones find him back already.
Task ReturnAfter(MGameController* gc, float d) {
    co_await RealSeconds(d);
    // The zoom out takes over from the zoom in: both at once pull against each other and
    // neither ever ends (the view stuck near 65 degrees, the camera's own zoom never back).
    gc->mycerma1 = false;
    gc->mycerma2 = true;
    ThirdPersonCamera::fieldOfViewSwitch = false;
    if (Entity* p = gc->player.entity()) p->SetActive(true);
    if (Entity* a = Avatar(*gc)) a->SetActive(false);
    gc->Playerotp = 0;
}

void StartReturn(MGameController& gc, float d) {
    gc.StartTask("SuperPowerReturn", ReturnAfter(&gc, d));
}

Task SpiritBall(MGameController* gc) {
    co_await Seconds(kSpiritBallDelay);
    Node* launch = IsAvatar1(*gc) ? gc->SuperPower3SpawnPointp2.get() : gc->SuperPower3SpawnPoint.get();
    if (!launch) {
        Debug::LogError("powers: the spirit ball has no launch point");
        co_return;
    }
    Spawn(gc->SuperPower3Aura, launch->position(), launch->rotation(), kEffectLife);
    Quat aim = launch->rotation();
    if (Camera* main = Camera::Active()) aim = Quat::Euler(main->node().eulerAngles());
    Spawn(gc->SuperPower3Start, launch->position(), aim, 0);
}

// Thrown from `from` with a random pitch in the controller's shooting range, yaw and roll
// taken from the controller's own node.
void Throw(MGameController& gc, const Template* t, Node* from) {
    if (!from) return;
    Vec3 e = gc.node().eulerAngles();
    float pitch = Random::Range(gc.shootAngleLow, gc.shootAngleHigh);
    Spawn(t, from->position(), Quat::Euler(pitch, e.y, e.z), 0);
}

void ShowUltiHands(MGameController& gc) {
    bool p2 = IsAvatar1(gc);
    Show(p2 ? gc.EffectHandLeftp2 : gc.EffectHandLeft, true);
    Show(p2 ? gc.EffectHandRightp2 : gc.EffectHandRight, true);
}
}  // namespace

Entity* Avatar(const MGameController& gc) {
    int i = gc.abilityPlayerNo;
    if (i < 0 || i >= static_cast<int>(gc.abilityholder.size())) return nullptr;
    return gc.abilityholder[i].get();
}

Node* BlastHand(const MGameController& gc) {
    return IsAvatar1(gc) ? gc.SuperPower1Handp2.get() : gc.SuperPower1Hand.get();
}

void perform(MGameController& gc, int num, float inputHoldTime) {
    gc.mycerma1 = true;
    gc.mycerma2 = false;  // a zoom out still running from the power before gives way
    // The power's zoom has the view to itself until the zoom out after it has ended; with the
    // camera easing back to its own value every frame, the zoom in could never get there.
    ThirdPersonCamera::fieldOfViewSwitch = false;
    if (gc.Playerotp != 0) {
        StartReturn(gc, inputHoldTime);
        return;
    }
    Entity* player = gc.player.entity();
    Entity* avatar = Avatar(gc);
    if (player) player->SetActive(false);
    if (avatar) {
        avatar->SetActive(true);
        if (player) avatar->node().SetPositionAndRotation(player->node().position(), player->node().rotation());
    } else {
        Debug::LogError("powers: no avatar for character " + std::to_string(gc.abilityPlayerNo));
    }
    switch (num) {
        case 0: {
            gc.radius = kBlastRadius;
            Trigger(avatar, "power1");
            Vec3 at = avatar ? avatar->node().position() : (player ? player->node().position() : Vec3{});
            gc.temp = Spawn(EffectTemplate(gc.SuperPower1Start), at, Quat{}, kEffectLife);
            if (Node* hand = BlastHand(gc)) hand->entity().SetActive(true);
            MGameController* self = &gc;
            gc.Invoke("SuperPowerEnd1", kBlastDelay, [self] { self->SuperPowerEnd1(); });
            break;
        }
        case 1:
            gc.StartTask("SpiritBall", SpiritBall(&gc));
            Trigger(avatar, "power4");
            break;
        case 2: Trigger(avatar, "power6"); break;
        case 3: Trigger(avatar, "power4"); break;
        default: break;
    }
    gc.Playerotp = 1;
    StartReturn(gc, inputHoldTime);
}

void SuperPowerEnd1(MGameController& gc) {
    if (Node* hand = BlastHand(gc)) hand->entity().SetActive(false);
    Entity* avatar = Avatar(gc);
    Vec3 at = avatar ? avatar->node().position() : (gc.player ? gc.player->position() : Vec3{});
    Entity* end = Spawn(EffectTemplate(gc.SuperPower1End), at, Quat{}, 0);
    gc.temp = end;
    effects::Play(EffectKind::Explosion, at + Vec3::Up());
    CallExplosion(gc);
    if (end) Destroy(end, kEffectLife);
}

void CallExplosion(MGameController& gc) {
    if (Node* p = gc.player.get()) powers::KillWithin(p->position(), gc.radius, gc.ExplosionTriggerLayers);
}

void UltiStartEffect(MGameController& gc) {
    ShowUltiHands(gc);
    Vec3 e = gc.node().eulerAngles();
    Spawn(gc.PowerUp, gc.node().position(), Quat::Euler(0, e.y, e.z), kEffectLife);
}

void UltiEndEffect(MGameController& gc) { ShowUltiHands(gc); }

void SpawnLeftHandFireBall(MGameController& gc) {
    Throw(gc, gc.FireBall, IsAvatar1(gc) ? gc.HandLeftp2.get() : gc.HandLeft.get());
}

void SpawnRightHandFireBall(MGameController& gc) {
    Throw(gc, gc.FireBall, IsAvatar1(gc) ? gc.HandRightp2.get() : gc.HandRight.get());
}

void SpawnBigBang(MGameController& gc) {
    Throw(gc, gc.BigBang, IsAvatar1(gc) ? gc.BigBangSpawnPointp2.get() : gc.BigBangSpawnPoint.get());
}

}  // namespace cr::superpowers
