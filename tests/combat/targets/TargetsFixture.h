/*
 * Builds a fresh world for each test and moves it on by hand in fixed frames. SetUp registers a
 * player template, names it in the game manager, and wires camera, controller and start points
 * inside one build block, after which the controller must hold a player. Tests then place that
 * player, add routes and targets, and let time pass through Run. Stored settings, game manager,
 * console input and the field-of-view switch live outside the World, so TearDown puts them back
 * for the next test.
 */
#pragma once
// A flat walkable square with the gameplay controller, a player standing on it (a "Player"
// capsule carrying the game's five gun sets, the last one the sniper rifle with its scope), the
// player's third-person camera, and, on demand, mission targets: a capsule on a navigation agent with the target AI
// and, on a child at head height, its sight check. Routes are entities whose children are the
// waypoints.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "combat/MSniperRifle.h"
#include "combat/MTargetEnemeyAI.h"
#include "combat/TargetFOV.h"
#include "combat/WaypointGroup.h"
#include "core/EquipWeapon.h"
#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "platform/animation/Animator.h"
#include "platform/character/CharacterLocomotion.h"
#include "platform/character/Health.h"
#include "platform/character/ItemSets.h"
#include "platform/character/ThirdPersonCamera.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "platform/storage/StoredSettings.h"
#include "support/FlatNavMesh.h"

namespace cr::test {

// The static's initialiser runs once, so all targets share one controller. It has a single state
// and no transitions; tests read the Speed parameter back to see what the AI wrote.
inline std::shared_ptr<const AnimatorController> TargetAnimator() {
    static auto shared = [] {
        auto c = std::make_shared<AnimatorController>("TargetTest");
        c->AddParameter("Speed", AnimatorParameterType::Float);
        c->AddLayer("Base").AddState("Idle");
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return shared;
}

class TargetsWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 30;

    World world;
    MGameController* gc = nullptr;
    Entity* player = nullptr;
    Camera* cam = nullptr;
    ThirdPersonCamera* camera = nullptr;
    std::string dataDir;

    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array. A new
        // directory per test makes the stored mission totals start from nothing.
        char tmpl[] = "/tmp/cityrush-targets-XXXXXX";
        dataDir = mkdtemp(tmpl);
        StoredSettings::Open(dataDir);
        // The same name goes into playerName below, which ties the controller's player to this
        // template.
        TemplateStore::Register("TargetsRunner", [](Entity& e) {
            e.tag = "Player";
            auto* capsule = e.AddComponent<CapsuleCollider>();
            capsule->SetRadius(0.35f);
            capsule->SetHeight(1.8f);
            // Half the height, so the capsule's bottom (0.9 - 0.9 = 0) is at the entity's origin
            // and a node position means the feet.
            capsule->SetCenter({0, 0.9f, 0});
            e.AddComponent<Health>();
            e.AddComponent<CharacterLocomotion>();
            // Guns as the game's characters carry them: 0 fists, 1 and 2 pistol, 3 rifle, 4 sniper.
            auto* sets = e.AddComponent<ItemSetManager>();
            auto gun = [&e](const char* name) {
                Entity* g = e.world().CreateEntity(name, &e.node());
                g->AddComponent<MeshRenderer>(MeshKind::Box, Vec3{0.1f, 0.14f, 1.2f}, Color::White());
                return g;
            };
            Entity* pistol = gun("Pistol");
            Entity* rifle = gun("Rifle");
            Entity* sniper = gun("Sniper");
            sniper->AddComponent<MSniperRifle>()->sniperRenderer = sniper->GetComponent<MeshRenderer>();
            // A set's number is its place in this list, so the order matters. Sets 1 and 2 hold
            // the same pistol entity, and the fists have none.
            sets->itemSets = {{"Fists", {}}, {"Pistol", {pistol}}, {"Pistol", {pistol}}, {"Rifle", {rifle}},
                              {"Sniper", {sniper}}};
            e.AddComponent<EquipAbility>();
        });
        MGameManager::Instance().playerName = "TargetsRunner";
        MGameManager::Instance().ResetMe();

        world.System<NavigationSystem>().SetNavMesh(FlatNavMesh(100));
        ASSERT_TRUE(world.System<NavigationSystem>().hasNavMesh());
        // A static shared by all cameras, which a test may have turned off; hence it is set here
        // and again in TearDown.
        ThirdPersonCamera::fieldOfViewSwitch = true;
        world.CreateEntity("Ground")->AddComponent<PlaneCollider>();
        world.BeginBuild();
        Entity* camEntity = world.CreateEntity("PlayerCamera");
        cam = camEntity->AddComponent<Camera>();
        camera = camEntity->AddComponent<ThirdPersonCamera>();
        camera->useInput = true;
        Entity* g = world.CreateEntity("GameController");
        gc = g->AddComponent<MGameController>();
        gc->EquipWeapon_Obj = g->AddComponent<EquipWeapon>();
        // All four start points coincide, so the player begins at z = -60 whichever one is picked,
        // well away from targets built near the origin.
        for (int i = 0; i < 4; ++i) {
            Entity* s = world.CreateEntity("Start" + std::to_string(i));
            s->node().SetPosition({0, 0, -60});
            gc->playerSpawnPoint.push_back(&s->node());
        }
        world.EndBuild();
        player = gc->player.entity();
        ASSERT_NE(player, nullptr);
        camera->character = player;
        Run(0.1f);
    }
    void TearDown() override {
        ThirdPersonCamera::fieldOfViewSwitch = true;
        Input::ClearSource(InputSource::Console);
        StoredSettings::Close();
        std::filesystem::remove_all(dataDir);
        MGameManager::Instance().playerName = "Tommy";
        MGameManager::Instance().ResetMe();
    }

    // Counts time in whole frames. The small slack absorbs float rounding in the sum: Run(0.1f)
    // takes three steps, where a total falling just short of 0.1 would otherwise add a fourth.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kDt) world.Step(kDt);
    }
    void PlacePlayer(const Vec3& p) {
        player->node().SetPosition(p);
        Physics::SyncTransforms();
    }

    /// A route through `points`, in order.
    WaypointGroup* Route(const std::vector<Vec3>& points) {
        Entity* r = world.CreateEntity("Route");
        for (size_t i = 0; i < points.size(); ++i) {
            Entity* wp = world.CreateEntity("Waypoint" + std::to_string(i), &r->node());
            wp->node().SetPosition(points[i]);
        }
        auto* wg = r->AddComponent<WaypointGroup>();
        // Gathers the children now, in creation order, so At(i) matches points[i] before any frame
        // has run.
        wg->Collect();
        return wg;
    }

    struct Target {
        Entity* root = nullptr;
        MTargetEnemeyAI* ai = nullptr;
        TargetFOV* fov = nullptr;
        NavMeshAgent* agent = nullptr;
        Animator* anim = nullptr;
    };
    /// A target at `at`, its eyes 1.6 above its feet looking along `eyesForward` (world).
    Target MakeTarget(const Vec3& at, bool standWatch, const Vec3& eyesForward = {0, 0, 1}) {
        Target t;
        world.BeginBuild();
        t.root = world.CreateEntity("Officer");
        t.root->tag = "Enemy";
        t.root->node().SetPosition(at);
        auto* capsule = t.root->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.35f);
        capsule->SetHeight(1.8f);
        capsule->SetCenter({0, 0.9f, 0});
        t.agent = t.root->AddComponent<NavMeshAgent>();
        t.anim = t.root->AddComponent<Animator>(TargetAnimator());
        t.ai = t.root->AddComponent<MTargetEnemeyAI>();
        t.ai->agent = t.agent;
        t.ai->anim = t.anim;
        t.ai->standWatch = standWatch;
        t.ai->walkSpeed = 1.5f;
        t.ai->runSpeed = 4;
        Entity* eyes = world.CreateEntity("Eyes", &t.root->node());
        eyes->node().SetLocalPosition({0, 1.6f, 0});
        // The up vector must not be parallel to the view direction, or no rotation is defined. For
        // eyes looking straight up, {0, 1, 0}, |y| is 1 and the z axis serves as up; for the
        // default {0, 0, 1} it is the usual Up.
        eyes->node().SetRotation(Quat::LookRotation(eyesForward, std::fabs(eyesForward.y) > 0.9f ? Vec3{0, 0, 1} : Vec3::Up()));
        t.fov = eyes->AddComponent<TargetFOV>();
        t.fov->enemyAI = t.ai;
        world.EndBuild();
        return t;
    }
};

}  // namespace cr::test
