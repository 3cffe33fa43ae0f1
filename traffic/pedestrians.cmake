# Pedestrians, loose street props, trash bins, debris and car wrecks (included from
# traffic/CMakeLists.txt).
cr_game_sources(
  SOURCES PedestrianController.cpp PedestrianLocomotion.cpp RigidObject.cpp MTrashBodies.cpp
          MTRigid.cpp MDestroyedCars.cpp
  DEPS cr_engine cr_physics cr_animation cr_lanes cr_character cr_audio)
