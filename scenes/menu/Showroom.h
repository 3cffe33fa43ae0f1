#pragma once
// The menu's showroom: the chosen character stands on a lit, slowly turning stage in front of a
// backdrop of the city at dusk, framed by two lamps. The menu camera looks at it from 4.5 m.
//
//   Node* turntable = BuildShowroom(w);
//   Entity* tommy = ShowroomFigure(w, turntable, "Tommy", 1.f);   // the carousel's Tommy
//
// Everything here is looks: no collider, nothing gameplay finds.
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"
#include "scenes/figures/Body.h"

namespace cr {

/// Turns its node about the vertical at `degreesPerSecond` and lets its figure stand at ease:
/// a slow breath through the torso, the arms hanging a little apart and swaying, the head
/// looking round now and then.
class ShowroomTurn : public Component {
public:
    float degreesPerSecond = 20;
    NodeRef torso, head, armL, armR, foreL, foreR;

    void Update() override;

private:
    float yaw_ = 180, t_ = 0;  // starts facing the camera
};

/// On a large character view's panel: while the panel is shown, its figure stands on the stage
/// and the carousel's figures make room; when the panel goes, so does its figure.
class ShownWith : public Component {
public:
    Ref<Entity> figure;
    std::vector<Ref<Entity>> makesRoom;

    void OnEnable() override;
    void OnDisable() override;
};

/// The stage, the backdrop and the lamps; returns the stage's top, where figures stand.
Node* BuildShowroom(World& w);
/// A turning figure of `character` on the stage, `scale` times a person's size.
Entity* ShowroomFigure(World& w, Node* stage, const std::string& character, float scale);

}  // namespace cr
