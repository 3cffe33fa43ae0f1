#pragma once
// Fists: with nothing in his hands (the equipped item set holds no item, as "Fists" does, or
// none is equipped yet) a character on foot punches while his "fire" button is held (or at
// Punch()): one punch every `punchInterval` seconds, left and right fists in turn. A punch
// reaches `reach` ahead of his chest; the first Health it meets that is not his own takes
// `damage` with a push along his facing and him as the attacker. Each punch raises the named
// event "OnPunch" (int: 0 the left fist, 1 the right) on the character, hit or miss.
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"

namespace cr {

class MeleeAbility : public Component {
public:
    float damage = 10;
    float reach = 1.1f;          // from the chest, units
    float punchInterval = 0.4f;  // seconds between punches
    float force = 3;
    uint32_t hitMask = ~0u;
    /// Reads the player's "fire" button; AI callers use Punch().
    bool useInput = true;

    /// One punch now if his hands are empty, he is on foot and alive and the last punch is
    /// over; true when a punch was thrown.
    bool Punch();
    int punches() const { return punches_; }
    int hitsLanded() const { return hits_; }

    void Update() override;

private:
    bool HandsEmpty() const;
    double nextPunchTime_ = 0;
    int punches_ = 0, hits_ = 0;
};

}  // namespace cr
