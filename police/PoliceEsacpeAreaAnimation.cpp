/*
 * Runs an endless colour tween on the marker's mesh from enabling to disabling. The tween is
 * registered under the entity, and OnDisable stops it by that same key.
 */
#include "police/PoliceEsacpeAreaAnimation.h"

#include "platform/graphics/MeshRenderer.h"
#include "platform/log/Debug.h"
#include "platform/scene/Entity.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"

namespace cr {

void PoliceEsacpeAreaAnimation::OnEnable() {
    Ref<MeshRenderer> mesh = GetComponent<MeshRenderer>();
    if (!mesh) {
        Debug::LogWarning("police: escape marker " + entity().name + " has nothing to blink");
        return;
    }
    tween::Color(
        &entity(), secondColor, kBlinkSeconds,
        [mesh](Color& c) {
            if (!mesh) return false;
            c = mesh->color;
            return true;
        },
        [mesh](const Color& c) {
            // Returning false reports that the mesh is gone, so a destroyed renderer is never
            // written to.
            if (!mesh) return false;
            mesh->color = c;
            return true;
        })
        .SetLoops(-1, LoopType::PingPong);
}

void PoliceEsacpeAreaAnimation::OnDisable() {
    // The marker's own world: it may be torn down while another world is current.
    if (TweenSystem* tweens = world().FindSystem<TweenSystem>()) tweens->Kill(&entity());
    // Comes after the kill, since a later tween step would overwrite the blue.
    if (MeshRenderer* mesh = GetComponent<MeshRenderer>()) mesh->color = Color{0, 0, 1, 1};
}

}  // namespace cr
