/*
 * Builds the armed gang member as a template, puts copies of him on patrol routes, handles his
 * death and counts the gang for a status query. SpawnGangOnRoute collects the route's waypoints,
 * instantiates the template at them and hands each copy's AI the shared route. From there MEnemyAI
 * and MEnemyFOV drive him, until an "OnDeath" event makes GangMemberDeath shut both down. That
 * death also raises a per-world tally, which GangState reads next to the AIs still enabled.
 */
#include "scenes/gang/GangScene.h"

#include <memory>
#include <string>

#include "combat/MEnemyAI.h"
#include "combat/MEnemyFOV.h"
#include "combat/WaypointGroup.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/CharacterEvents.h"
#include "platform/character/Health.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/World.h"
#include "scenes/figures/Figures.h"

namespace cr {
namespace {

constexpr Color kJacket{0.45f, 0.05f, 0.08f, 1};
constexpr Color kSkin{0.72f, 0.55f, 0.42f, 1};
constexpr Color kBandana{0.08f, 0.08f, 0.08f, 1};
constexpr Color kTrousers{0.14f, 0.14f, 0.16f, 1};

// Built on the first call and shared by the members from then on, so a change to it shows on all
// of them.
std::shared_ptr<const AnimatorController> GangAnimator() {
    static std::shared_ptr<const AnimatorController> shared = [] {
        auto c = std::make_shared<AnimatorController>("GangMember");
        c->AddParameter("AnimState", AnimatorParameterType::Int);
        c->AddParameter("Attack", AnimatorParameterType::Bool);
        auto& base = c->AddLayer("Base");
        const char* states[] = {"Idle", "Walk", "Run", "Shoot"};
        for (const char* s : states) base.AddState(s);
        // A state's place in the array is the "AnimState" number that selects it: 0 plays Idle, 3
        // plays Shoot. Reordering the names would change the pose behind each number.
        for (int i = 0; i < 4; ++i)
            base.AddAnyStateTransition(states[i]).When("AnimState", AnimatorConditionMode::Equals,
                                                       static_cast<float>(i));
        return c;
    }();
    return shared;
}

// How many members died in this world: kept on a hidden entity of the scene, so a new scene
// starts from nought.
class GangTally : public Component {
public:
    int killed = 0;
};

// Returns null when there is no tally and `create` is false, so that merely reading the count adds
// no entity to the world.
GangTally* Tally(World& w, bool create) {
    if (GangTally* t = w.FindObjectOfType<GangTally>(true)) return t;
    if (!create) return nullptr;
    return w.CreateEntity("GangTally")->AddComponent<GangTally>();
}

// The member's death: counts it once (MEnemyAI::Dead), silences his gun and eyes, lays the
// figure down and takes the body away a little later.
class GangMemberDeath : public Component {
public:
    Ref<MEnemyAI> ai;
    // Handed over by the builder, because the sight component sits on the eyes' entity and not on
    // the root beside this one.
    Ref<MEnemyFOV> fov;
    NodeRef figure;

    void OnEnable() override { CharacterEvents::Register(&entity(), "OnDeath", this, &GangMemberDeath::Died); }
    void OnDisable() override { CharacterEvents::Unregister(&entity(), "OnDeath", this, &GangMemberDeath::Died); }

    void Died() {
        // The flag is set before any other work, so a repeated "OnDeath" neither counts him twice
        // nor lays him down again.
        if (dead_) return;
        dead_ = true;
        Tally(world(), true)->killed += 1;
        if (MEnemyAI* a = ai.get()) {
            // Dead() goes first, while the AI is still enabled; the stops after it then also end
            // any task or delayed call it leaves running.
            a->Dead();
            a->StopAllTasks();
            a->CancelInvoke();
            a->isAttacking = false;
            // With the tasks and delayed calls cancelled, a flash lit at the moment of death could
            // stay lit on the body.
            if (Entity* flash = a->muzzleFlash.get()) flash->SetActive(false);
            // Also takes him out of GangState's live count while his body still lies in the
            // street.
            a->SetEnabled(false);
        }
        if (MEnemyFOV* f = fov.get()) {
            f->StopAllTasks();
            f->SetEnabled(false);
        }
        LayBodyDown(entity(), figure.get(), kGangBodyStays);
    }

private:
    bool dead_ = false;
};

// The order matters: the figure comes before the gun its hands hold, and the agent, animator and
// audio source before the AI that is given them. The death handler comes last, as it refers to the
// AI, the eyes and the figure.
void BuildGangMember(Entity& root) {
    root.tag = "Enemy";
    BodyLook look;
    look.skin = look.hands = kSkin;
    look.shirt = look.sleeves = kJacket;
    look.longSleeves = true;
    look.trousers = kTrousers;
    look.shoes = kBandana;
    look.hairStyle = Hair::Bald;
    look.width = 1.12f;
    const Figure f = BuildFigure(root, look);
    Entity* band = Child(*f.head, "Bandana", {0, 0.1f, 0});
    Mesh(*band, MeshKind::Cylinder, {0.33f, 0.1f, 0.33f}, kBandana);
    Mesh(*band, MeshKind::Box, {0.08f, 0.06f, 0.16f}, kBandana)->center = {0.05f, -0.02f, -0.2f};
    // The rifle stays level on the centre line, so a shot leaves along his facing and meets the
    // player he turns to; the muzzle stands clear of his own capsule. His hands carry its model
    // across the body and shoulder it while he attacks.
    const HeldGun gun = BuildHeldGun(f, "Rifle", {0, 1.35f, 0.45f}, Grip::Shoulder, 0.75f, 0.4f, 0.2f);

    AddBodyCollider(root);
    auto* agent = AddWalkingAgent(root, kGangWalkSpeed, 0.5f);
    auto* anim = root.AddComponent<Animator>(GangAnimator());
    root.AddComponent<Health>()->maxHealth = kGangHealth;
    auto* audio = root.AddComponent<AudioSource>();

    auto* ai = root.AddComponent<MEnemyAI>();
    ai->agent = agent;
    ai->closePath = false;
    ai->stopAndWatchOnWaypoint = true;
    ai->stopAndWatchOnWaypointRandomly = true;
    ai->anim = anim;
    ai->walkSpeed = kGangWalkSpeed;
    ai->runSpeed = kGangRunSpeed;
    ai->speedAmt = kGangWalkSpeed;
    ArmShooter(*ai, gun, audio, kGangSpread);

    // Eyes looking straight up: the band of the sight check is the ring round him.
    Entity* eyes = AddAllRoundEyes(root, kGangEyeHeight);
    auto* fov = eyes->AddComponent<MEnemyFOV>();
    fov->enemyAI = ai;

    auto* death = root.AddComponent<GangMemberDeath>();
    death->ai = ai;
    death->fov = fov;
    death->figure = f.figure;
}

}  // namespace

const Template* GangMemberTemplate(World&) {
    static const Template* registered = TemplateStore::Register(kGangMemberTemplate, BuildGangMember);
    return registered;
}

WaypointGroup* RouteGroup(Entity& route) {
    WaypointGroup* wg = route.GetComponent<WaypointGroup>();
    if (!wg) wg = route.AddComponent<WaypointGroup>();
    // Runs on each call, also for a group that already existed.
    wg->Collect();
    return wg;
}

// The result can be shorter than `count`, since a missing waypoint or a failed instantiation skips
// that member; an index in it need not match a waypoint.
std::vector<Entity*> SpawnGangOnRoute(World& w, Entity& route, int count) {
    std::vector<Entity*> out;
    WaypointGroup* wg = RouteGroup(route);
    const int n = wg->Count();
    if (n == 0) return out;
    const Template* t = GangMemberTemplate(w);
    for (int i = 0; i < count; ++i) {
        // The remainder wraps round the route: with 3 waypoints, 5 members stand at 0, 1, 2, 0, 1,
        // and the one at 2 faces 0.
        Node* at = wg->At(i % n);
        Node* next = wg->At((i + 1) % n);
        if (!at) continue;
        Quat facing{};
        // On a route of one waypoint the next is the same node, and he keeps the default facing.
        if (next && next != at) {
            Vec3 d = next->position() - at->position();
            // Flattened so that he stays upright on a slope: from (10, 0, 5) to (10, 2, 9) leaves
            // (0, 0, 4), straight along +z. Waypoints right above each other leave no length to
            // normalize, hence the check.
            d.y = 0;
            if (d.Length() > 1e-3f) facing = Quat::LookRotation(d.Normalized());
        }
        Entity* m = w.Instantiate(t, at->position(), facing);
        if (!m) continue;
        if (auto* ai = m->GetComponent<MEnemyAI>()) ai->SetMe(wg);
        out.push_back(m);
    }
    return out;
}

// Counts every enabled MEnemyAI in the world, however it was made. The tests for attacking,
// chasing and reloading are independent, so one member can add to several.
GangStateInfo GangState(World& w) {
    GangStateInfo s;
    for (MEnemyAI* ai : w.FindObjectsOfType<MEnemyAI>()) {
        if (!ai->enabled() || ai->entity().destroyed()) continue;
        ++s.members;
        s.at.push_back(ai->node().position());
        if (ai->isAttacking) ++s.attacking;
        if (ai->IsTaskRunning("GoBackToPatrol")) ++s.chasing;
        if (ai->isReloading) ++s.reloading;
    }
    if (GangTally* t = Tally(w, false)) s.killed = t->killed;
    return s;
}

}  // namespace cr
