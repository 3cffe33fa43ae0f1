#pragma once
// The traffic spawner: keeps a fixed pool of traffic vehicles driving on the lane graph in a
// ring around its node, which the gameplay controller moves to the player once a second.
#include "platform/scene/Component.h"

namespace cr {

class MTSTrafficSpawner : public Component {
public:
};

}  // namespace cr
