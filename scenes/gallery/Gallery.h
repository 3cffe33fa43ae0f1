#pragma once
// The gallery (`cityrush --gallery DIR`): what the game draws, set out one thing at a time on a
// paved stage far outside the city, each seen from a camera placed for its size, then a few
// fixed views of the city. The window runner takes a picture of each.
//
//   for (const GalleryItem& item : GalleryItems()) {
//       GalleryStage stage = item.build(world);   // entities to remove afterwards, the view
//       ... step `stage.seconds` of game time (effects need it; the rest stands still) ...
//   }
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/World.h"

namespace cr {

struct GalleryStage {
    std::vector<Entity*> built;  // destroyed after the picture
    Vec3 eye, target;            // the camera's place and what it looks at
    /// Game seconds to run before the picture (effects play out); 0 = the world stands still.
    float seconds = 0;
    /// A view of the city: nothing is built for it.
    bool cityView = false;
};

struct GalleryItem {
    std::string name;  // the picture's file name, without ".png"
    std::function<GalleryStage(World&)> build;
};

/// The stage's centre: far outside the city, on a floor of its own.
Vec3 GalleryStudio();
/// Lays the stage's floor (no collider: nothing stands on it but what the gallery puts there,
/// and time stands still while they do).
Entity* BuildGalleryStudio(World& w);
/// People, vehicles, props, effects, then views of the city around the player's start at
/// `cityCentre`.
std::vector<GalleryItem> GalleryItems(const Vec3& cityCentre);

}  // namespace cr
