# Police cars and their officers (included from police/CMakeLists.txt). They drive through the
# car drive source of vehicles/, so they join the game once it is there.
if(EXISTS ${PROJECT_SOURCE_DIR}/vehicles/CarDriveSource.h)
  cr_game_sources(
    SOURCES MPoliceCar.cpp MPoliceMan.cpp
    DEPS cr_engine cr_vehicle cr_navigation cr_animation cr_audio cr_character cr_physics)
endif()
