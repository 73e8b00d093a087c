# Reading a source through to its end, for the decoder suites.
add_library(test_read_to_end STATIC read_to_end.cpp read_to_end.h)
target_include_directories(test_read_to_end PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_read_to_end PUBLIC platform_media_devices GTest::gtest)

velmora_add_test(media_devices_tests
  SOURCES
    audible_end_tests.cpp
    device_table_tests.cpp
    midi_file_tests.cpp
    open_errors_tests.cpp
    sequencer_tests.cpp
    soundfont_tests.cpp
    wave_audio_tests.cpp
  LIBS test_read_to_end test_fixtures)
