velmora_add_test(media_player_tests
  SOURCES media_player_test.cpp player_wave_test.cpp test_output_test.cpp
          synthetic_sources.cpp synthetic_sources.h
  LIBS platform_media PkgConfig::SNDFILE)

velmora_add_test(media_pulse_tests SERIAL
  SOURCES pulse_player_test.cpp pulse_pause_test.cpp synthetic_sources.cpp synthetic_sources.h
  LIBS platform_media test_pulse test_fixtures)
