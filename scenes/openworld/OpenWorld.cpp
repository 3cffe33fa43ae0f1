#include "scenes/openworld/OpenWorld.h"

#include <set>
#include <string>
#include <vector>

#include "combat/MyCheatsSystem.h"
#include "core/EquipWeapon.h"
#include "core/MGameController.h"
#include "frontend/MAudioManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/character/CharacterLocomotion.h"
#include "platform/character/Health.h"
#include "platform/character/ThirdPersonCamera.h"
#include "platform/flight/FlightCamera.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/World.h"
#include "platform/vehicle/BikeCamera.h"
#include "platform/vehicle/CarController.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/CarCamera.h"
#include "police/CivilianKillReporter.h"
#include "police/RunOver.h"
#include "scenes/Scenes.h"
#include "scenes/city/City.h"
#include "scenes/openworld/Characters.h"
#include "scenes/openworld/CityAmbience.h"
#include "scenes/openworld/HelpOverlay.h"
#include "scenes/openworld/Hud.h"
#include "scenes/openworld/HudLooks.h"
#include "scenes/openworld/StatusHud.h"
#include "scenes/missions/MissionScene.h"
#include "scenes/officers/OfficerMissions.h"
#include "scenes/police/PoliceScene.h"
#include "scenes/powers/PowersScene.h"
#include "scenes/flight/FlyingVehicles.h"
#include "scenes/ground/GroundVehicles.h"
#include "scenes/policecars/PoliceTemplates.h"
#include "scenes/spawners/VehicleSpawners.h"
#include "scenes/stolencar/StolenCarScene.h"
#include "scenes/pedestrians/Pedestrians.h"
#include "scenes/rockets/RocketsScene.h"
#include "scenes/stunt/StuntMissions.h"
#include "scenes/traffic/TrafficCars.h"
#include "scenes/traffic/TrafficScene.h"
#include "scenes/vehicles/VehicleScene.h"
#include "services/AdManager.h"
#include "services/AnalyticsInit.h"

namespace cr {
namespace {

// Once everything is awake: the player's camera follows the player created by the controller,
// and his movement and aim follow the camera.
class OpenWorldRig : public Component {
public:
    Ref<ThirdPersonCamera> playerCamera;
    void Start() override {
        MGameController* gc = MGameController::Instance;
        if (!gc || !gc->player) return;
        Entity* p = gc->player.entity();
        auto* loco = p->GetComponent<CharacterLocomotion>();
        gc->playerLocomotion = loco;
        if (auto* cam = playerCamera.get()) {
            cam->character = p;
            if (loco) loco->lookSource = &cam->entity();
            cam->SetYawPitch(p->node().eulerAngles().y, 10);
            cam->Snap();
        }
    }
};

// Civilians report their death at the player's hands to the police, by gun or run over.
void MakeCiviliansReportKills(std::initializer_list<const char*> templates) {
    static std::set<std::string> done;
    for (const char* name : templates) {
        const Template* t = TemplateStore::Find(name);
        if (!t || !done.insert(name).second) continue;
        ExtendTemplate(t, [](Entity& root) {
            if (!root.GetComponent<Health>()) root.AddComponent<Health>()->maxHealth = 40;
            if (!root.GetComponent<CivilianKillReporter>()) root.AddComponent<CivilianKillReporter>();
            if (!root.GetComponent<RunOver>()) root.AddComponent<RunOver>();
        });
    }
}

Entity* CameraEntity(World& w, const std::string& name, bool active) {
    Entity* e = w.CreateEntity(name);
    e->AddComponent<Camera>();
    e->SetActive(active);
    return e;
}

NodeRef Pool(World& w, Node* parent, const std::string& name) {
    return &w.CreateEntity(name, parent)->node();
}

std::vector<ClipPtr> Clips(std::initializer_list<const char*> names) {
    std::vector<ClipPtr> out;
    for (const char* n : names)
        if (ClipPtr c = ClipLibrary::Get(n)) out.push_back(c);
    return out;
}

void BuildSoundBoard(World& w) {
    Entity* e = w.CreateEntity("AudioManager");
    auto* am = e->AddComponent<MAudioManager>();
    auto source = [e]() { return e->AddComponent<AudioSource>(); };
    am->audioSource = source();
    am->hitAudioSource = source();
    am->extraAudioSource = source();
    am->radioAudioSource = source();
    am->radioAudioSource->loop = true;
    am->CillisionAudioSouce = source();
    am->menDieClips = Clips({"ManScream1", "ManScream2"});
    am->womenDieClips = Clips({"WomanScream1", "WomanScream2"});
    am->explosionClips = Clips({"Explosion1", "Explosion2"});
    am->doorCarOpenClips = Clips({"DoorOpen1", "DoorOpen2"});
    am->doorCarCloseClips = Clips({"DoorClose1", "DoorClose2"});
    am->missionCompleteClip = ClipLibrary::Get("MissionPassed");
    am->exitCarFrictionClip = ClipLibrary::Get("ExitCarFriction");
    am->objectCollectClip = ClipLibrary::Get("ObjectCollect");
    am->CarSounds = Clips({"CarCrash1", "CarCrash2"});
    am->BikeSounds = Clips({"BikeCrash1", "BikeCrash2"});
    am->songsName = ClipLibrary::SongNames();
}

}  // namespace

void BuildOpenWorld(World& w) {
    RegisterCharacterTemplates();

    // Analytics normally starts in the boot scene and stays; a world entered directly gets it
    // here.
    if (!AnalyticsInit::Instance) {
        Entity* services = w.CreateEntity("Analytics");
        services->keepOnSceneLoad = true;
        services->AddComponent<AnalyticsInit>();
    }
    // Likewise the ad manager: a copy removes itself when the boot scene's one is there.
    w.CreateEntity("AdManager")->AddComponent<AdManager>();

    // The city and the player's start points. Without a readable map the world is a plain
    // field, so the game still runs.
    std::vector<NodeRef> starts;
    City* city = BuildCity(w, GameDataFolder() + "/city.map");
    if (city)
        for (auto& s : city->startPoints)
            if (s) starts.push_back(s.get());
    if (!city) {
        Entity* ground = w.CreateEntity("Ground");
        ground->AddComponent<PlaneCollider>();
        ground->AddComponent<MeshRenderer>(MeshKind::Plane, Vec3{1000, 1, 1000}, Color{0.35f, 0.5f, 0.3f, 1});
    }
    const Vec3 kFieldStarts[] = {{0, 0.1f, 10}, {10, 0.1f, 0}, {0, 0.1f, -10}, {-10, 0.1f, 0}};
    for (size_t i = starts.size(); i < 4; ++i) {
        Entity* s = w.CreateEntity("PlayerSpawnPoint" + std::to_string(i));
        s->node().SetPosition(kFieldStarts[i]);
        starts.push_back(&s->node());
    }

    // The cameras of the four player modes.
    Entity* footCam = CameraEntity(w, "PlayerCamera", true);
    footCam->tag = "MainCamera";
    auto* tpc = footCam->AddComponent<ThirdPersonCamera>();
    Entity* carCam = CameraEntity(w, "CarCamera", false);
    auto* cc = carCam->AddComponent<CarCamera>();
    Entity* bikeCam = CameraEntity(w, "BikeCamera", false);
    auto* bc = bikeCam->AddComponent<BikeCamera>();
    Entity* droneCam = CameraEntity(w, "DroneCamera", false);
    auto* fc = droneCam->AddComponent<FlightCamera>();

    BuildSoundBoard(w);

    Entity* gcEntity = w.CreateEntity("GameplayController");
    auto* gc = gcEntity->AddComponent<MGameController>();
    gc->playerSpawnPoint = starts;
    gc->playerCamera = footCam;
    gc->Camera_Player = footCam->GetComponent<Camera>();
    gc->carCamera = cc;
    gc->Camera_Car = carCam->GetComponent<Camera>();
    gc->bikeCamera = bc;
    gc->Camera_Bike = bikeCam->GetComponent<Camera>();
    gc->droneCamera = fc;
    gc->drone_Camera = droneCam->GetComponent<Camera>();

    Node* pools = &w.CreateEntity("Pools")->node();
    gc->trafficDriverPool = Pool(w, pools, "TrafficDriverPool");
    gc->bikeTrafficDriverPool = Pool(w, pools, "BikeTrafficDriverPool");
    gc->policeDriverPool = Pool(w, pools, "PoliceDriverPool");
    gc->playerCarPool = Pool(w, pools, "PlayerCarPool");
    gc->heliPool = Pool(w, pools, "HeliPool");
    gc->jetPackCarPool = Pool(w, pools, "JetPackPool");
    gc->redRocketObjectPool = Pool(w, pools, "RocketPool");
    gc->hitObjectPool = Pool(w, pools, "HitPool");
    gc->muzzleObjectPool = Pool(w, pools, "MuzzlePool");

    auto* horn = gcEntity->AddComponent<AudioSource>();
    gc->hornAudioSource = horn;
    gc->hornClips = Clips({"Horn1", "Horn2", "Horn3"});
    gc->EquipWeapon_Obj = gcEntity->AddComponent<EquipWeapon>();

    OpenWorldHud hud = BuildOpenWorldHud(w, *gc);
    // The city's own sound, the radio's background: it gives way while the radio plays.
    Entity* ambience = BuildCityAmbience(w);
    if (Entity* radio = hud.radio)
        if (auto* mradio = radio->GetComponent<MRadio>()) mradio->bgmusic = ambience;
    BuildMissionHud(w, *gc, &hud.canvas->node());
    BuildHelpOverlay(w);
    PowersScene powers = BuildPowers(w, *gc, &hud.canvas->node());
    // Each mission kind puts its (inactive) mission entities in the list of the dealer offering it.
    DealerMissionLists missions;
    if (city) BuildStuntMissions(w, *gc, *city, missions);
    if (city) BuildStolenCarMissions(w, *gc, *city, missions);
    if (city) BuildOfficerMissions(w, *gc, *city, missions);
    if (city) BuildDealers(w, *gc, *city, missions);

    // Vehicles: drivable traffic cars and bikes with their drivers, parked cars, bikes, tanks and
    // flying craft, and the police's cars and officers.
    BuildVehicleScene(w, *gc, city, TrafficVehicleTemplates());
    MakeTrafficBikeTemplatesDrivable(TrafficVehicleTemplates());
    WireBikeRiderTemplates(*gc);
    MakeCiviliansReportKills({kMaleDriverTemplate, kFemaleDriverTemplate, "TrafficBikeRider"});
    BuildRockets(w, *gc, &hud.canvas->node());
    for (Entity* v : AddGroundVehicles(w, *gc, city))
        if (v) ArmVehicle(*gc, *v);
    RegisterFlyingTemplates();
    for (Entity* craft : AddFlyingVehicles(w, city))
        if (craft) ArmVehicle(*gc, *craft);
    // The reward dialog's drops fly and fire as the city's own do.
    if (MyCheatsSystem* cheats = powers.cheats) {
        for (auto* list : {&cheats->cars, &cheats->bikes, &cheats->tanks, &cheats->heli})
            for (const Ref<Entity>& v : *list)
                if (Entity* e = v.get()) ArmVehicle(*gc, *e);
        if (Entity* j = cheats->jetPack.get()) ArmVehicle(*gc, *j);
    }
    UsePoliceTemplates(*gc);

    // The traffic in a ring around the player, on the city's lanes.
    if (city) {
        TrafficSceneOptions traffic;
        traffic.controller = gc;
        MTSTrafficSpawner* cars = BuildTrafficSpawner(w, *city, traffic);
        // Parked cars, helicopters and jetpacks on the spawn points near the player, and the
        // governor that trims view distance and traffic on a slow device.
        VehicleSpawnerOptions spawners;
        spawners.traffic = cars;
        BuildVehicleSpawners(w, *gc, city, spawners);
        // The pooled craft are armed as the parked ones are.
        for (const NodeRef& pool : {gc->heliPool, gc->jetPackCarPool})
            if (pool)
                for (Node* child : pool->children()) ArmVehicle(*gc, child->entity());
        // People on the sidewalks, and the loose props along them.
        BuildPedestrians(w, *city);
    }

    // The police: the controller, the stars under the HUD, the escape marker, the spawn points.
    PoliceSceneOptions police;
    police.hud = &hud.canvas->node();
    PoliceSceneParts parts =
        city && city->policeSpawnPointsRoot
            ? BuildPoliceController(w, *gc, *city->policeSpawnPointsRoot, police)
            : BuildPoliceController(w, *gc, std::vector<Vec3>{{60, 0, 60}, {-60, 0, 60}, {60, 0, -60}, {-60, 0, -60}},
                                    police);
    // The stars sit in the top band, over the clock and the busted bar, well above the dialogs'
    // titles and the player (flying, he is higher on the screen), and under the dialogs (drawn
    // first of the HUD).
    if (parts.stars) {
        if (auto* rt = parts.stars->GetComponent<ui::RectTransform>()) {
            rt->anchorMin = rt->anchorMax = {0.5f, 1};
            rt->anchoredPosition = {0, -38};
        }
        parts.stars->node().SetAsFirstSibling();
    }
    // Health, hits, the reticle and the scope, then the pictures on every button.
    BuildStatusHud(w, *gc, &hud.canvas->node());
    DecorateOpenWorldHud(*gc, &hud.canvas->node());

    gcEntity->AddComponent<OpenWorldRig>()->playerCamera = tpc;
}

}  // namespace cr
