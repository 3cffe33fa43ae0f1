/*
 * Builds the super powers into a world: two hidden avatars that play the casting clips, the launch
 * points and effects handed to the gameplay controller, a row of power buttons and a reward dialog
 * with its waiting vehicles. BuildPowers runs it all in order: templates first, then the avatars,
 * then the controller's fields, which need both, and last the HUD parts. Button callbacks hold
 * weak references to their handlers and do nothing once those are gone. While playing, a small
 * component keeps the controller's node on the player, so launches follow his position and
 * heading.
 */
#include "scenes/powers/PowersScene.h"

#include <memory>
#include <string>

#include "combat/MyCheatsSystem.h"
#include "combat/RewardedPowerHandler.h"
#include "combat/UltiHandler.h"
#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "core/MPooler.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/log/Debug.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/figures/Body.h"
#include "scenes/figures/FigurePose.h"
#include "scenes/flight/FlyingVehicles.h"
#include "scenes/ground/GroundVehicles.h"
#include "scenes/openworld/UiKit.h"
#include "scenes/vehicles/VehicleScene.h"

namespace cr {
namespace {

// ------------------------------------------------------------------ HUD helpers

Entity* Element(Node* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    // Both anchors sit on one point, so the element keeps a fixed size and `pos` is an offset from
    // that point of the parent.
    Entity* e = parent->entity().world().CreateEntity(name, parent);
    auto* rt = e->AddComponent<ui::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return e;
}

/// Makes an element fill its parent (a dialog over whatever screen shape).
void Stretch(Entity* e) { e->GetComponent<ui::RectTransform>()->Stretch(); }

ui::Text* Label(Node* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                const std::string& text, int fontSize) {
    auto* t = Element(parent, name, anchor, pos, size)->AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = Color::White();
    return t;
}

// The label is centred and as large as the button itself, so the text has the whole face to fit
// in. The returned component gives access to the entity, which callers use to hang further
// elements on the button.
ui::Button* Button(Node* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                   const std::string& text, Color color) {
    Entity* e = Element(parent, name, anchor, pos, size);
    auto* img = e->AddComponent<ui::Image>();
    img->color = color;
    img->sprite = "button";
    auto* b = e->AddComponent<ui::Button>();
    Label(&e->node(), "Label", {0.5f, 0.5f}, {}, size, text, 26);
    return b;
}

constexpr Vec2 kCenter{0.5f, 0.5f};
constexpr Vec2 kBottomMiddle{0.5f, 0};
// Colours and labels run in parallel and are indexed by the power's number, 0 to 2, in
// BuildPowerPanel.
constexpr Color kPowerColors[3] = {{0.9f, 0.55f, 0.1f, 0.8f}, {0.2f, 0.55f, 0.95f, 0.8f}, {0.7f, 0.2f, 0.9f, 0.8f}};
const char* const kPowerLabels[3] = {"BLAST", "SPIRIT", "ULTI"};

// ------------------------------------------------------------------ avatars

// The avatar's three powers: each trigger starts its clip from any state, and the clip goes
// back to idle at its end. The ultimate's events call the controller's steps in throwing order,
// all within the 2.5 s the power holds.
std::shared_ptr<const AnimatorController> AvatarController() {
    // Built on the first call and kept for the life of the process, so both avatars share one
    // controller. It is handed out as const because a change for one avatar would show in the
    // other.
    static std::shared_ptr<const AnimatorController> shared = [] {
        auto c = std::make_shared<AnimatorController>("SuperPowerAvatar");
        auto& base = c->AddLayer("Base");
        base.AddState("Idle");
        base.AddState("Power1", 2.2f, false);
        base.AddState("Power4", 1.5f, false);
        // The event names are plain strings, so renaming one of the steps they call means changing
        // it here too; the compiler will not notice a mismatch.
        base.AddState("Power6", 2.2f, false)
            .Event(0.1f, "UltiStartEffect")
            .Event(0.35f, "SpawnLeftHandFireBall")
            .Event(0.5f, "SpawnRightHandFireBall")
            .Event(0.7f, "SpawnBigBang")
            .Event(0.9f, "UltiEndEffect");
        // Each pair is a trigger parameter and the state it starts. For "power4" the loop adds the
        // parameter, a transition into Power4 from any state, and one back to Idle at exit time 1,
        // when the clip has run through once.
        const char* triggers[][2] = {{"power1", "Power1"}, {"power4", "Power4"}, {"power6", "Power6"}};
        for (auto& t : triggers) {
            c->AddParameter(t[0], AnimatorParameterType::Trigger);
            base.AddAnyStateTransition(t[1]).When(t[0], AnimatorConditionMode::If).Duration(0.05f);
            base.AddTransition(t[1], "Idle").ExitTime(1).Duration(0.1f);
        }
        return c;
    }();
    return shared;
}

// The point is a child of the avatar, so its offset is in the avatar's space and turns and moves
// with it.
Entity* Point(Entity& avatar, const std::string& name, Vec3 local) {
    Entity* e = avatar.world().CreateEntity(name, &avatar.node());
    e->node().SetLocalPosition(local);
    return e;
}

// Starts inactive on its own account, so showing the avatar does not light the hand; the glow has
// to be switched on separately.
Entity* HandGlow(Entity& avatar, const std::string& name, Vec3 local, float size, Color c) {
    Entity* e = Point(avatar, name, local);
    e->AddComponent<MeshRenderer>(MeshKind::Sphere, Vec3{size, size, size}, c);
    e->SetActive(false);
    return e;
}

struct AvatarParts {
    Entity* root;
    NodeRef blastHand, handEffectLeft, handEffectRight, handLeft, handRight, bigBang, spiritBall;
};

// The root is switched off last, once its components and children are in place, and stays hidden
// until something activates it. The figure hangs on a child node, while the animator, the pose and
// UltiHandler sit together on the root. Left and right points mirror each other in x, and the
// launch points lie further forward (z 0.9 to 1.4) than the hand glows (0.3), so projectiles start
// clear of the body.
AvatarParts BuildAvatar(World& w, const std::string& name, const BodyLook& look) {
    AvatarParts a{};
    a.root = w.CreateEntity(name);
    Entity& r = *a.root;
    // The character himself, casting: his pose follows the power's clip.
    Entity* figure = w.CreateEntity("Figure", &r.node());
    AddFigurePose(r, BuildBody(*figure, look), look.scale);
    r.AddComponent<Animator>(AvatarController());
    r.AddComponent<UltiHandler>();
    a.blastHand = HandGlow(r, "BlastHand", {0.45f, 1.2f, 0.3f}, 0.5f, {1, 0.85f, 0.2f, 1});
    a.handEffectLeft = HandGlow(r, "EffectHandLeft", {-0.45f, 1.2f, 0.3f}, 0.4f, {1, 0.4f, 0.1f, 1});
    a.handEffectRight = HandGlow(r, "EffectHandRight", {0.45f, 1.2f, 0.3f}, 0.4f, {1, 0.4f, 0.1f, 1});
    a.handLeft = Point(r, "HandLeft", {-0.5f, 1.3f, 0.9f});
    a.handRight = Point(r, "HandRight", {0.5f, 1.3f, 0.9f});
    a.bigBang = Point(r, "BigBangSpawnPoint", {0, 1.6f, 1.4f});
    a.spiritBall = Point(r, "SuperPower3SpawnPoint", {0, 1.3f, 1.2f});
    r.SetActive(false);
    return a;
}

// Fireballs and the big bang take their heading from the controller's node: it stands where
// the player stands and faces where he faces.
class PowerAim : public Component {
public:
    Ref<MGameController> gc;
    // Runs after the frame's updates, so it copies where the player ended up in this frame. Only
    // the yaw is taken: a player turned to (20, 90, 5) gives a node turned to (0, 90, 0), which
    // keeps launches level when he leans. With no controller or no player the node stays where it
    // last was.
    void LateUpdate() override {
        MGameController* c = gc.get();
        Node* p = c ? c->player.get() : nullptr;
        if (!p) return;
        node().SetPositionAndRotation(p->position(), Quat::Euler(0, p->eulerAngles().y, 0));
    }
};

// Avatar 0 fills the plain fields and avatar 1 those ending in p2, matching their places in
// `abilityholder`; mixing them would launch one avatar's power from the other's hidden hands. The
// templates are looked up by name, so RegisterPowerTemplates must have run before.
void WireController(World& w, MGameController& gc, const AvatarParts& a0, const AvatarParts& a1) {
    gc.abilityholder = {a0.root, a1.root};
    // The inactive parent keeps the two effect entities below it out of play.
    Entity* protos = w.CreateEntity("PowerEffects");
    protos->SetActive(false);
    gc.SuperPower1Start = w.CreateEntity("SuperPower1Start", &protos->node());
    gc.SuperPower1End = w.CreateEntity("SuperPower1End", &protos->node());
    gc.SuperPower1Hand = a0.blastHand;
    gc.SuperPower1Handp2 = a1.blastHand;
    gc.ExplosionTriggerLayers = kPowerTargetLayers;
    gc.EffectHandLeft = a0.handEffectLeft;
    gc.EffectHandRight = a0.handEffectRight;
    gc.EffectHandLeftp2 = a1.handEffectLeft;
    gc.EffectHandRightp2 = a1.handEffectRight;
    gc.PowerUp = TemplateStore::Find("PowerUp");
    gc.BigBang = TemplateStore::Find("BigBang");
    gc.FireBall = TemplateStore::Find("FireBall");
    gc.HandLeft = a0.handLeft;
    gc.HandRight = a0.handRight;
    gc.BigBangSpawnPoint = a0.bigBang;
    gc.BigBangSpawnPointp2 = a1.bigBang;
    gc.HandLeftp2 = a1.handLeft;
    gc.HandRightp2 = a1.handRight;
    gc.shootAngleLow = -6;
    gc.shootAngleHigh = 4;
    gc.SuperPower3SpawnPoint = a0.spiritBall;
    gc.SuperPower3Start = TemplateStore::Find("SuperPower3Start");
    gc.SuperPower3Aura = TemplateStore::Find("SuperPower3Aura");
    gc.SuperPower3SpawnPointp2 = a1.spiritBall;
    // This goes on the controller's own entity, so the whole controller node moves with the
    // player, along with anything parented to it.
    gc.entity().AddComponent<PowerAim>()->gc = &gc;
}

// ------------------------------------------------------------------ the power panel

RewardedPowerHandler* BuildPowerPanel(World& w, MGameController& gc, Node* controls, Entity*& panelOut) {
    // A row at the bottom, left of the middle: between the stick's side and the zoom and fire
    // buttons on the right.
    Entity* panel = Element(controls, "Powers", kBottomMiddle, {-120, 70}, {340, 100});
    panel->AddComponent<ui::CanvasGroup>();
    panelOut = panel;
    auto* handler = panel->AddComponent<RewardedPowerHandler>();
    handler->ButtonCallMGameController = &gc.entity();
    Ref<RewardedPowerHandler> ref(handler);
    // The x offsets come out as -115, 0 and 115. With buttons 105 wide that leaves gaps of 10, and
    // the outer edges at 167.5 just fit the panel's half width of 170.
    for (int i = 0; i < 3; ++i) {
        ui::Button* b = Button(&panel->node(), "Power" + std::to_string(i), kCenter, {-115.f + 115.f * i, 0},
                               {105, 95}, kPowerLabels[i], kPowerColors[i]);
        b->onClick.Add(&b->entity(), [ref, i] {
            if (auto* h = ref.get()) h->ShowRewardedAd(i);
        });
        // The count sits in the button's top right corner and the "AD" badge in the top left. Both
        // start blank: the text is empty and the badge inactive.
        ButtonPowerup p;
        p.PowerUpB = b;
        p.Count = Label(&b->entity().node(), "Count", {1, 1}, {-14, -16}, {30, 26}, "", 26);
        Entity* badge = Element(&b->entity().node(), "Ads", {0, 1}, {22, -16}, {44, 30});
        badge->AddComponent<ui::Image>()->color = {0.9f, 0.1f, 0.1f, 1};
        Label(&badge->node(), "Label", kCenter, {}, {44, 30}, "AD", 26);
        badge->SetActive(false);
        p.Ads = badge;
        // Longer than the longest avatar clip, which is 2.2.
        p.inputHoldTime = 2.5f;
        // Entries are added in button order, so entry i belongs to the button whose click passes
        // i.
        handler->PowerUps.push_back(p);
    }
    return handler;
}

// ------------------------------------------------------------------ the reward dialog

enum class Drop { Car, Bike, Tank, Heli, JetPack };

// A vehicle of the reward dialog, built as the open world builds its own of that kind (with the
// drive source a player rides it through), waiting hidden under `holder`.
Entity* DropVehicle(World& w, Node* holder, Drop kind, int i) {
    // Only cars take a colour from here. The index wraps, so a fourth car (i = 3) would get the
    // first colour again.
    static const Color kColors[] = {{0.95f, 0.8f, 0.1f, 1}, {0.1f, 0.7f, 0.3f, 1}, {0.9f, 0.2f, 0.6f, 1}};
    Entity* v = nullptr;
    switch (kind) {
        case Drop::Car: {
            PlayerCarParams p;
            p.name = "CheatCar" + std::to_string(i);
            p.color = kColors[i % 3];
            v = BuildPlayerCar(w, p);
            break;
        }
        case Drop::Bike: v = BuildGroundVehicle(w, GroundVehicleKind::Bike, {}, 0); break;
        case Drop::Tank: v = BuildGroundVehicle(w, GroundVehicleKind::Tank, {}, 0); break;
        case Drop::Heli: v = MakeFlyingVehicle(w, FlyingKind::Heli, {}, 0); break;
        case Drop::JetPack: v = MakeFlyingVehicle(w, FlyingKind::JetPack, {}, 0); break;
    }
    // A builder may return nothing; the caller then has to cope with a null.
    if (!v) return nullptr;
    static const char* const kNames[] = {"CheatCar", "CheatBike", "CheatTank", "CheatHeli", "CheatJetPack"};
    // The names follow the order of Drop, so a new kind needs its entry at the same position. The
    // second bike (i = 1) becomes "CheatBike1", whatever name its builder gave it.
    v->name = kNames[static_cast<int>(kind)] + std::to_string(i);
    // A dropped vehicle is not one of the parked ones the spawners count and re-file.
    if (auto* pooler = v->GetComponent<MPooler>()) w.Destroy(pooler);
    v->node().SetParent(holder, false);
    // Kinematic while it waits, so physics does not move it; whoever brings the vehicle into play
    // has to undo both this and the inactive state.
    if (auto* body = v->GetComponent<Rigidbody>()) body->SetKinematic(true);
    v->SetActive(false);
    return v;
}

// Vehicles that could not be built are left out, so the list may be shorter than `count` but holds
// no null from the builders.
std::vector<Ref<Entity>> DropVehicles(World& w, Node* holder, Drop kind, int count) {
    std::vector<Ref<Entity>> out;
    for (int i = 0; i < count; ++i)
        if (Entity* v = DropVehicle(w, holder, kind, i)) out.emplace_back(v);
    return out;
}

// The dialog goes under the canvas and its opening button under the controls. Shade, box, title
// bar and buttons are created from back to front, since later siblings draw over earlier ones.
MyCheatsSystem* BuildCheatsDialog(World& w, Node* canvas, Node* controls, const PowersOptions& o,
                                  Entity*& dialogOut) {
    Entity* d = Element(canvas, "CheatsDialog", kCenter, {}, {1280, 720});
    Stretch(d);
    d->AddComponent<ui::CanvasGroup>();
    dialogOut = d;
    Entity* shade = Element(&d->node(), "Shade", kCenter, {}, {1280, 720});
    Stretch(shade);
    shade->AddComponent<ui::Image>()->color = {0, 0, 0, 0.6f};
    // An opaque box under a title bar, as every dialog of the game.
    auto* box = Element(&d->node(), "Box", kCenter, {0, -25}, {1000, 420})->AddComponent<ui::Image>();
    box->color = uikit::kDialogBox;
    box->sprite = "card";
    box->raycastTarget = false;
    // Top edges line up: the box reaches -25 + 210 = 185 and the bar 153 + 32 = 185. Moving or
    // resizing one means adjusting the other, and the title, which shares the bar's centre.
    auto* bar = Element(&d->node(), "TitleBar", kCenter, {0, 153}, {1000, 64})->AddComponent<ui::Image>();
    bar->color = {0.2f, 0.24f, 0.36f, 1};
    bar->sprite = "card";
    bar->raycastTarget = false;
    ui::Text* title = Label(&d->node(), "Title", kCenter, {0, 153}, {900, 60}, "WATCH A VIDEO FOR A REWARD", 34);
    title->color = {1, 0.85f, 0.2f, 1};
    title->fontStyle = ui::FontStyle::Bold;
    auto* cheats = d->AddComponent<MyCheatsSystem>();
    cheats->cheatdialouge = d;
    Ref<MyCheatsSystem> ref(cheats);
    // The position in this list is the number passed to watchad, so the order is part of the
    // contract: "JetPack" asks for reward 2. The strings also serve as node names and captions.
    const char* rewards[] = {"Car", "Bike", "JetPack", "Heli", "Powers", "Tank"};
    for (int i = 0; i < 6; ++i) {
        // The rewards are the dialog's main actions.
        ui::Button* b = Button(&d->node(), rewards[i], kCenter, {-375.f + 150.f * i, 20}, {130, 110}, rewards[i],
                               {0.92f, 0.52f, 0.1f, 1});
        b->onClick.Add(&b->entity(), [ref, i] {
            if (auto* c = ref.get()) c->watchad(i);
        });
    }
    ui::Button* close = Button(&d->node(), "CloseDialog", kCenter, {0, -170}, {200, 80}, "CLOSE", {0.17f, 0.21f, 0.31f, 1});
    close->onClick.Add(&close->entity(), [ref] {
        if (auto* c = ref.get()) c->CloseCheatDialog();
    });
    // Hidden until asked for. The button that opens it is therefore built outside the dialog,
    // where it can still be pressed.
    d->SetActive(false);

    Ref<Entity> dialog(d);
    ui::Button* open = Button(controls, "CheatsButton", {0, 0.5f}, {80, 40}, {130, 80}, "REWARDS",
                              {0.1f, 0.5f, 0.2f, 0.8f});
    open->onClick.Add(&open->entity(), [dialog] {
        if (Entity* e = dialog.get()) e->SetActive(true);
    });

    // The option covers the helicopter and the jetpack as well. When it is off, none of these
    // fields is touched here and no holder is created.
    if (o.dropVehicles) {
        Node* holder = &w.CreateEntity("CheatVehicles")->node();
        cheats->cars = DropVehicles(w, holder, Drop::Car, 2);
        cheats->bikes = DropVehicles(w, holder, Drop::Bike, 2);
        cheats->tanks = DropVehicles(w, holder, Drop::Tank, 1);
        cheats->heli = DropVehicles(w, holder, Drop::Heli, 1);
        cheats->jetPack = DropVehicle(w, holder, Drop::JetPack, 0);
    }
    return cheats;
}

}  // namespace

// Without a canvas the avatars and the controller are still set up, an error is logged, and the
// panel, handler and dialog fields of the result stay null. There is no early return between
// BeginBuild and EndBuild; keep it so, or the build would be left open.
PowersScene BuildPowers(World& w, MGameController& gc, Node* hudCanvas, const PowersOptions& options) {
    RegisterPowerTemplates();
    PowersScene s;
    w.BeginBuild();
    // Avatar 0 stands in for Tommy, avatar 1 for whoever else was chosen.
    const std::string& chosen = MGameManager::Instance().playerName;
    AvatarParts a0 = BuildAvatar(w, "SuperPowerAvatar0", PlayerLook("Tommy"));
    // If Tommy himself was chosen, this avatar gets Megan's look, so the two never both look up
    // "Tommy".
    AvatarParts a1 = BuildAvatar(w, "SuperPowerAvatar1", PlayerLook(chosen == "Tommy" ? "Megan" : chosen));
    s.avatars[0] = a0.root;
    s.avatars[1] = a1.root;
    WireController(w, gc, a0, a1);
    if (hudCanvas) {
        // Falls back to the canvas itself when the on-foot panel is not found, so the buttons are
        // still built.
        Node* controls = hudCanvas->Find("GameplayControls/PlayerControls");
        if (!controls) controls = hudCanvas;
        s.handler = BuildPowerPanel(w, gc, controls, s.panel);
        s.cheats = BuildCheatsDialog(w, hudCanvas, controls, options, s.cheatsDialog);
    } else {
        Debug::LogError("powers: no HUD canvas for the power buttons");
    }
    w.EndBuild();
    return s;
}

}  // namespace cr
