# Enemy gang members: patrol routes, the member's patrol, attack and shooting, and its sight.
cr_game_sources(
  SOURCES WaypointGroup.cpp MEnemyAI.cpp MEnemyFOV.cpp
  DEPS cr_engine cr_physics cr_character cr_animation cr_audio cr_navigation)
