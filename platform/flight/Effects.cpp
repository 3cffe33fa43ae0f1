/*
 * Plays short visual effects on pooled entities, each carrying a set of mesh shells and one
 * particle burst. Play and PlayTracer go through Start, which takes an entity from the pool,
 * copies the recipe for its kind onto it and activates it. From then on EffectLife::Update
 * animates the shells and deactivates the entity when all is over, which is what returns it to the
 * pool. The on/off switch and the play counters are global, while the pool belongs to the current
 * world.
 */
#include "platform/flight/Effects.h"

#include <algorithm>
#include <vector>

#include "platform/flight/ParticleBurst.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/Entity.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace cr {

namespace {

// Indexed by the integer value of EffectKind, so the order must match the enum. An entry left out
// would be null, and ParseEffectKind would then compare against a null string.
constexpr const char* kNames[kEffectKindCount] = {
    "muzzle-flash", "tracer", "hit-wall", "hit-body", "explosion", "wreck-smoke",
    "rocket-trail", "nitro-flame", "fire-ball", "spirit-bomb", "ulti", "skid-dust"};

// Effects stay off until SetEnabled(true); until then Start creates nothing and counts nothing.
bool gEnabled = false;
// Numbers the starts across all kinds. The number also serves as the serial by which Take finds
// the oldest effect, so it must keep rising.
uint64_t gPlays = 0;
int gPlayed[kEffectKindCount] = {};

// The world's pool of effect entities; the entities die with the scene and their refs read
// null after that, so a fresh scene starts a fresh pool.
class EffectPool : public EngineSystem {
public:
    explicit EffectPool(World& w) : world_(w) {}
    void SceneUnloaded() override { pool_.clear(); }

    // Hands out an entity that is inactive: a finished one if there is one, otherwise a new one
    // while the pool is below kPoolSize, otherwise the longest running one, cut off in mid-play.
    // Entities destroyed elsewhere are dropped first, so they neither take up room nor get handed
    // out.
    EffectLife* Take() {
        std::erase_if(pool_, [](const Ref<EffectLife>& r) { return !r.get(); });
        EffectLife* oldest = nullptr;
        for (const Ref<EffectLife>& r : pool_) {
            EffectLife* e = r.get();
            if (!e->entity().activeSelf()) return e;
            if (!oldest || e->startSerial < oldest->startSerial) oldest = e;
        }
        if (int(pool_.size()) >= effects::kPoolSize && oldest) {
            oldest->entity().SetActive(false);
            return oldest;
        }
        Entity* e = world_.CreateEntity("Effect");
        // Stays inactive while its components are added and until Start has filled in an effect,
        // so no half-built effect shows.
        e->SetActive(false);
        auto* life = e->AddComponent<EffectLife>();
        // One renderer for each shell, matched by index in Start and EffectLife::Update.
        for (int i = 0; i < EffectLife::kShells; ++i) e->AddComponent<MeshRenderer>()->visible = false;
        auto* burst = e->AddComponent<ParticleBurst>();
        burst->playOnAwake = false;
        // Mixes in the pool size so that bursts on different entities do not all share one seed.
        burst->seed = uint32_t(0x9E3779B9u * uint32_t(pool_.size() + 1));
        pool_.emplace_back(life);
        return life;
    }
    void Clear() {
        for (const Ref<EffectLife>& r : pool_)
            if (EffectLife* e = r.get()) {
                if (auto* b = e->GetComponent<ParticleBurst>()) b->Clear();
                e->entity().SetActive(false);
            }
    }
    int Live() const {
        int n = 0;
        for (const Ref<EffectLife>& r : pool_)
            if (EffectLife* e = r.get(); e && e->entity().activeSelf()) ++n;
        return n;
    }

private:
    World& world_;
    std::vector<Ref<EffectLife>> pool_;
};

Color Rgba(float r, float g, float b, float a) { return {r, g, b, a}; }
// Keeps the hue and drops only the alpha, so a shell turns transparent without darkening on the
// way.
Color Faded(Color c) { return {c.r, c.g, c.b, 0.f}; }

// Everything that sets one kind of effect apart, built by chained calls and then copied onto a
// pooled entity. The lifetime starts at 0.2 s and only grows, to cover the last shell or particle.
struct Recipe {
    EffectLife::Shell shells[EffectLife::kShells];
    MeshKind kinds[EffectLife::kShells]{};
    MeshPattern patterns[EffectLife::kShells]{};
    int shellCount = 0;
    float lifetime = 0.2f;
    // The burst; count 0 = none.
    int count = 0;
    float burstDuration = 0, minLife = 0.2f, maxLife = 0.5f, minSpeed = 1, maxSpeed = 4;
    float spread = 180, gravity = 9.81f, size = 0.06f;
    Color burstColor{1, 0.8f, 0.3f, 1};

    // Appends a shell that goes from one size and colour to another over `life`, starting after
    // `delay`. A recipe may add at most EffectLife::kShells of them, the size of the arrays.
    Recipe& Add(MeshKind k, MeshPattern p, Vec3 from, Vec3 to, Color c0, Color c1, float life,
                Vec3 velocity = {}, float delay = 0) {
        EffectLife::Shell& s = shells[shellCount];
        kinds[shellCount] = k;
        patterns[shellCount] = p;
        s = {from, to, c0, c1, velocity, delay, life};
        ++shellCount;
        lifetime = std::max(lifetime, delay + life);
        return *this;
    }
    Recipe& Burst(int n, float lifeMin, float lifeMax, float speedMin, float speedMax, float cone,
                  float g, float d, Color c, float over = 0) {
        count = n;
        minLife = lifeMin;
        maxLife = lifeMax;
        minSpeed = speedMin;
        maxSpeed = speedMax;
        spread = cone;
        gravity = g;
        size = d;
        burstColor = c;
        burstDuration = over;
        // A particle emitted at the very end of the burst may still live lifeMax longer, hence the
        // sum.
        lifetime = std::max(lifetime, over + lifeMax);
        return *this;
    }
};

Vec3 All(float d) { return {d, d, d}; }

// Sizes in metres, times in seconds; +y of the effect is `dir`.
Recipe RecipeOf(EffectKind kind) {
    constexpr MeshKind S = MeshKind::Sphere;
    constexpr MeshPattern G = MeshPattern::Glow;
    constexpr MeshPattern N = MeshPattern::None;
    Recipe r;
    switch (kind) {
        case EffectKind::MuzzleFlash: {
            Color hot = Rgba(1, 0.9f, 0.45f, 0.95f);
            r.Add(S, G, All(0.12f), All(0.3f), hot, Faded(hot), 0.06f);
            r.Add(MeshKind::Capsule, G, {0.08f, 0.45f, 0.08f}, {0.03f, 0.6f, 0.03f}, hot, Faded(hot), 0.05f,
                  {0, 3, 0});
            r.Burst(5, 0.05f, 0.12f, 3, 7, 25, 0, 0.04f, Rgba(1, 0.85f, 0.4f, 1));
            break;
        }
        case EffectKind::Tracer: {
            Color streak = Rgba(1, 0.95f, 0.6f, 0.95f);
            // The length of 1 is a placeholder that PlayTracer replaces with the real distance;
            // only the thickness shrinks.
            r.Add(MeshKind::Box, G, {0.045f, 1, 0.045f}, {0.02f, 1, 0.02f}, streak, Faded(streak), 0.07f);
            break;
        }
        case EffectKind::HitWall: {
            Color dust = Rgba(0.62f, 0.6f, 0.56f, 0.8f);
            r.Add(S, N, All(0.08f), All(0.45f), dust, Faded(dust), 0.4f, {0, 0.6f, 0});
            r.Burst(8, 0.1f, 0.3f, 2, 6, 45, 9.81f, 0.04f, Rgba(1, 0.8f, 0.35f, 1));
            break;
        }
        case EffectKind::HitBody: {
            Color blood = Rgba(0.6f, 0.05f, 0.05f, 0.9f);
            r.Add(S, N, All(0.1f), All(0.4f), blood, Faded(blood), 0.3f, {0, 0.4f, 0});
            r.Burst(10, 0.15f, 0.35f, 1, 3, 60, 9.81f, 0.05f, Rgba(0.7f, 0.05f, 0.05f, 1));
            break;
        }
        case EffectKind::Explosion: {
            Color flash = Rgba(1, 1, 0.85f, 0.95f);
            Color fire = Rgba(1, 0.72f, 0.22f, 0.95f);
            Color smoke = Rgba(0.22f, 0.21f, 0.2f, 0.85f);
            // The layers overlap in time: a flash of 0.15 s, fire for 0.8 s, then two smoke clouds
            // delayed by 0.2 and 0.35 s. The first cloud ends last, at 0.2 + 2.5 = 2.7 s, which
            // becomes the lifetime.
            r.Add(S, G, All(1), All(5), flash, Faded(flash), 0.15f);
            r.Add(S, G, All(2), All(6), fire, Faded(Rgba(0.9f, 0.25f, 0.05f, 1)), 0.8f, {0, 1.5f, 0});
            r.Add(S, N, All(2), All(7), smoke, Faded(smoke), 2.5f, {0, 2.5f, 0}, 0.2f);
            r.Add(S, N, All(1.5f), All(5), smoke, Faded(smoke), 2.f, {0.8f, 1.8f, 0.5f}, 0.35f);
            // Debris: dark chunks flung out and falling back.
            r.Burst(28, 0.8f, 1.6f, 6, 14, 70, 9.81f, 0.3f, Rgba(0.12f, 0.1f, 0.08f, 1));
            break;
        }
        case EffectKind::WreckSmoke: {
            Color smoke = Rgba(0.3f, 0.29f, 0.28f, 0.7f);
            // Three puffs start 1.2 s apart and last 3 s each, so they overlap into a column until
            // 5.4 s. The burst below emits for 6 s with particles of up to 2.5 s, which stretches
            // the lifetime to 8.5 s.
            for (int i = 0; i < 3; ++i)
                r.Add(S, N, All(0.8f), All(4), smoke, Faded(smoke), 3.f, {0.2f * i, 2.2f, 0}, 1.2f * i);
            r.Burst(40, 1.5f, 2.5f, 0.5f, 1.5f, 25, -1.5f, 0.7f, Rgba(0.32f, 0.3f, 0.28f, 0.6f), 6.f);
            break;
        }
        case EffectKind::RocketTrail: {
            Color puff = Rgba(0.75f, 0.74f, 0.72f, 0.7f);
            Color glow = Rgba(1, 0.6f, 0.2f, 0.9f);
            r.Add(S, G, All(0.35f), All(0.1f), glow, Faded(glow), 0.08f);
            r.Add(S, N, All(0.25f), All(1.1f), puff, Faded(puff), 0.7f, {0, 0.4f, 0});
            break;
        }
        case EffectKind::NitroFlame: {
            Color core = Rgba(0.75f, 0.85f, 1, 0.95f);
            Color outer = Rgba(0.2f, 0.45f, 1, 0.8f);
            // A thin bright core inside a wider, slightly longer-lived sheath. Both are gone after
            // 0.12 s, so a steady flame needs repeated plays.
            r.Add(MeshKind::Capsule, G, {0.16f, 0.6f, 0.16f}, {0.06f, 0.9f, 0.06f}, core, Faded(core), 0.1f,
                  {0, 2, 0});
            r.Add(MeshKind::Capsule, G, {0.26f, 0.8f, 0.26f}, {0.12f, 1.2f, 0.12f}, outer, Faded(outer), 0.12f,
                  {0, 2.5f, 0});
            break;
        }
        case EffectKind::FireBall: {
            Color fire = Rgba(1, 0.45f, 0.05f, 0.9f);
            r.Add(S, G, All(0.6f), All(0.15f), Rgba(1, 0.85f, 0.3f, 0.95f), Faded(fire), 0.25f);
            r.Burst(6, 0.2f, 0.4f, 0.5f, 2, 180, -2, 0.15f, Rgba(1, 0.5f, 0.1f, 1));
            break;
        }
        case EffectKind::SpiritBomb: {
            Color blue = Rgba(0.45f, 0.8f, 1, 0.85f);
            r.Add(S, G, All(1.6f), All(0.4f), blue, Faded(Rgba(0.2f, 0.4f, 1, 1)), 0.3f);
            r.Burst(6, 0.2f, 0.5f, 0.5f, 2.5f, 180, 0, 0.12f, Rgba(0.7f, 0.9f, 1, 1));
            break;
        }
        case EffectKind::Ulti: {
            Color gold = Rgba(1, 0.85f, 0.3f, 0.9f);
            // A disc across `dir` that spreads from 1 to 24 wide while thinning from 0.15 to 0.05.
            r.Add(MeshKind::Cylinder, G, {1, 0.15f, 1}, {24, 0.05f, 24}, gold, Faded(gold), 0.8f);
            r.Add(S, G, All(1), All(6), Rgba(1, 0.95f, 0.7f, 0.9f), Faded(gold), 0.35f);
            r.Burst(40, 0.4f, 0.9f, 6, 14, 90, 2, 0.15f, Rgba(1, 0.8f, 0.3f, 1));
            break;
        }
        case EffectKind::SkidDust: {
            Color dust = Rgba(0.7f, 0.64f, 0.52f, 0.55f);
            r.Add(S, N, All(0.25f), All(1.2f), dust, Faded(dust), 0.6f, {0, 0.5f, 0});
            break;
        }
    }
    return r;
}

// Sets up and activates one effect, or returns null when effects are off or there is no world. A
// pooled entity may last have played another kind, so every setting the recipe controls is written
// again before activation.
EffectLife* Start(EffectKind kind, const Vec3& at, const Vec3& dir, Entity* follow) {
    World* w = World::Current();
    if (!gEnabled || !w) return nullptr;
    EffectLife* life = w->System<EffectPool>().Take();
    Entity& e = life->entity();
    Recipe r = RecipeOf(kind);
    // A direction too short to normalize falls back to straight up.
    Vec3 up = dir.SqrLength() > 1e-8f ? dir.Normalized() : Vec3::Up();
    e.node().SetPositionAndRotation(at, Quat::FromTo(Vec3::Up(), up));
    e.node().SetLocalScale({1, 1, 1});
    life->shellCount = r.shellCount;
    life->lifetime = r.lifetime;
    life->age = 0;
    life->follow = follow;
    // Kept in world axes: the effect moves with the followed entity but does not swing round when
    // that entity turns.
    life->followOffset = follow ? at - follow->node().position() : Vec3{};
    life->startSerial = ++gPlays;
    ++gPlayed[int(kind)];
    auto meshes = e.GetComponents<MeshRenderer>();
    for (int i = 0; i < EffectLife::kShells && i < int(meshes.size()); ++i) {
        MeshRenderer* m = meshes[size_t(i)];
        // Hides every shell first, because Update touches only the first shellCount of them and a
        // leftover from a longer recipe would stay visible.
        m->visible = false;
        m->center = {};
        if (i >= r.shellCount) continue;
        life->shells[i] = r.shells[i];
        m->kind = r.kinds[i];
        m->pattern = r.patterns[i];
        m->size = r.shells[i].fromSize;
        m->color = r.shells[i].fromColor;
    }
    auto* burst = e.GetComponent<ParticleBurst>();
    burst->Clear();
    burst->count = r.count;
    burst->duration = r.burstDuration;
    burst->minLifetime = r.minLife;
    burst->maxLifetime = r.maxLife;
    burst->minSpeed = r.minSpeed;
    burst->maxSpeed = r.maxSpeed;
    burst->spread = r.spread;
    burst->gravity = r.gravity;
    burst->size = r.size;
    burst->color = r.burstColor;
    e.SetActive(true);
    // The burst does not start by itself (playOnAwake is off), so it is played here, once the
    // entity is active.
    if (r.count > 0) burst->Play();
    return life;
}

}  // namespace

const char* EffectKindName(EffectKind kind) { return kNames[int(kind)]; }

// Needs the exact lower-case name, such as "hit-wall"; any other word gives nullopt.
std::optional<EffectKind> ParseEffectKind(std::string_view word) {
    for (int i = 0; i < kEffectKindCount; ++i)
        if (word == kNames[i]) return EffectKind(i);
    return std::nullopt;
}

namespace effects {

void SetEnabled(bool on) { gEnabled = on; }
bool Enabled() { return gEnabled; }

// The returned entity still belongs to the pool. Once the effect ends, or is cut off for a newer
// one, the same entity may show something else, so callers should not hold on to it.
Entity* Play(EffectKind kind, const Vec3& at, const Vec3& dir, Entity* follow) {
    EffectLife* life = Start(kind, at, dir, follow);
    return life ? &life->entity() : nullptr;
}

// Centres one stretched box between the two points. From (0, 1, 0) to (0, 1, 10) it sits at (0, 1,
// 5) with a length of 10. Points closer than 0.05 m get no streak.
Entity* PlayTracer(const Vec3& from, const Vec3& to) {
    Vec3 d = to - from;
    float length = d.Length();
    if (length < 0.05f) return nullptr;
    EffectLife* life = Start(EffectKind::Tracer, (from + to) * 0.5f, d, nullptr);
    if (!life) return nullptr;
    // Start has already copied the recipe, so the length goes into the live shell, where Update
    // reads it. Equal start and end values keep the streak from shrinking lengthwise.
    life->shells[0].fromSize.y = length;
    life->shells[0].toSize.y = length;
    return &life->entity();
}

void PlayShot(const Vec3& muzzle, const Vec3& dir, const Vec3& end, bool struck, bool body, const Vec3& normal) {
    if (!gEnabled) return;
    Play(EffectKind::MuzzleFlash, muzzle, dir);
    PlayTracer(muzzle, end);
    // A body sprays back toward the shooter, a wall along its surface normal. A miss shows only
    // the flash and the streak.
    if (struck) Play(body ? EffectKind::HitBody : EffectKind::HitWall, end, body ? -dir : normal);
}

int LiveCount() {
    World* w = World::Current();
    EffectPool* pool = w ? w->FindSystem<EffectPool>() : nullptr;
    return pool ? pool->Live() : 0;
}

// Counts starts since the program began; Clear does not reset it.
int PlayedCount(EffectKind kind) { return gPlayed[int(kind)]; }

void Clear() {
    World* w = World::Current();
    if (EffectPool* pool = w ? w->FindSystem<EffectPool>() : nullptr) pool->Clear();
}

}  // namespace effects

// Advances one effect by a frame: follows its target, animates the shells, then checks for the
// end. If the followed entity is gone, the effect stays where it last was.
void EffectLife::Update() {
    float dt = Time::deltaTime();
    age += dt;
    if (Entity* f = follow.get()) node().SetPosition(f->node().position() + followOffset);
    auto meshes = entity().GetComponents<MeshRenderer>();
    for (int i = 0; i < shellCount && i < int(meshes.size()); ++i) {
        const Shell& s = shells[i];
        MeshRenderer* m = meshes[size_t(i)];
        // Progress from 0 to 1 within the shell's own time. It is negative during the delay, which
        // keeps the shell hidden, and the lower bound on life avoids dividing by zero.
        float t = (age - s.delay) / std::max(s.life, 1e-3f);
        m->visible = t >= 0 && t < 1;
        if (!m->visible) continue;
        // Growth is fast at first and then slows, while the colour fades evenly. Halfway through,
        // a shell going from size 1 to 5 has eased to 0.75 and measures 4.
        float eased = 1 - (1 - t) * (1 - t);
        m->size = s.fromSize + (s.toSize - s.fromSize) * eased;
        m->color = Lerp(s.fromColor, s.toColor, t);
        m->center = s.velocity * (age - s.delay);
    }
    auto* burst = GetComponent<ParticleBurst>();
    // Waits for the burst as well as the lifetime, so particles still in the air are not cut off.
    // Deactivating makes the entity available to Take again.
    if (age >= lifetime && !(burst && burst->isPlaying())) entity().SetActive(false);
}

}  // namespace cr
