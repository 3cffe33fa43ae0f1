/*
 * Fires a gun carried by a character. Update turns held buttons into the aim flag and calls to
 * Fire, which callers without input may also use directly. Fire decides whether a shot may go off
 * and keeps ammunition, cadence and counters; Shoot casts the ray and deals damage and push;
 * ShowShot only draws the outcome. Reload is a task that shares bullets_ and reloading_ with Fire.
 * When no shot leaves the gun, Fire returns an empty result.
 */
#include "platform/character/ShootableWeapon.h"

#include "platform/animation/Animator.h"
#include "platform/character/CharacterEvents.h"
#include "platform/character/CharacterLocomotion.h"
#include "platform/character/Health.h"
#include "platform/character/internal/Sweep.h"
#include "platform/flight/Effects.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"

namespace cr {

void ShootableWeapon::Awake() { bullets_ = magazineSize; }

void ShootableWeapon::OnEnable() {
    // A reload that never ran to its end would leave this flag set and Fire refusing for good.
    // With the magazine still empty, the next Fire starts a new reload.
    reloading_ = false;
    if (Entity* flash = muzzleFlash.get()) flash->SetActive(false);
}

Entity* ShootableWeapon::owner() const {
    for (const Node* n = &node(); n; n = n->parent())
        if (n->entity().GetComponent<CharacterLocomotion>()) return &n->entity();
    return nullptr;
}

void ShootableWeapon::OnDisable() { SetAim(false); }

void ShootableWeapon::SetAim(bool aim) {
    Entity* who = owner();
    Animator* a = who ? who->GetComponent<Animator>() : nullptr;
    if (a && a->HasParameter("Aim") && a->GetBool("Aim") != aim) a->SetBool("Aim", aim);
}

void ShootableWeapon::Update() {
    if (!useInput) return;
    Entity* who = owner();
    auto* loco = who ? who->GetComponent<CharacterLocomotion>() : nullptr;
    if (!loco || !loco->useInput) return;
    const bool fire = Input::GetButton("fire");
    // Off foot this passes false, so the flag drops even while the button stays held.
    SetAim(loco->mode() == CharacterMode::OnFoot && (fire || Input::GetButton("zoom")));
    if (fire) Fire();
}

ShotResult ShootableWeapon::Fire() {
    Entity* who = owner();
    auto* loco = who ? who->GetComponent<CharacterLocomotion>() : nullptr;
    if (loco && loco->mode() != CharacterMode::OnFoot) return {};
    if (reloading_ || Time::time() < nextShotTime_) return {};
    if (magazineSize > 0 && bullets_ <= 0) {
        StartTask("Reload", Reload());
        return {};
    }
    // At 8 shots a second the next one waits 0.125 s; a rate of 0 or less sets no wait. Counting
    // from now, not from the previous due time, keeps idle time from adding up to a burst.
    nextShotTime_ = Time::time() + (fireRate > 0 ? 1.0 / fireRate : 0.0);
    if (magazineSize > 0) --bullets_;
    ShotResult r = Shoot();
    ++shotsFired_;
    if (who) CharacterEvents::Raise(who, "OnWeaponFired");
    if (r.damaged) ++hitsLanded_;
    if (magazineSize > 0 && bullets_ <= 0) StartTask("Reload", Reload());
    return r;
}

ShotResult ShootableWeapon::Shoot() {
    Entity* who = owner();
    auto* loco = who ? who->GetComponent<CharacterLocomotion>() : nullptr;
    Vec3 origin, dir;
    if (Entity* view = loco ? loco->lookSource.get() : nullptr; view && view->activeInHierarchy()) {
        origin = view->node().position();
        dir = view->node().forward();
        // Turns the character about the vertical axis only. A view almost straight up or down
        // gives no usable heading, so he keeps the one he has.
        Vec3 flat{dir.x, 0, dir.z};
        if (flat.SqrLength() > 1e-6f) loco->SetRotation(Quat::LookRotation(flat.Normalized()));
    } else {
        const Node& from = who ? who->node() : node();
        origin = from.position() + Vec3::Up() * 1.4f;
        dir = from.forward();
    }
    if (Entity* flash = muzzleFlash.get()) {
        flash->SetActive(true);
        // Drops the hide still pending from the previous shot, which would cut this flash short
        // when muzzleFlashTime is longer than the gap between shots.
        CancelInvoke("HideMuzzleFlash");
        Ref<Entity> keep = flash;
        Invoke("HideMuzzleFlash", muzzleFlashTime, [keep] {
            if (Entity* f = keep.get()) f->SetActive(false);
        });
    }

    Node* ownerNode = who ? &who->node() : nullptr;
    auto own = [ownerNode](const Collider* c) {
        return c && ownerNode && (&c->node() == ownerNode || c->node().IsChildOf(ownerNode));
    };
    ShotResult result;
    float d;
    Vec3 normal;
    Collider* col = nullptr;
    // Radius 0 selects a plain ray. It starts at the camera behind the shooter, so his own
    // colliders must be passed through.
    if (!sweep::Cast(own, origin, 0.f, dir, range, hitMask, d, normal, &col) || !col) {
        ShowShot(origin + dir * range, dir, result);
        return result;
    }
    result.hit = true;
    result.point = origin + dir * d;
    result.normal = normal;
    result.entity = &col->entity();
    if (Health* h = col->entity().GetComponentInParent<Health>(); h && h->IsAlive()) {
        float before = h->value();
        h->Damage(damage, result.point, dir * force, who);
        // A Health may keep its value despite the call, so the hit counts only if the value fell
        // or the target died.
        result.damaged = h->value() < before || !h->IsAlive();
    }
    if (Rigidbody* body = col->attachedRigidbody(); body && !body->isKinematic())
        body->AddForceAtPosition(dir * force, result.point, ForceMode::Impulse);
    ShowShot(result.point, dir, result);
    return result;
}

void ShootableWeapon::ShowShot(const Vec3& end, const Vec3& dir, const ShotResult& r) const {
    if (!effects::Enabled()) return;
    Vec3 muzzle;
    if (Entity* flash = muzzleFlash.get()) {
        muzzle = flash->node().position();
    } else {
        Entity* who = owner();
        const Node& from = who ? who->node() : node();
        muzzle = from.position() + Vec3::Up() * 1.3f + from.forward() * 0.5f;
    }
    bool body = r.entity && r.entity->GetComponentInParent<Health>();
    effects::PlayShot(muzzle, dir, end, r.hit, body, r.normal);
}

Task ShootableWeapon::Reload() {
    reloading_ = true;
    co_await Seconds(reloadTime);
    bullets_ = magazineSize;
    reloading_ = false;
}

}  // namespace cr
