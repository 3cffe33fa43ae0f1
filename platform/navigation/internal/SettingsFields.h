#pragma once
// The build settings that both navigation files keep in their headers: the input file the city
// bake writes and the tile cache. The two header layouts differ but name these fields alike, so
// each copy is written once here and a setting added to one file cannot be missed in the other.
#include "platform/navigation/NavMeshBuildInput.h"

namespace cr::nav {

template <class Header>
void WriteSettings(Header& h, const NavMeshSettings& s) {
    h.cellSize = s.cellSize;
    h.cellHeight = s.cellHeight;
    h.agentRadius = s.agentRadius;
    h.agentHeight = s.agentHeight;
    h.agentMaxClimb = s.agentMaxClimb;
    h.agentMaxSlope = s.agentMaxSlope;
    h.maxSimplificationError = s.maxSimplificationError;
    h.tileSize = s.tileSize;
}

template <class Header>
void ReadSettings(const Header& h, NavMeshSettings& s) {
    s.cellSize = h.cellSize;
    s.cellHeight = h.cellHeight;
    s.agentRadius = h.agentRadius;
    s.agentHeight = h.agentHeight;
    s.agentMaxClimb = h.agentMaxClimb;
    s.agentMaxSlope = h.agentMaxSlope;
    s.maxSimplificationError = h.maxSimplificationError;
    s.tileSize = h.tileSize;
}

}  // namespace cr::nav
