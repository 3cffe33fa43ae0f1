/*
 * Turns the player's health and his gun's counters into what the screen shows. BuildStatusHud
 * creates the bar and the effects, hidden at first, then adds two components to the bar and hands
 * them references to the pictures. Both run in LateUpdate, find the player again through the
 * gameplay controller, and compare his numbers with those kept from the frame before. A change
 * starts a timer or widens the reticle, and the timers then drive visibility and alpha until they
 * run out, so no weapon or health code has to call in here.
 */
#include "scenes/openworld/StatusHud.h"

#include <algorithm>
#include <cmath>

#include "combat/MSniperRifle.h"
#include "core/MGameController.h"
#include "platform/character/CharacterLocomotion.h"
#include "platform/character/Health.h"
#include "platform/character/ShootableWeapon.h"
#include "platform/graphics/Camera.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/openworld/UiKit.h"

namespace cr {

using namespace uikit;

namespace {

constexpr Color kHitRed{0.85f, 0.05f, 0.02f, 1};
constexpr float kFlashSeconds = 0.45f;
// The arrow's alpha is the time left over 0.4, capped at 1, so it stays solid for the first second
// and fades over the last 0.4.
constexpr float kArrowSeconds = 1.4f;
constexpr float kGlowSeconds = 0.8f;
constexpr float kLowHealth = 0.3f;  // of the maximum

// Gives null without a controller or a player. The views call it again in every LateUpdate rather
// than keep the entity, so they follow whichever player the controller holds now.
Entity* PlayerEntity(MGameController* gc) {
    Node* n = gc ? gc->player.get() : nullptr;
    return n ? &n->entity() : nullptr;
}

// Needs both sources to agree: none of the controller's three vehicle flags set, and the
// locomotion in its on-foot mode. A player without CharacterLocomotion counts as not on foot.
bool OnFoot(MGameController* gc, Entity* player) {
    if (!gc || gc->isPlayerInCar || gc->isPlayerOnBike || gc->isPlayerFlying) return false;
    auto* loco = player ? player->GetComponent<CharacterLocomotion>() : nullptr;
    return loco && loco->mode() == CharacterMode::OnFoot;
}

// Calls SetActive only on a change, since the views ask for the same state frame after frame. An
// empty reference is ignored.
void Show(const Ref<Entity>& e, bool on) {
    if (Entity* x = e.get(); x && x->activeSelf() != on) x->SetActive(on);
}

ui::Image* Picture(Node* parent, const std::string& name, Anchor a, Vec2 pos, Vec2 size, Color c,
                   const std::string& sprite) {
    ui::Image* img = MakeImage(parent, name, a, pos, size, c, sprite);
    img->raycastTarget = false;  // pictures only: touches go through to the game
    return img;
}

// The health bar and what a hit, low health and a refill show.
class HealthBarView : public Component {
public:
    Ref<MGameController> gameController;
    Ref<ui::Image> fill, glow;
    Ref<ui::Text> value;
    Ref<Entity> flash, arrow, lowHealth;
    Ref<ui::Canvas> canvas;

    // After every frame, so that a hit taken anywhere in the frame shows in the same frame.
    void LateUpdate() override {
        // With no player or no Health this stays null: the bar then holds its last fraction while
        // the timers go on running down.
        Health* h = nullptr;
        if (Entity* p = PlayerEntity(gameController.get())) h = p->GetComponent<Health>();
        const float dt = Time::unscaledDeltaTime();
        if (h) {
            // The maximum is taken as at least 1, so a zero maxHealth cannot cause a division by
            // zero.
            const float v = h->value(), max = std::max(1.f, h->maxHealth);
            // last_ starts at -1, so the first reading counts as neither hit nor refill. A drop
            // beyond 0.001 is a hit, but a rise must exceed half a point within one frame to glow,
            // which keeps a slow climb from setting it off.
            if (last_ >= 0 && v < last_ - 1e-3f) Hit(*h);
            else if (last_ >= 0 && v > last_ + 0.5f) glowLeft_ = kGlowSeconds;  // refilled or revived
            last_ = v;
            fraction_ = std::clamp(v / max, 0.f, 1.f);
        }
        pulse_ += dt;
        if (ui::Image* f = fill.get()) {
            f->SetFillAmount(fraction_);
            // Green when well, yellow at half, orange lower, and a red that throbs when low.
            const float t = fraction_;
            // Swings between 0.5 and 1, and becomes the red channel while health is low.
            const float beat = 0.75f + 0.25f * std::sin(pulse_ * 8.f);
            // The two upper ramps nearly meet at half: just above it red is 0.9 and green 0.85, at
            // exactly half 0.95 and 0.85. Green then falls to 0.59 at 0.3, where the throbbing red
            // takes over.
            f->color = t < kLowHealth ? Color{beat, 0.08f, 0.06f, 1}
                       : t > 0.5f     ? Color{0.2f + (1 - t) * 1.4f, 0.85f, 0.25f, 1}
                                      : Color{0.95f, 0.2f + t * 1.3f, 0.15f, 1};
        }
        // Shows a percentage, not points: 30 of 40 reads 75. Rounding up keeps a sliver of life
        // from reading 0, and the small subtraction stops a float error from turning 50 into 51.
        if (ui::Text* t = value.get()) t->text = std::to_string(int(std::ceil(fraction_ * 100.f - 1e-3f)));
        flashLeft_ = std::max(0.f, flashLeft_ - dt);
        arrowLeft_ = std::max(0.f, arrowLeft_ - dt);
        glowLeft_ = std::max(0.f, glowLeft_ - dt);
        if (Entity* e = flash.get()) {
            Show(flash, flashLeft_ > 0);
            // Fades in a straight line from 0.75 to 0 as the timer runs out.
            if (auto* img = e->GetComponent<ui::Image>()) img->color.a = 0.75f * flashLeft_ / kFlashSeconds;
        }
        if (Entity* e = arrow.get()) {
            Show(arrow, arrowLeft_ > 0);
            if (auto* img = e->GetComponent<ui::Image>()) img->color.a = std::min(1.f, arrowLeft_ / 0.4f);
            // Placed again each frame, so the arrow moves round the screen as the camera turns or
            // the player walks.
            PlaceArrow();
        }
        // A dead player gets no warning, though his fraction is below the limit.
        const bool low = h && h->IsAlive() && fraction_ < kLowHealth;
        if (Entity* e = lowHealth.get()) {
            Show(lowHealth, low);
            if (auto* img = e->GetComponent<ui::Image>())
                img->color.a = 0.25f + 0.2f * std::sin(pulse_ * 6.f);
        }
        // The glow is not switched off like the others; at rest its alpha is simply 0.
        if (ui::Image* g = glow.get()) g->color.a = 0.9f * glowLeft_ / kGlowSeconds;
    }

private:
    // Restarts the flash on every hit, but the arrow only when a source is known; otherwise an
    // arrow still showing from an earlier hit runs on unchanged.
    void Hit(const Health& h) {
        flashLeft_ = kFlashSeconds;
        // Where it came from: the shooter, else back along the shot's push.
        Vec3 from;
        bool known = false;
        if (Entity* a = h.lastAttacker()) {
            from = a->node().position();
            known = true;
        } else if (h.lastHitForce().SqrLength() > 1e-6f) {
            // Without an attacker, a point 10 units back against the push stands in: a hit at (0,
            // 1, 0) pushed along +x gives (-10, 1, 0).
            from = h.lastHitPosition() - h.lastHitForce().Normalized() * 10.f;
            known = true;
        }
        if (!known) return;
        // Keeps the position, not the attacker, so the arrow does not follow him if he moves on.
        hitFrom_ = from;
        arrowLeft_ = kArrowSeconds;
    }

    // Puts the wedge on an oval round the screen's middle, on the side the shot came from (the
    // camera's forward is up on the screen).
    void PlaceArrow() {
        Entity* e = arrow.get();
        Entity* p = PlayerEntity(gameController.get());
        Camera* cam = Camera::Active();
        if (!e || !p || !cam) return;
        Vec3 d = hitFrom_ - p->node().position();
        Vec3 f = cam->node().forward(), r = cam->node().right();
        // Height is dropped so that only the direction on the ground counts.
        f.y = r.y = d.y = 0;
        // A camera looking straight down, or a source right above the player, has no ground
        // direction. The arrow then stays where it was.
        if (f.SqrLength() < 1e-6f || d.SqrLength() < 1e-6f) return;
        f = f.Normalized();
        // If the flattened right vector vanishes, it is derived from forward: (0, 0, 1) gives (1,
        // 0, 0).
        r = r.SqrLength() > 1e-6f ? r.Normalized() : Vec3{f.z, 0, -f.x};
        Vec2 dir{Dot(d, r), Dot(d, f)};
        dir = dir / std::max(1e-4f, dir.Length());
        // At 1280x720 a source to the right puts the arrow at x 384, one straight ahead at y
        // 230.4.
        Vec2 size = canvas ? canvas->size() : Vec2{1280, 720};
        if (auto* rt = e->GetComponent<ui::RectTransform>())
            rt->anchoredPosition = {dir.x * size.x * 0.3f, dir.y * size.y * 0.32f};
    }

    float last_ = -1, fraction_ = 1;
    float flashLeft_ = 0, arrowLeft_ = 0, glowLeft_ = 0, pulse_ = 0;
    Vec3 hitFrom_{};
};

// The reticle while a gun is in hand on foot, or the scope's view while the sniper rifle looks
// through it.
class ReticleView : public Component {
public:
    Ref<MGameController> gameController;
    Ref<Entity> reticle, hitMarker, scope, scopeHitMarker;

    void LateUpdate() override {
        MGameController* gc = gameController.get();
        Entity* player = PlayerEntity(gc);
        ShootableWeapon* gun = nullptr;
        // There is no break, so if several weapons qualify the last one found wins.
        if (player && OnFoot(gc, player))
            for (ShootableWeapon* w : player->GetComponentsInChildren<ShootableWeapon>())
                if (w->useInput && w->isActiveAndEnabled()) gun = w;
        auto* health = player ? player->GetComponent<Health>() : nullptr;
        if (health && !health->IsAlive()) gun = nullptr;
        // Not over a mission's briefing, when the controls are put away.
        if (Entity* controls = gc ? gc->playerControls.get() : nullptr; controls && !controls->activeInHierarchy())
            gun = nullptr;
        auto* rifle = gun ? gun->GetComponent<MSniperRifle>() : nullptr;
        const bool scoped = rifle && rifle->isRenderOff;
        const float dt = Time::unscaledDeltaTime();
        // On a change of gun the counters start from the new gun's totals; otherwise its earlier
        // shots and hits would show as new ones.
        if (gun != gun_.get()) {
            gun_ = gun;
            shots_ = gun ? gun->shotsFired() : 0;
            hits_ = gun ? gun->hitsLanded() : 0;
            bloom_ = 0;
        }
        if (gun) {
            // Counts shots rather than frames: three since the last frame add 42 units, up to the
            // cap of 60.
            if (gun->shotsFired() > shots_) bloom_ = std::min(60.f, bloom_ + 14.f * float(gun->shotsFired() - shots_));
            if (gun->hitsLanded() > hits_) hitLeft_ = 0.3f;
            shots_ = gun->shotsFired();
            hits_ = gun->hitsLanded();
        }
        // Closes at 45 units a second, so a single shot's 14 are gone in about 0.3 seconds and a
        // full 60 in 1.33.
        bloom_ = std::max(0.f, bloom_ - 45.f * dt);
        hitLeft_ = std::max(0.f, hitLeft_ - dt);
        Show(reticle, gun && !scoped);
        Show(scope, scoped);
        Show(hitMarker, gun && !scoped && hitLeft_ > 0);
        Show(scopeHitMarker, scoped && hitLeft_ > 0);
        // Before bloom, a range of 30 or less gives 90 units across, 100 gives 48 and 300 gives
        // 36.
        if (Entity* e = reticle.get(); e && gun) {
            // A short-range gun sprays wider than a long one; each shot opens it further.
            const float base = 30.f + 1800.f / std::max(30.f, gun->range);
            if (auto* rt = e->GetComponent<ui::RectTransform>()) rt->sizeDelta = Vec2{1, 1} * (base + bloom_);
        }
    }

private:
    Ref<ShootableWeapon> gun_;
    int shots_ = 0, hits_ = 0;
    float bloom_ = 0, hitLeft_ = 0;
};

}  // namespace

// Without a canvas the result holds only null pointers. Sibling order decides what covers what: in
// the loop near the end each entity moves to the front of the list, so the last one moved, the
// scope, ends up lowest and the bar highest of the six.
StatusHud BuildStatusHud(World&, MGameController& gc, Node* canvas) {
    StatusHud s;
    if (!canvas) return s;
    Ref<MGameController> gcRef(&gc);

    // Drawn first of the HUD: the edges' colour and the scope lie under the buttons.
    ui::Image* low = Picture(canvas, "LowHealth", kStretch, {}, {}, Color{0.6f, 0, 0, 0.3f}, "vignette");
    low->entity().SetActive(false);
    ui::Image* flash = Picture(canvas, "HitFlash", kStretch, {}, {}, kHitRed, "vignette");
    flash->entity().SetActive(false);
    ui::Image* scope = Picture(canvas, "ScopeOverlay", kStretch, {}, {}, Color::White(), "scope");
    // A child of the scope, as the other marker is of the reticle, so each view carries its own
    // and the two are switched separately.
    ui::Image* scopeHit = Picture(&scope->entity().node(), "HitMarker", kCenter, {}, {44, 44}, Color{1, 0.2f, 0.1f, 1}, "hitmarker");
    scopeHit->entity().SetActive(false);
    scope->entity().SetActive(false);
    s.scope = &scope->entity();

    ui::Image* reticle = Picture(canvas, "Reticle", kCenter, {}, {48, 48}, Color{1, 1, 1, 0.9f}, "reticle");
    ui::Image* hit = Picture(&reticle->entity().node(), "HitMarker", kCenter, {}, {34, 34}, Color{1, 0.25f, 0.15f, 1}, "hitmarker");
    hit->entity().SetActive(false);
    reticle->entity().SetActive(false);
    s.reticle = &reticle->entity();

    ui::Image* arrow = Picture(canvas, "HitDirection", kCenter, {0, 200}, {72, 72}, kHitRed, "hit-arrow");
    arrow->entity().SetActive(false);

    // The bar under the minimap, with a heart before it and the number in it.
    Entity* bar = MakePanel(canvas, "HealthBar", kTopLeft, {215, -210}, {170, 32}, false);
    Node* b = &bar->node();
    Picture(b, "Heart", {{0, 0.5f}, {0, 0.5f}}, {-16, 0}, {24, 24}, Color{0.95f, 0.15f, 0.2f, 1}, "heart");
    Picture(b, "Back", kStretch, {}, {4, 4}, Color{0, 0, 0, 0.65f}, "");
    ui::Image* fill = Picture(b, "Fill", kStretch, {}, {}, Color{0.2f, 0.85f, 0.25f, 1}, "");
    fill->type = ui::ImageType::Filled;
    ui::Image* glow = Picture(b, "Glow", kStretch, {}, {6, 6}, Color{1, 1, 1, 0}, "");
    ui::Text* value = MakeText(b, "Value", kStretch, {}, {}, "100", 26);
    // MakeText leaves this flag alone, unlike Picture, so it is cleared here to let touches
    // through the number.
    value->raycastTarget = false;
    s.healthBar = bar;

    // Both views sit on the bar, which is not switched off here, rather than on the panels they
    // show and hide.
    auto* view = bar->AddComponent<HealthBarView>();
    view->gameController = gcRef;
    view->fill = fill;
    view->glow = glow;
    view->value = value;
    view->flash = &flash->entity();
    view->arrow = &arrow->entity();
    view->lowHealth = &low->entity();
    view->canvas = canvas->entity().GetComponent<ui::Canvas>();

    // All under the buttons and the dialogs: drawn first, the scope's dark lowest.
    for (Entity* e : {&bar->node().entity(), &arrow->entity(), &reticle->entity(), &flash->entity(),
                      &low->entity(), &scope->entity()})
        e->node().SetAsFirstSibling();

    auto* aim = bar->AddComponent<ReticleView>();
    aim->gameController = gcRef;
    aim->reticle = &reticle->entity();
    aim->hitMarker = &hit->entity();
    aim->scope = &scope->entity();
    aim->scopeHitMarker = &scopeHit->entity();
    return s;
}

}  // namespace cr
