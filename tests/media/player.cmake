# Sources made in the test, whose every frame can be checked at the output: both player suites.
add_library(test_synthetic_sources STATIC synthetic_sources.cpp synthetic_sources.h)
target_include_directories(test_synthetic_sources PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_synthetic_sources PUBLIC platform_media_source test_loop_steps)

# What a player's signals said, for the player's and the window's tests.
add_library(test_player_signals STATIC player_signals.cpp player_signals.h)
target_include_directories(test_player_signals PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_player_signals PUBLIC platform_media_player)

velmora_add_test(media_player_tests
  SOURCES media_player_test.cpp player_signals_test.cpp player_threads_test.cpp player_wave_test.cpp
    test_output_test.cpp player_aside_test.cpp player_seek_test.cpp ramp_player_fixture.h
  LIBS platform_media_test_output platform_media_devices test_synthetic_sources test_player_signals
    PkgConfig::SNDFILE)

velmora_add_test(media_pulse_tests SERIAL PULSE
  SOURCES pulse_formats_test.cpp pulse_player_test.cpp pulse_pause_test.cpp
    pulse_stopped_server_test.cpp pulse_player_fixture.h
  LIBS platform_media test_synthetic_sources test_pulse test_fixtures test_encoded_cases)

# Files tagged with their loudness, on the test output through the real tag reader.
velmora_add_test(media_gain_tests
  SOURCES replay_gain_player_test.cpp
  LIBS platform_media_test_output platform_media_devices platform_tags test_tagged)
