# Traffic drivers and the traffic pause trigger (included from traffic/CMakeLists.txt).
cr_game_sources(
  SOURCES MTrafficDriver.cpp MBikeTrafficDriver.cpp TrafficPauseOnPlayer.cpp
  DEPS cr_engine cr_physics cr_navigation cr_animation cr_lanes cr_audio)
