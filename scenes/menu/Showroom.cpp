#include "scenes/menu/Showroom.h"

#include <cmath>

#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace cr {
namespace {

MeshRenderer* Shape(World& w, Node* parent, const std::string& name, MeshKind kind, Vec3 at, Vec3 size, Color c,
                    MeshPattern pattern = MeshPattern::None) {
    Entity* e = w.CreateEntity(name, parent);
    e->node().SetLocalPosition(at);
    auto* m = e->AddComponent<MeshRenderer>(kind, size, c);
    m->pattern = pattern;
    return m;
}

void Tilt(const NodeRef& n, float x, float z) {
    if (Node* p = n.get()) p->SetLocalEulerAngles({x, 0, z});
}

NodeRef RefTo(Entity* e) { return e ? NodeRef(&e->node()) : NodeRef(); }

// The skyline behind the stage: towers of the city's plaster and brick, lit windows and all.
void Backdrop(World& w, Node* root) {
    constexpr Color kTones[] = {{0.52f, 0.56f, 0.66f, 1}, {0.66f, 0.42f, 0.36f, 1}, {0.6f, 0.6f, 0.64f, 1},
                                {0.74f, 0.62f, 0.5f, 1},  {0.45f, 0.5f, 0.62f, 1}};
    // x, depth behind the stage, width, height: far enough that the sky shows above them.
    constexpr float kTowers[][4] = {{-70, 80, 16, 22}, {-50, 70, 14, 34}, {-33, 76, 15, 18}, {-16, 90, 18, 42},
                                    {2, 72, 14, 24},   {18, 84, 16, 36},  {35, 70, 14, 20},  {52, 78, 16, 30},
                                    {70, 72, 15, 16},  {-88, 66, 14, 14}, {88, 66, 14, 19},  {-6, 110, 22, 52}};
    int i = 0;
    for (const auto& t : kTowers) {
        Shape(w, root, "Tower" + std::to_string(i), MeshKind::Box, {t[0], t[3] * 0.5f, t[1]}, {t[2], t[3], t[2]},
              kTones[i % 5], MeshPattern::Facade);
        ++i;
    }
    // A street along the towers' feet and the plaza the stage stands on.
    Shape(w, root, "Street", MeshKind::Plane, {0, 0.01f, 52}, {240, 0, 12}, {0.25f, 0.25f, 0.27f, 1}, MeshPattern::Road)
        ->rotation = Quat::AngleAxis(90, {0, 1, 0});
    Shape(w, root, "Plaza", MeshKind::Plane, {0, 0, 30}, {240, 0, 140}, {0.5f, 0.47f, 0.44f, 1}, MeshPattern::Paving);
}

// A street lamp: a pole with its head shining, beside the stage.
void Lamp(World& w, Node* root, float x, float z) {
    Shape(w, root, "LampPole", MeshKind::Cylinder, {x, 1.4f, z}, {0.1f, 2.8f, 0.1f}, {0.16f, 0.17f, 0.2f, 1});
    Shape(w, root, "LampHead", MeshKind::Sphere, {x, 2.9f, z}, {0.36f, 0.36f, 0.36f}, {1, 0.9f, 0.66f, 1},
          MeshPattern::Glow);
}

}  // namespace

void ShowroomTurn::Update() {
    const float dt = Time::deltaTime();
    t_ += dt;
    yaw_ = std::fmod(yaw_ + degreesPerSecond * dt, 360.f);
    node().SetLocalEulerAngles({0, yaw_, 0});
    // Standing at ease: arms a little out and swaying with the breath; the head turns now and
    // then.
    const float breath = std::sin(t_ * 2.1f);
    Tilt(armL, 2 * breath, -7 - 2 * breath);
    Tilt(armR, -2 * breath, 7 + 2 * breath);
    Tilt(foreL, -10 - 3 * breath, 0);
    Tilt(foreR, -10 - 3 * breath, 0);
    if (Node* t = torso.get()) t->SetLocalScale({1 + 0.012f * breath, 1, 1 + 0.02f * breath});
    if (Node* h = head.get()) h->SetLocalEulerAngles({3 * std::sin(t_ * 0.7f), 18 * std::sin(t_ * 0.45f), 0});
}

void ShownWith::OnEnable() {
    for (const Ref<Entity>& e : makesRoom)
        if (Entity* x = e.get()) x->SetActive(false);
    if (Entity* f = figure.get()) f->SetActive(true);
}

void ShownWith::OnDisable() {
    if (Entity* f = figure.get()) f->SetActive(false);
}

Node* BuildShowroom(World& w) {
    Entity* room = w.CreateEntity("Showroom");
    Node* root = &room->node();
    Backdrop(w, root);
    Lamp(w, root, -2.3f, 1.2f);
    Lamp(w, root, 2.3f, 1.2f);
    // The stage: a dark disc on a shining rim in the game's orange, a lit ring on its top.
    Shape(w, root, "StageRim", MeshKind::Cylinder, {0, 0.06f, 0}, {2.9f, 0.12f, 2.9f}, {1, 0.6f, 0.15f, 1},
          MeshPattern::Glow);
    Shape(w, root, "Stage", MeshKind::Cylinder, {0, 0.1f, 0}, {2.7f, 0.16f, 2.7f}, {0.16f, 0.16f, 0.2f, 1});
    Shape(w, root, "StageRing", MeshKind::Cylinder, {0, 0.181f, 0}, {2.2f, 0.005f, 2.2f}, {0.95f, 0.85f, 0.6f, 1},
          MeshPattern::Glow);
    Shape(w, root, "StageTop", MeshKind::Cylinder, {0, 0.183f, 0}, {2.05f, 0.006f, 2.05f}, {0.2f, 0.2f, 0.25f, 1});
    Entity* top = w.CreateEntity("Stage Top", root);
    top->node().SetLocalPosition({0, 0.186f, 0});
    return &top->node();
}

Entity* ShowroomFigure(World& w, Node* stage, const std::string& character, float scale) {
    Entity* e = w.CreateEntity(character, stage);
    BodyLook look = PlayerLook(character);
    look.scale *= scale;
    const BodyParts body = BuildBody(*e, look);
    auto* turn = e->AddComponent<ShowroomTurn>();
    turn->torso = RefTo(body.torso);
    turn->head = RefTo(body.head);
    turn->armL = RefTo(body.armL);
    turn->armR = RefTo(body.armR);
    turn->foreL = RefTo(body.foreL);
    turn->foreR = RefTo(body.foreR);
    return e;
}

}  // namespace cr
