#include "scenes/police/PoliceScene.h"

#include <string>

#include "core/MGameController.h"
#include "core/MPooler.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/log/Debug.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/VehicleFactory.h"
#include "police/MPoliceController.h"
#include "police/PoliceEsacpeAreaAnimation.h"

namespace cr {

namespace {
constexpr int kStarCount = 5;
constexpr float kStarSize = 44;
constexpr float kStarGap = 6;
constexpr float kSpawnPointRadius = 1;
// A thin disc: its height grows with the marker's scale (twice the escape distance), so a
// 300-unit escape distance still makes a disc only 0.3 high.
constexpr float kMarkerThickness = 0.0005f;
constexpr Color kMarkerBlue{0, 0, 1, 1};
constexpr Color kMarkerBlink{0.35f, 0.7f, 1, 0.3f};

// The controller's activation switches the police on (spawn points shown, police cars told)
// and its deactivation switches them off again: the scene's binding of those two hooks.
class PoliceChaseHooks : public Component {
public:
    Ref<MGameController> gameController;
    void OnEnable() override {
        if (MGameController* gc = gameController.get()) gc->ActivatePolice();
    }
    void OnDisable() override {
        if (MGameController* gc = gameController.get()) gc->DeActivatePolice();
    }
};

ui::RectTransform* Place(Entity* e, Vec2 anchor, Vec2 pos, Vec2 size) {
    auto* rt = e->AddComponent<ui::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

Entity* BuildStars(World& w, Node* hud, MPoliceController& police) {
    if (!hud) {
        Entity* canvas = w.CreateEntity("PoliceHud");
        auto* c = canvas->AddComponent<ui::Canvas>();
        c->referenceResolution = {1280, 720};
        hud = &canvas->node();
    }
    const float width = kStarCount * kStarSize + (kStarCount - 1) * kStarGap;
    Entity* row = w.CreateEntity("Stars", hud);
    // Top right, under the gun button and its icons.
    Place(row, {1, 1}, {-(width / 2 + 20), -185}, {width, kStarSize});
    for (int i = 0; i < kStarCount; ++i) {
        Entity* e = w.CreateEntity("Star" + std::to_string(i + 1), &row->node());
        Place(e, {0, 0.5f}, {kStarSize / 2 + i * (kStarSize + kStarGap), 0}, {kStarSize, kStarSize});
        auto* img = e->AddComponent<ui::Image>();
        img->sprite = "star";
        img->color = Color::White();
        img->raycastTarget = false;
        police.stars.push_back(img);
    }
    return row;
}

// A disc of diameter 1 that the police controller scales to the escape distance: it is shown
// on the minimap (a disc hundreds of units wide seen from the street would be a blue sheet over
// the city).
Entity* BuildEscapeArea(World& w) {
    Entity* marker = w.CreateEntity("PoliceEscapeArea");
    marker->SetLayer(kMapOnlyLayer);
    marker->AddComponent<MeshRenderer>(MeshKind::Cylinder, Vec3{1, kMarkerThickness, 1}, kMarkerBlue);
    marker->AddComponent<PoliceEsacpeAreaAnimation>()->secondColor = kMarkerBlink;
    marker->SetActive(false);
    return marker;
}

Entity* BuildSpawnPoints(World& w, const std::vector<Vec3>& points, int layer) {
    Entity* root = w.CreateEntity("PoliceSpawnPoints");
    for (size_t i = 0; i < points.size(); ++i) {
        Entity* p = w.CreateEntity("PoliceSpawnPoint" + std::to_string(i), &root->node());
        p->node().SetPosition(points[i]);
        p->SetLayer(layer);
        auto* sphere = p->AddComponent<SphereCollider>();
        sphere->SetRadius(kSpawnPointRadius);
        sphere->SetTrigger(true);
    }
    // Found by the spawn search only: they touch nothing.
    auto& physics = w.System<PhysicsWorld>();
    for (int other = 0; other < 32; ++other) physics.IgnoreLayerCollision(layer, other, true);
    return root;
}
}  // namespace

const Template* PoliceCarTemplate() {
    if (const Template* t = TemplateStore::Find(kPoliceCarTemplate)) return t;
    return TemplateStore::Register(kPoliceCarTemplate, [](Entity& root) {
        root.AddComponent<MPooler>()->poolName = PoolName::PoliceCarPool;
        VehicleParams params;
        params.name = "PoliceCarBody";
        params.position = root.node().position();
        params.yaw = root.node().eulerAngles().y;
        params.color = Color{0.1f, 0.2f, 0.75f, 1};
        Entity* body = BuildCar(root.world(), params);
        body->node().SetParent(&root.node(), true);
    });
}

PoliceSceneParts BuildPoliceController(World& w, MGameController& gc, Entity& spawnPointRoot,
                                       const PoliceSceneOptions& options) {
    PoliceSceneParts parts;
    w.BeginBuild();

    Entity* e = w.CreateEntity("PoliceController");
    auto* police = e->AddComponent<MPoliceController>();
    police->policeCars.push_back(options.policeCar ? options.policeCar : PoliceCarTemplate());
    police->escapeDistance = options.escapeDistance;
    if (options.escapeDistance.size() < 5)
        Debug::LogWarning("police: " + std::to_string(options.escapeDistance.size()) +
                          " escape distances given, one per star (5) is needed");
    police->ignoreMask = Physics::LayerBit(options.spawnLayer);
    e->AddComponent<PoliceChaseHooks>()->gameController = &gc;

    parts.stars = BuildStars(w, options.hud, *police);
    parts.escapeArea = BuildEscapeArea(w);
    police->policeEscapeArea = parts.escapeArea;
    spawnPointRoot.SetActive(false);  // shown while the police are switched on
    parts.spawnPoints = &spawnPointRoot;

    e->SetActive(false);  // switched on by the police check once the player is wanted
    gc.policeController = e;
    gc.policeSpawnPoint = &spawnPointRoot;
    parts.controllerEntity = e;
    parts.controller = police;

    w.EndBuild();
    return parts;
}

PoliceSceneParts BuildPoliceController(World& w, MGameController& gc,
                                       const std::vector<Vec3>& spawnPoints,
                                       const PoliceSceneOptions& options) {
    w.BeginBuild();
    Entity* root = BuildSpawnPoints(w, spawnPoints, options.spawnLayer);
    PoliceSceneParts parts = BuildPoliceController(w, gc, *root, options);
    w.EndBuild();
    return parts;
}

}  // namespace cr
