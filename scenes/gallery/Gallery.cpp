/*
 * Lists the pictures of a gallery, each a name with a function that sets up its scene and returns
 * a stage: what was built, where the eye is and what it looks at. Listing builds nothing; people,
 * cars, craft and props appear at the studio, and effects start, only when an item's function is
 * called with a world. City views build nothing at all and look at the city around the centre
 * passed to GalleryItems. Since the functions run later, they hold copies of their settings.
 */
#include "scenes/gallery/Gallery.h"

#include "scenes/gallery/GalleryPoses.h"

#include "platform/flight/Effects.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Template.h"
#include "platform/vehicle/VehicleFactory.h"
#include "scenes/figures/Figures.h"
#include "scenes/flight/FlyingVehicles.h"
#include "scenes/ground/GroundVehicles.h"
#include "scenes/pedestrians/Pedestrians.h"
#include "scenes/pedestrians/StreetProps.h"
#include "scenes/vehicles/CarModels.h"

namespace cr {

namespace {

// Two kilometres south of the city's centre: beyond the fog, so the city shows in no picture.
constexpr Vec3 kStudio{0, 0, -2000};

// A view from the front-right of the stage, `distance` metres out and `height` up, at `aim`
// metres above the floor.
GalleryStage View(std::vector<Entity*> built, float distance, float height, float aim) {
    GalleryStage s;
    s.built = std::move(built);
    // The factors 0.55 and 0.85 make a direction about 1.01 long, so distance is nearly the true
    // distance over the floor. For 3 the eye stands 1.65 to the side and 2.55 in front, about 3.04
    // away.
    s.eye = kStudio + Vec3{distance * 0.55f, height, distance * 0.85f};
    s.target = kStudio + Vec3{0, aim, 0};
    return s;
}

// The look is passed as a function and asked for when the person is built, not when the list is
// made.
GalleryItem Person(std::string name, std::function<BodyLook()> look) {
    return {std::move(name), [look](World& w) {
                Entity* root = w.CreateEntity("GalleryPerson");
                root->node().SetPosition(kStudio);
                BuildFigure(*root, look());
                return View({root}, 3.f, 1.4f, 1.0f);
            }};
}

// When the template cannot be loaded, the stage comes back with an empty built list but the same
// view, so the picture shows a bare studio instead of failing.
GalleryItem FromTemplate(std::string name, std::string templateName, float distance, float height,
                         float aim) {
    return {std::move(name), [=](World& w) {
                const Template* t = TemplateStore::Load(templateName);
                Entity* e = t ? w.Instantiate(t, kStudio, Quat{}) : nullptr;
                return View(e ? std::vector<Entity*>{e} : std::vector<Entity*>{}, distance, height, aim);
            }};
}

GalleryItem Car(std::string name, CarStyle style, Color color) {
    return {std::move(name), [=](World& w) {
                VehicleParams p;
                p.name = "GalleryCar";
                p.position = kStudio;
                p.color = color;
                // The car is made and dressed within one build, so the dressing is in place before
                // the build ends.
                w.BeginBuild();
                Entity* car = BuildVehicle(w, VehicleKind::Car, p);
                DressCar(*car, style);
                w.EndBuild();
                return View({car}, 6.2f, 2.3f, 0.7f);
            }};
}

GalleryItem Ground(std::string name, GroundVehicleKind kind, float distance, float height) {
    return {std::move(name), [=](World& w) {
                return View({BuildGroundVehicle(w, kind, kStudio, 0)}, distance, height, 0.8f);
            }};
}

// Needs no registered template beforehand, as MakeFlyingVehicle sees to that. The studio's
// position is finite, so the craft is not refused.
GalleryItem Craft(std::string name, FlyingKind kind, float distance, float height, float aim) {
    return {std::move(name), [=](World& w) {
                return View({MakeFlyingVehicle(w, kind, kStudio, 0)}, distance, height, aim);
            }};
}

// An effect played `seconds` before the picture; `play` starts it (several times for trails).
GalleryItem Effect(EffectKind kind, float seconds, std::function<void()> play, float distance = 6.f,
                   float aim = 1.2f) {
    // Starting the effect comes first, and the stage then carries how many seconds it should run
    // before the picture. Nothing is listed as built, because the effect is played through the
    // effects functions and not as an entity made here.
    return {std::string("effect-") + EffectKindName(kind), [=](World&) {
                play();
                GalleryStage s = View({}, distance, 1.8f, aim);
                s.seconds = seconds;
                return s;
            }};
}

Vec3 At(float x, float y, float z) { return kStudio + Vec3{x, y, z}; }

// Plays all the puffs at once, spread evenly along x around the studio's centre and each directed
// toward -x. Twelve puffs over 8 units start at -4 and are 0.67 apart, so the last is at 3.33 and
// the far end stays empty. With no puffs the loop, and so the division, is never reached.
void Trail(EffectKind kind, int puffs, float length) {
    for (int i = 0; i < puffs; ++i)
        effects::Play(kind, At(-length * 0.5f + length * float(i) / float(puffs), 1.5f, 0), {-1, 0, 0});
}

// The eye and the target are offsets from the given centre, not from the studio, and cityView
// marks the stage as one of the city.
GalleryItem CityView(std::string name, Vec3 centre, Vec3 eye, Vec3 target) {
    return {std::move(name), [=](World&) {
                GalleryStage s;
                s.cityView = true;
                s.eye = centre + eye;
                s.target = centre + target;
                return s;
            }};
}

}  // namespace

Vec3 GalleryStudio() { return kStudio; }

// The floor is 80 units square, and its surface lies 0.015 above the height at which the exhibits
// are placed.
Entity* BuildGalleryStudio(World& w) {
    Entity* floor = w.CreateEntity("GalleryStudio");
    // A hair above the open country's own ground, which it would otherwise flicker against.
    floor->node().SetPosition(kStudio + Vec3{0, 0.015f, 0});
    auto* m = floor->AddComponent<MeshRenderer>(MeshKind::Plane, Vec3{80, 1, 80}, Color{0.72f, 0.7f, 0.66f, 1});
    m->pattern = MeshPattern::Paving;
    return floor;
}

// The centre c is used only by the four city views at the end; everything else stands at the
// studio.
std::vector<GalleryItem> GalleryItems(const Vec3& c) {
    std::vector<GalleryItem> items = {
        Person("tommy", [] { return PlayerLook("Tommy"); }),
        Person("megan", [] { return PlayerLook("Megan"); }),
        Person("ropehero", [] { return PlayerLook("RopeHero"); }),
        Person("pedestrian", [] { return PedestrianLook(7, true); }),
        {"people-poses", [](World& w) { return BuildPosesSheet(w, kStudio); }},
        FromTemplate("officer", "PoliceOfficer", 3.f, 1.5f, 1.0f),
        FromTemplate("gang-member", "GangMember", 3.f, 1.5f, 1.0f),
        Car("sedan", CarStyle::Sedan, {0.75f, 0.12f, 0.1f, 1}),
        Car("hatchback", CarStyle::Hatchback, {0.15f, 0.3f, 0.75f, 1}),
        Car("taxi", CarStyle::Taxi, {0.95f, 0.78f, 0.1f, 1}),
        Car("van", CarStyle::Van, {0.9f, 0.9f, 0.88f, 1}),
        Car("sports", CarStyle::Sports, {0.8f, 0.08f, 0.1f, 1}),
        Car("police-car", CarStyle::Police, {0.95f, 0.95f, 0.97f, 1}),
        Ground("bicycle", GroundVehicleKind::Bike, 3.8f, 1.5f),
        Ground("motorcycle", GroundVehicleKind::Motorcycle, 4.2f, 1.6f),
        Ground("tank", GroundVehicleKind::Tank, 11.f, 4.f),
        Ground("armed-tank", GroundVehicleKind::ArmedTank, 11.f, 4.f),
        Craft("helicopter", FlyingKind::Heli, 15.f, 5.f, 1.8f),
        Craft("jet", FlyingKind::Jet, 17.f, 5.f, 1.5f),
        Craft("jetpack", FlyingKind::JetPack, 3.6f, 1.6f, 1.0f),
        FromTemplate("prop-cone", kStreetConeTemplate, 2.2f, 1.2f, 0.3f),
        FromTemplate("prop-bin", kStreetBinTemplate, 2.6f, 1.3f, 0.5f),
        FromTemplate("prop-debris", kDebrisTemplate, 1.8f, 0.9f, 0.1f),
        FromTemplate("prop-wreck", kCarWreckTemplate, 6.5f, 2.4f, 0.7f),
    };
    // The shortest effects are timed in frames of a sixtieth of a second: one for the flash and
    // the tracer, three, or 0.05 seconds, for the hits.
    const float frame = 1.f / 60.f;
    items.push_back(Effect(EffectKind::MuzzleFlash, frame, [] {
        effects::Play(EffectKind::MuzzleFlash, At(0, 1.3f, 0), {1, 0, 0});
    }, 1.4f, 1.3f));
    // Three tracers cross the view from left to right or back, starting at heights 1.2, 1.5 and
    // 1.8 and ending at 1.0, 1.4 and 1.8, so that they fan out and can be told apart.
    items.push_back(Effect(EffectKind::Tracer, frame, [] {
        for (int i = 0; i < 3; ++i) effects::PlayTracer(At(-4, 1.2f + 0.3f * i, 0), At(4, 1.f + 0.4f * i, -2));
    }, 6.f, 1.3f));
    items.push_back(Effect(EffectKind::HitWall, 3 * frame, [] {
        effects::Play(EffectKind::HitWall, At(0, 1.2f, 0), {0.3f, 0.2f, 1});
    }, 1.6f, 1.2f));
    items.push_back(Effect(EffectKind::HitBody, 3 * frame, [] {
        effects::Play(EffectKind::HitBody, At(0, 1.2f, 0), {0.3f, 0.2f, 1});
    }, 1.6f, 1.2f));
    items.push_back(Effect(EffectKind::Explosion, 0.12f, [] {
        effects::Play(EffectKind::Explosion, At(0, 1, 0));
    }, 11.f, 2.5f));
    // Smoke needs time to rise, so this has the longest wait of the list, and it is seen from
    // farther off with the aim raised to 4.
    items.push_back(Effect(EffectKind::WreckSmoke, 2.5f, [] {
        effects::Play(EffectKind::WreckSmoke, At(0, 1.4f, 0));
    }, 14.f, 4.f));
    items.push_back(Effect(EffectKind::RocketTrail, 0.1f, [] { Trail(EffectKind::RocketTrail, 12, 8); }, 8.f));
    // Two flames 0.9 apart, as from a pair of exhausts, blowing toward -z and so away from the
    // eye.
    items.push_back(Effect(EffectKind::NitroFlame, 2 * frame, [] {
        for (float x : {-0.45f, 0.45f}) effects::Play(EffectKind::NitroFlame, At(x, 0.5f, 0), {0, 0, -1});
    }, 3.f, 0.5f));
    items.push_back(Effect(EffectKind::FireBall, 0.1f, [] { Trail(EffectKind::FireBall, 10, 5); }, 7.f, 1.5f));
    items.push_back(Effect(EffectKind::SpiritBomb, 0.1f, [] { Trail(EffectKind::SpiritBomb, 8, 6); }, 9.f, 1.5f));
    items.push_back(Effect(EffectKind::Ulti, 0.25f, [] { effects::Play(EffectKind::Ulti, At(0, 0.2f, 0)); }, 20.f, 0.5f));
    // Two rows of six puffs, 1.6 apart like the tracks of a car's wheels, each running from z -1.5
    // to 1.5 in steps of 0.6.
    items.push_back(Effect(EffectKind::SkidDust, 0.25f, [] {
        for (int i = 0; i < 6; ++i) effects::Play(EffectKind::SkidDust, At(-0.8f, 0, -1.5f + 0.6f * i));
        for (int i = 0; i < 6; ++i) effects::Play(EffectKind::SkidDust, At(0.8f, 0, -1.5f + 0.6f * i));
    }, 5.f, 0.4f));
    items.push_back(CityView("city-street", c, {6, 2.2f, -10}, {0, 1.2f, 6}));
    items.push_back(CityView("city-above", c, {45, 35, -45}, {0, 0, 0}));
    items.push_back(CityView("city-skyline", c, {-20, 12, -90}, {0, 15, 60}));
    // The eye is 160 up and 50 back from its target, so it looks down at about 73 degrees and not
    // straight down.
    items.push_back(CityView("city-map", c, {0, 160, -40}, {0, 0, 10}));
    return items;
}

}  // namespace cr
