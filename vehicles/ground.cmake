# Bikes, motorcycles and tanks: their drive sources and the tank's turret (included from
# vehicles/CMakeLists.txt).
cr_game_sources(
  SOURCES BikeDriveSources.cpp TankDriveSources.cpp GroundDriveSteps.cpp TankWheels.cpp
  DEPS cr_engine cr_physics cr_character cr_animation cr_vehicle cr_lanes cr_navigation cr_audio
       cr_graphics cr_ui cr_analytics)
