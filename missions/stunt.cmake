# The stunt mission and its capture points.
cr_game_sources(SOURCES CStuntMission.cpp StuntPoint.cpp DEPS cr_ui cr_audio cr_physics)
