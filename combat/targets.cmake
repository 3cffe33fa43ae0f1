# Mission targets: the officers' flight along their routes, their sight, and the sniper scope.
cr_game_sources(
  SOURCES MTargetEnemeyAI.cpp TargetFOV.cpp MSniperRifle.cpp
  DEPS cr_engine cr_physics cr_character cr_animation cr_graphics cr_navigation)
