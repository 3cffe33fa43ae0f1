# Remote configuration, analytics start-up, the rating prompt and the boot starter.
cr_game_sources(SOURCES RemoteFetch.cpp RemoteConfig_Script.cpp AnalyticsRevenueAds.cpp AnalyticsManager.cpp
                        RatingManager.cpp BootStarter.cpp
  DEPS cr_remoteconfig cr_rating cr_loading cr_graphics cr_analytics cr_ads cr_storage cr_app_services)
