#pragma once
// Puts a pooled vehicle or police unit back: keeps the gameplay controller's counters right when
// it leaves play, and re-files vehicles under their pool node 12 seconds later.
#include <cstdint>

#include "platform/scene/Component.h"

namespace cr {

enum class PoolName : int32_t { PoliceCarPool = 0, PoliceDriverPool = 1, PlayerCarPool = 2, HeliPool = 3 };

class MPooler : public Component {
public:
    PoolName poolName = PoolName::PlayerCarPool;
    /// The vehicle is counted in its pool's counter while in play. False for one put in play
    /// without being counted (parked by hand, given on the console): leaving play then counts
    /// nothing, and from the pool on it counts as any other.
    bool counted = true;

    void OnDisable() override;
    void AddInPool();
};

/// Same members and behaviour as MPooler; re-files through the gameplay controller.
class ZPooler : public Component {
public:
    PoolName poolName = PoolName::PlayerCarPool;
    bool counted = true;

    void OnDisable() override;
    void AddInPool();
};

/// Puts `vehicle` in play without counting it: its pooler (if any) counts nothing when it
/// leaves play the first time.
void PutInPlayUncounted(Entity& vehicle);

}  // namespace cr
