# The armed vehicles' rocket launchers and their rockets.
cr_game_sources(
  SOURCES FireRocket.cpp ProjectileMoveScript.cpp RocketPools.cpp
  DEPS cr_engine cr_physics cr_character cr_graphics cr_ui cr_audio cr_flight)
