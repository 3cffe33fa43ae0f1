# Dealers, the briefing every mission opens with, the mission-end banner and marker, and the
# dialogs that end or pause a mission.
cr_game_sources(
  SOURCES MDealers.cpp MissionBriefing.cpp MMissionPassed.cpp MOutOfTimeDialog.cpp MDeadDialog.cpp MPauseDialog.cpp
          internal/DialogCommon.cpp
  DEPS cr_ui cr_tween cr_audio cr_loading cr_pathmover cr_minimap cr_physics cr_storage cr_character
       cr_flight)
