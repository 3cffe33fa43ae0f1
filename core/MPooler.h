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

    void OnDisable() override;
    void AddInPool();
};

/// Same members and behaviour as MPooler; re-files through the gameplay controller.
class ZPooler : public Component {
public:
    PoolName poolName = PoolName::PlayerCarPool;

    void OnDisable() override;
    void AddInPool();
};

}  // namespace cr
