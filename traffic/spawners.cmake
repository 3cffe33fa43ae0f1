# Parked-vehicle spawners and the performance governor (included from traffic/CMakeLists.txt).
cr_game_sources(
  SOURCES MPlayerCarSpawner.cpp GameplayPerformance.cpp
  DEPS cr_engine cr_physics cr_graphics)
