#pragma once
// The scene's four physical trash bins, one per colour, moved where they are wanted and switched
// on by ActivateTrash (a bin's tag picks the colour).
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"

namespace cr {

class Node;

class MTrashBodies : public Component {
public:
    /// The scene's bins, set on creation; null when there is none.
    static MTrashBodies* Instance;

    Ref<Entity> blueTrashBody;
    Ref<Entity> greenTrashBody;
    Ref<Entity> redTrashBody;
    Ref<Entity> yellowTrashBody;

    /// "TrashBlue", "TrashGreen", "TrashRed" or "TrashYellow": that bin goes to `pos`'s world
    /// pose and is switched on. Any other tag, or a missing bin, changes nothing.
    void ActivateTrash(const Node& pos, std::string_view myTag);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace cr
