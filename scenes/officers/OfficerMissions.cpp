/*
 * Builds the officer missions from a table of plans, along with the characters they spawn. Each
 * plan becomes an inactive OKMission whose enemies and spawn points are parallel lists, officers
 * first and guards after them, with the way points running beside the officers. The characters
 * come from templates registered once, and an OfficerDeath on each root answers that member's
 * death. BuildOfficerMissions appends the missions to the officer dealer's list, so it has to run
 * before the dealers are built from those lists.
 */
#include "scenes/officers/OfficerMissions.h"

#include <algorithm>
#include <memory>

#include "combat/MTargetEnemeyAI.h"
#include "combat/TargetFOV.h"
#include "combat/WaypointGroup.h"
#include "core/MGameController.h"
#include "missions/MDealers.h"
#include "missions/OKMission.h"
#include "platform/animation/Animator.h"
#include "platform/character/CharacterEvents.h"
#include "platform/character/Health.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/log/Debug.h"
#include "platform/minimap/MinimapMarker.h"
#include "platform/pathmover/WaypointPath.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/World.h"
#include "scenes/city/City.h"
#include "scenes/figures/Figures.h"
#include "scenes/gang/GangScene.h"

namespace cr {
namespace {

constexpr Color kSuit{0.42f, 0.44f, 0.48f, 1};
constexpr Color kSkin{0.9f, 0.74f, 0.6f, 1};
constexpr Color kHat{0.1f, 0.1f, 0.12f, 1};
constexpr Color kTie{0.6f, 0.1f, 0.12f, 1};
constexpr Color kMark{0.95f, 0.15f, 0.15f, 1};
constexpr float kEyeHeight = 1.6f;
// The cut-scene camera flies this high over the streets.
constexpr float kCameraHeight = 35.f;

// Targets and routes pair up by index. The lone 3 is a zero-based index into the targets: target3
// stands watch while the other three walk. Four officers and three guards make seven, of whom any
// four will do.
const std::vector<OfficerMissionPlan> kPlans = {
    {"OfficersMission1",
     {"A crew of crooked officers meets in the blocks up north today.",
      "Take out four of them - officers or their guards, I don't care which.",
      "The officers run once they see you; the guards shoot. The sniper rifle is in your gun cycle."},
     {"officers1/target0", "officers1/target1", "officers1/target2", "officers1/target3"},
     {"officers1/route0", "officers1/route1", "officers1/route2", "officers1/route3"},
     {3},
     {"officers1/gang0", "officers1/gang1", "officers1/gang2"},
     4, 1000, 3, 30},
};

// One controller serves every officer: it is built on the first call and the same pointer is
// returned afterwards. It is const because a change would reach all of them.
std::shared_ptr<const AnimatorController> OfficerAnimator() {
    static std::shared_ptr<const AnimatorController> shared = [] {
        auto c = std::make_shared<AnimatorController>("OfficerTarget");
        c->AddParameter("Speed", AnimatorParameterType::Float);
        auto& base = c->AddLayer("Base");
        base.AddState("Idle");
        return c;
    }();
    return shared;
}

// Returns the mark so that the caller can give it to OfficerDeath, which hides it again with the
// same two calls.
MinimapMarker* AddMark(Entity& root) {
    auto* mark = root.AddComponent<MinimapMarker>();
    mark->icon = "target";
    mark->color = kMark;
    mark->size = 12.f;
    mark->clampToBorder = true;
    // Off the map until a squad mission shows it.
    mark->SetActive(false);
    mark->Hide();
    return mark;
}

// A squad member's death: off the map at once; an officer also counts the kill once
// (MTargetEnemeyAI::Dead), stops, lies down and is taken away a little later. A guard's own
// death handling does the same for him.
class OfficerDeath : public Component {
public:
    // Set for officers only. On a guard it stays empty, and Died then does nothing beyond hiding
    // the mark.
    Ref<MTargetEnemeyAI> ai;
    // Sits on the eyes entity below the root, so it has to be stopped separately from the AI.
    Ref<TargetFOV> fov;
    Ref<MinimapMarker> mark;
    NodeRef figure;

    void OnEnable() override { CharacterEvents::Register(&entity(), "OnDeath", this, &OfficerDeath::Died); }
    // Must name the same entity, event and method as the registration, so that no death is
    // delivered to a component that is switched off.
    void OnDisable() override { CharacterEvents::Unregister(&entity(), "OnDeath", this, &OfficerDeath::Died); }

    void Died() {
        // A repeated OnDeath must not count the kill twice. The flag is never reset, so an
        // instance handles one death.
        if (dead_) return;
        dead_ = true;
        if (MinimapMarker* m = mark.get()) {
            m->SetActive(false);
            m->Hide();
        }
        MTargetEnemeyAI* a = ai.get();
        if (!a) return;
        a->Dead();
        a->StopAllTasks();
        a->SetEnabled(false);
        if (TargetFOV* f = fov.get()) {
            f->StopAllTasks();
            f->SetEnabled(false);
        }
        LayBodyDown(entity(), figure.get(), kTargetBodyStays);
    }

private:
    bool dead_ = false;
};

// Fills the root of a template. Whether he stands watch is the only difference between the two
// officer templates.
void BuildOfficerTarget(Entity& root, bool standWatch) {
    root.tag = "Enemy";
    BodyLook look;
    look.skin = look.hands = kSkin;
    look.shirt = look.sleeves = look.trousers = kSuit;
    look.longSleeves = true;
    look.shoes = kHat;
    look.hair = {0.3f, 0.25f, 0.2f, 1};
    const Figure f = BuildFigure(root, look);
    Entity* tie = Child(*f.figure, "Tie", {0, 1.5f, 0.14f});
    Mesh(*tie, MeshKind::Box, {0.08f, 0.3f, 0.02f}, kTie);
    Entity* hat = Child(*f.head, "Hat", {0, 0.16f, 0});
    Mesh(*hat, MeshKind::Cylinder, {0.46f, 0.12f, 0.46f}, kHat);

    AddBodyCollider(root);
    auto* agent = AddWalkingAgent(root, kTargetWalkSpeed, 0.5f);
    auto* anim = root.AddComponent<Animator>(OfficerAnimator());
    root.AddComponent<Health>()->maxHealth = kTargetHealth;

    auto* ai = root.AddComponent<MTargetEnemeyAI>();
    ai->agent = agent;
    ai->anim = anim;
    ai->closePath = true;  // the routes are rounds of a block
    ai->standWatch = standWatch;
    // The agent above, walkSpeed and speedAmt all start from the same constant, so he sets off at
    // a walk and the AI agrees with the agent about his pace.
    ai->walkSpeed = kTargetWalkSpeed;
    ai->runSpeed = kTargetRunSpeed;
    ai->speedAmt = kTargetWalkSpeed;

    // Eyes looking straight up: the band of the sight check is the ring round him.
    Entity* eyes = AddAllRoundEyes(root, kEyeHeight);
    auto* fov = eyes->AddComponent<TargetFOV>();
    fov->enemyAI = ai;

    auto* death = root.AddComponent<OfficerDeath>();
    death->ai = ai;
    death->fov = fov;
    death->mark = AddMark(root);
    death->figure = f.figure;
}

// The average of the points: (0, 0, 0), (10, 0, 0) and (20, 0, 30) give (10, 0, 10). An empty list
// returns the fallback and so never divides by zero.
Vec3 Centre(const std::vector<Vec3>& points, const Vec3& fallback) {
    if (points.empty()) return fallback;
    Vec3 sum{};
    for (const Vec3& p : points) sum = sum + p;
    return sum * (1.f / static_cast<float>(points.size()));
}

}  // namespace

const std::vector<OfficerMissionPlan>& OfficerMissionPlans() { return kPlans; }

// Both variants are registered on the first call, whichever one is asked for, each under its own
// name. Later calls only choose between the two pointers.
const Template* OfficerTargetTemplate(World&, bool standWatch) {
    static const Template* walking =
        TemplateStore::Register(kOfficerTargetTemplate, [](Entity& root) { BuildOfficerTarget(root, false); });
    static const Template* standing =
        TemplateStore::Register(kOfficerSentryTemplate, [](Entity& root) { BuildOfficerTarget(root, true); });
    return standWatch ? standing : walking;
}

// A guard is a gang member with a mark and an OfficerDeath added. The world is needed only on the
// first call, to obtain the base template.
const Template* OfficerGangTemplate(World& w) {
    static const Template* registered = DeriveTemplate(kOfficerGangTemplate, GangMemberTemplate(w), [](Entity& root) {
        auto* death = root.AddComponent<OfficerDeath>();
        death->mark = AddMark(root);
    });
    return registered;
}

OKMission* BuildOfficerMission(World& w, City& city, const OfficerMissionPlan& plan) {
    const Template* guard = OfficerGangTemplate(w);
    w.BeginBuild();
    auto* m = AddMissionEntity<OKMission>(w, plan.name, plan.statements, plan.minutes, plan.seconds);
    m->isGangsterSquad = true;
    m->gansterToKill = plan.toKill;
    m->reward = plan.reward;

    std::vector<Vec3> where;
    // Adds to all three lists or to none, so an index means the same squad member in enemies and
    // spawnPoints. False tells the officers' loop to leave out the route as well.
    auto place = [&](const std::string& spot, const Template* t) -> bool {
        Entity* at = city.Place("spot", spot);
        if (!at) {
            Debug::LogWarning("officers: the city has no spot " + spot + " for " + plan.name);
            return false;
        }
        m->enemies.push_back(t);
        m->spawnPoints.emplace_back(&at->node());
        where.push_back(at->node().position());
        return true;
    };
    // Officers first, each with its route at the same index; the guards after them have none.
    for (size_t i = 0; i < plan.targets.size(); ++i) {
        const bool stands = std::find(plan.standing.begin(), plan.standing.end(), static_cast<int>(i)) !=
                            plan.standing.end();
        // Skipping the whole turn keeps the lists aligned. If the spot of target1 is missing,
        // target2 becomes enemy 1, and its route, still read at plan index 2, becomes way point
        // entry 1.
        if (!place(plan.targets[i], OfficerTargetTemplate(w, stands))) continue;
        Entity* route = i < plan.routes.size() ? city.Place("route", plan.routes[i]) : nullptr;
        if (!route && i < plan.routes.size())
            Debug::LogWarning("officers: the city has no route " + plan.routes[i] + " for " + plan.name);
        // An officer without a route gets a null entry; leaving it out would shift the routes of
        // all officers after him.
        m->wayPoints.emplace_back(route ? RouteGroup(*route) : nullptr);
    }
    // The result can be ignored: a missing spot is logged and costs one guard, and there is no
    // route to keep in step.
    for (const std::string& spot : plan.guards) place(spot, guard);

    // The cut-scene rises over the officer dealer and flies over the meeting place.
    Entity* dealer = city.Place("dealer", MOfficersDealer::kKind);
    const Vec3 from = dealer ? dealer->node().position() : Vec3{};
    // If no spot was found, the camera flies to a point 60 units along z from the dealer, so the
    // path still has a length: a dealer at (10, 0, 20) gives (10, 0, 80). Without a dealer place
    // it starts at the world's origin.
    const Vec3 to = Centre(where, from + Vec3{0, 0, 60});
    m->cameraPath = RiseAndFlyCameraPath(w, m->entity(), from, to, kCameraHeight);
    w.EndBuild();
    return m;
}

void BuildOfficerMissions(World& w, MGameController& gc, City& city, DealerMissionLists& missions) {
    // The squad is pointed out on screen: the HUD needs the objective marker's template.
    if (!gc.screenIndicator) gc.screenIndicator = ScreenIndicatorTemplate();
    // Creates the list if the dealer has none yet and otherwise adds to its end, so missions
    // already there stay first and the plans follow in table order.
    auto& list = missions[MOfficersDealer::kKind];
    for (const OfficerMissionPlan& plan : kPlans) {
        list.push_back(&BuildOfficerMission(w, city, plan)->entity());
    }
}

}  // namespace cr
