#pragma once
// The reward dialog: each button asks for a rewarded video, and a granted reward drops a random
// car, bike, helicopter or tank, or the jetpack, 2 to 6 units beside the player and 2 up, or
// gives one more use of every super power. Rewards by `rewardno`: 0 car, 1 bike, 2 jetpack,
// 3 helicopter, 4 one use of each power, 5 tank; other values give nothing. The dialog closes
// after every granted reward. It listens for rewards only while it is showing.
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"

namespace cr {

class MyCheatsSystem : public Component {
public:
    static int rewardno;
    Ref<Entity> cheatdialouge;
    std::vector<Ref<Entity>> cars;
    std::vector<Ref<Entity>> bikes;
    std::vector<Ref<Entity>> heli;
    std::vector<Ref<Entity>> tanks;
    Ref<Entity> jetPack;
    int rand = 0;
    float xRand = 0, zRand = 0;

    void OnEnable() override;
    void OnDisable() override;

    /// The press of reward button `num`.
    void watchad(int num);
    /// A granted rewarded video (listened to while the dialog is active).
    void OnRewardDone();
    void CloseCheatDialog();

private:
    /// Puts a random entry of `list` at `at` and lets it fall: upright unless `keepRotation`.
    void Drop(std::vector<Ref<Entity>>& list, const Vec3& at, bool keepRotation, const char* what);
};

}  // namespace cr
