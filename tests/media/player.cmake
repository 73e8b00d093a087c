# Sources made in the test, whose every frame can be checked at the output: both player suites.
add_library(test_synthetic_sources STATIC synthetic_sources.cpp synthetic_sources.h)
target_include_directories(test_synthetic_sources PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_synthetic_sources PUBLIC platform_media_source)

velmora_add_test(media_player_tests
  SOURCES media_player_test.cpp player_wave_test.cpp test_output_test.cpp
  LIBS platform_media_test_output platform_media_devices test_synthetic_sources PkgConfig::SNDFILE)

velmora_add_test(media_pulse_tests SERIAL
  SOURCES pulse_player_test.cpp pulse_pause_test.cpp
  LIBS platform_media test_synthetic_sources test_pulse test_fixtures)
