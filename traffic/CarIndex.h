#pragma once
// The slot of a traffic vehicle in its spawner's arrays; the spawner adds it to every vehicle.
// Drive sources read myIndex to empty and refill the vehicle's slot.
#include "platform/scene/Component.h"

namespace cr {

class CarIndex final : public Component {
public:
    int myIndex = 0;

    /// The vehicle is being destroyed: its spawner forgets it (and its worker stops first).
    void OnDestroy() override;
};

}  // namespace cr
