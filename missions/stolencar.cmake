# The stolen-car mission: the mission, the marked cars and the parking point.
cr_game_sources(
  SOURCES CSMission.cpp StolenCar.cpp MParkingPoint.cpp
  DEPS cr_ui cr_minimap cr_physics cr_pathmover)
