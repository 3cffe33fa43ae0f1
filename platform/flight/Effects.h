#pragma once
// Short-lived visual effects: a gun's flash and tracer, hit puffs, explosions, smoke, trails,
// flames and dust. Each is an entity of glowing or smoky shells (MeshRenderers that grow and
// fade) and a ParticleBurst, taken from a small pool in the current world and handed back when
// it has played out. They carry no collider and no rigid body, and draw their randomness from
// the bursts' own sources, never from the game's seeded Random.
//
// Effects are off until the window turns them on (SetEnabled): headless runs, tests and the
// benchmark play none, so the game's state is the same with or without a window.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace cr {

class Entity;

enum class EffectKind : uint8_t {
    MuzzleFlash,  // a yellow star at the muzzle, 0.06 s
    Tracer,       // a thin streak from the muzzle to the hit (PlayTracer)
    HitWall,      // grey dust and sparks off a wall, along the surface normal
    HitBody,      // a red puff off a body
    Explosion,    // flash, fireball, rising smoke and falling debris
    WreckSmoke,   // dark smoke rising from a wreck for several seconds (follows it)
    RocketTrail,  // one grey puff left behind a rocket (played every few hundredths)
    NitroFlame,   // a blue-white flame out of the exhaust, along -dir
    FireBall,     // the fire ball power's burning trail
    SpiritBomb,   // the spirit bomb's blue glow
    Ulti,         // the ultimate power's golden shock ring
    SkidDust,     // a tan dust puff under a sliding tyre
};
inline constexpr int kEffectKindCount = 12;

/// "muzzle-flash", "tracer", ... for the console and file names.
const char* EffectKindName(EffectKind kind);
std::optional<EffectKind> ParseEffectKind(std::string_view word);

namespace effects {

/// On in the windowed game; off (the default) means Play does nothing.
void SetEnabled(bool on);
bool Enabled();
/// Plays `kind` at `at`; `dir` is the effect's facing (muzzle forward, surface normal, the
/// exhaust's forward). `follow`: the effect moves with that entity while it lives (wreck smoke).
/// Null when effects are off or no world is current.
Entity* Play(EffectKind kind, const Vec3& at, const Vec3& dir = Vec3::Up(), Entity* follow = nullptr);
/// A tracer from `from` to `to`.
Entity* PlayTracer(const Vec3& from, const Vec3& to);
/// A gunshot: the flash at `muzzle` facing `dir`, the tracer to `end`, and when it struck
/// something there, a puff: blood on a body (`body`), dust off anything else along `normal`.
void PlayShot(const Vec3& muzzle, const Vec3& dir, const Vec3& end, bool struck, bool body, const Vec3& normal);
/// Effects playing now in the current world.
int LiveCount();
/// Ends every effect of the current world at once.
void Clear();
/// Effects of `kind` started since the process began (the console's `state effects`).
int PlayedCount(EffectKind kind);
/// At most this many effects at once; past it the oldest is taken over.
inline constexpr int kPoolSize = 96;

}  // namespace effects

/// Plays one pooled effect: grows and fades its shells, then deactivates its entity.
class EffectLife : public Component {
public:
    struct Shell {
        Vec3 fromSize, toSize;   // the shape's size at birth and at death
        Color fromColor, toColor;
        Vec3 velocity;           // metres a second, world space
        float delay = 0;         // seconds before the shell shows
        float life = 0.2f;       // seconds it shows
    };
    static constexpr int kShells = 4;
    Shell shells[kShells];
    int shellCount = 0;
    float lifetime = 0.2f;
    float age = 0;
    Ref<Entity> follow;
    Vec3 followOffset;
    uint64_t startSerial = 0;  // play order, for taking over the oldest

    void Update() override;
};

}  // namespace cr
