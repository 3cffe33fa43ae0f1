# The main menu, settings, coins, the tutorial and the looping UI animations.
cr_game_sources(
  SOURCES MMainMenu.cpp ModeSelection.cpp ExitDialog.cpp settingpanel.cpp coinsmanger.cpp
          MTutorial.cpp UiAnimations.cpp
  DEPS cr_engine cr_ui cr_tween cr_audio cr_loading cr_storage cr_app_services)
