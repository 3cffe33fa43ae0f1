# The officer-elimination mission.
cr_game_sources(SOURCES OKMission.cpp DEPS cr_ui cr_minimap cr_pathmover)
