# Reading a source through to its end, for the decoder suites.
add_library(test_read_to_end STATIC read_to_end.cpp read_to_end.h)
target_include_directories(test_read_to_end PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_read_to_end PUBLIC platform_media_devices GTest::gtest)
# Checks of a decoded tone.
add_library(test_tone_checks STATIC tone_checks.cpp tone_checks.h)
target_include_directories(test_tone_checks PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_tone_checks PUBLIC test_read_to_end test_fixtures)
# The common types of the media device as the ffmpeg encoders write them.
add_library(test_encoded_cases STATIC encoded_cases.cpp encoded_cases.h)
target_include_directories(test_encoded_cases PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_encoded_cases PUBLIC test_fixtures)

velmora_add_test(media_devices_tests
  SOURCES
    audible_end_tests.cpp
    device_table_tests.cpp
    media_formats_tests.cpp
    midi_file_tests.cpp
    module_tests.cpp
    open_errors_tests.cpp
    prepare_devices_tests.cpp
    sequencer_tests.cpp
    shared_library_tests.cpp
    soundfont_tests.cpp
    wave_audio_tests.cpp
  LIBS test_read_to_end test_tone_checks test_fixtures test_encoded_cases)
