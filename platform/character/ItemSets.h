#pragma once
// What a character carries: item sets (a set is the items shown together in his hands, e.g.
// "unarmed", "pistol", "rifle", "sniper") and the equip ability that switches between them.
// Equipping set N deactivates the items of the current set and, after `equipTime`, activates
// the items of set N, so a component on an item (a gun, the sniper rifle's scope logic) runs
// exactly while its set is equipped. The animation controller's int "ItemSet" follows.
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"

namespace cr {

struct ItemSet {
    std::string name;
    std::vector<Ref<Entity>> items;
};

class ItemSetManager : public Component {
public:
    std::vector<ItemSet> itemSets;

    /// Index of the equipped set, -1 for none.
    int activeSet() const { return active_; }
    /// Shows set `index` at once (and hides the others). False for an index out of range.
    bool Activate(int index);
    const ItemSet* set(int index) const;

    void Start() override;

private:
    int active_ = -1;
};

class EquipAbility : public Component {
public:
    float equipTime = 0.2f;
    /// The set equipped on the first frame (-1: none).
    int startSet = -1;

    /// Starts equipping item set `index` (replacing an equip in progress). Refused, with a log
    /// line, for an unknown set; refused while the character is seated or dead.
    bool StartEquipUnequip(int index);
    bool isEquipping() const { return pending_ >= 0; }
    int pendingSet() const { return pending_; }

    void Start() override;
    /// An equip cut short by deactivation completes on reactivation.
    void OnEnable() override;

private:
    Task Equip(int index);
    int pending_ = -1;
};

}  // namespace cr
