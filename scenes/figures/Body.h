#pragma once
// A person made of rigid parts: hips and torso, a head with its hair or headwear, two arms with
// forearms and hands, two legs with shins and shoes, each on its own child node so that a
// FigurePose can swing them.
//
//   BodyLook look = PedestrianLook(seed, /*male*/ true);
//   BodyParts parts = BuildBody(figureEntity, look);
//   FigurePose* pose = AddFigurePose(root, parts);
//
// The parts are pure looks: no collider, no body, nothing gameplay finds by name. At scale 1
// the hips are 1 above the feet and the head's centre 1.95 (the height the hats of the gang and
// the officers were made for).
#include <cstdint>
#include <string_view>

#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/Entity.h"

namespace cr {

enum class Hair : uint8_t { Bald, Short, Long, Ponytail, Mask, Helmet };

struct BodyLook {
    Color skin{0.93f, 0.76f, 0.62f, 1};
    Color shirt{0.5f, 0.5f, 0.55f, 1};
    Color sleeves{0.5f, 0.5f, 0.55f, 1};  // upper arms; the forearms are bare unless longSleeves
    Color trousers{0.2f, 0.22f, 0.3f, 1};
    Color shoes{0.12f, 0.1f, 0.09f, 1};
    Color hair{0.2f, 0.13f, 0.07f, 1};
    Color hands{0.93f, 0.76f, 0.62f, 1};
    Hair hairStyle = Hair::Short;
    bool longSleeves = false;
    bool skirt = false;  // a skirt in the trousers' colour over bare legs
    float scale = 1;     // the whole person
    float width = 1;     // shoulders and hips (build)
};

struct BodyParts {
    Entity* figure = nullptr;  // the node everything hangs from: the feet stand on its origin
    Entity* torso = nullptr;
    Entity* head = nullptr;    // "Head"
    Entity* armL = nullptr;    // shoulder pivots; the arm hangs along -y
    Entity* armR = nullptr;
    Entity* foreL = nullptr;   // elbow pivots
    Entity* foreR = nullptr;
    Entity* legL = nullptr;    // hip pivots; the leg hangs along -y
    Entity* legR = nullptr;
    Entity* shinL = nullptr;   // knee pivots
    Entity* shinR = nullptr;
};

/// Builds the parts under `figure` (which keeps its own place). The head is "Head".
BodyParts BuildBody(Entity& figure, const BodyLook& look);

/// The three characters the player chooses from: "Tommy", "Megan", "RopeHero" (anyone else
/// looks like Tommy).
BodyLook PlayerLook(std::string_view character);
/// A passer-by of the city: clothes, skin, hair and build drawn from `seed`.
BodyLook PedestrianLook(uint32_t seed, bool male);

}  // namespace cr
