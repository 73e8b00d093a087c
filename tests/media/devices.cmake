velmora_add_test(media_devices_tests
  SOURCES
    device_table_tests.cpp
    midi_file_tests.cpp
    open_errors_tests.cpp
    read_to_end.cpp read_to_end.h
    sequencer_tests.cpp
    soundfont_tests.cpp
    wave_audio_tests.cpp
  LIBS platform_media_devices test_fixtures)
