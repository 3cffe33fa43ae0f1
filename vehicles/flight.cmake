# Flying craft: the flight model of helicopters and jetpacks and their drive sources.
cr_game_sources(
  SOURCES DroneController.cpp DroneDistanceLimit.cpp FlyingDriveSteps.cpp JetPackDriveSource.cpp
          JetDriveSource.cpp HeliDriveSource.cpp
  DEPS cr_engine cr_physics cr_character cr_flight cr_audio cr_ui cr_input cr_graphics)
