/*
 * Keeps the scene's bin set reachable through one static pointer and turns a tag into the bin to
 * place and show.
 */
#include "traffic/MTrashBodies.h"

#include "platform/scene/Node.h"

namespace cr {

MTrashBodies* MTrashBodies::Instance = nullptr;

void MTrashBodies::Awake() { Instance = this; }

void MTrashBodies::OnDestroy() {
    // Cleared only while it still names this object, so a set that woke later keeps its
    // registration.
    if (Instance == this) Instance = nullptr;
}

void MTrashBodies::ActivateTrash(const Node& pos, std::string_view myTag) {
    Ref<Entity>* bin = nullptr;
    if (myTag == "TrashBlue")
        bin = &blueTrashBody;
    else if (myTag == "TrashGreen")
        bin = &greenTrashBody;
    else if (myTag == "TrashRed")
        bin = &redTrashBody;
    else if (myTag == "TrashYellow")
        bin = &yellowTrashBody;
    if (!bin) return;
    Entity* e = bin->get();
    if (!e) return;
    e->node().SetPositionAndRotation(pos.position(), pos.rotation());
    e->SetActive(true);
}

}  // namespace cr
