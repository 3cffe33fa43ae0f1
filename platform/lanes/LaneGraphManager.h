#pragma once
// The scene's lane graph: one component that owns the ordered array of lanes (and junctions).
// The traffic spawner finds it in the scene and hands its lanes to every traffic car AI.
#include <memory>

#include "platform/lanes/LaneGraph.h"
#include "platform/scene/Component.h"

namespace cr {

class LaneGraphManager final : public Component {
public:
    LaneGraphManager();
    /// The ordered array of lanes. Stays at the same address for the manager's life.
    LaneGraph& lanes() { return *graph_; }
    const LaneGraph& lanes() const { return *graph_; }
    /// Replaces the graph (scene building, before any vehicle drives on it).
    void SetGraph(std::shared_ptr<LaneGraph> graph);

    /// The last manager created in the current world, or null.
    static LaneGraphManager* Instance();
    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<LaneGraph> graph_;
};

}  // namespace cr
