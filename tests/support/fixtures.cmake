# Fixture makers for tests: sine tones through libsndfile (MP3 through libmp3lame), MIDI files
# written as bytes (by the writer the demo uses too, tools/make_demo).
add_library(test_fixtures STATIC
  support/mp3_writer.cpp support/mp3_writer.h
  support/tone_writer.cpp support/tone_writer.h
)
pkg_check_modules(MP3LAME REQUIRED IMPORTED_TARGET lame)
target_include_directories(test_fixtures PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_fixtures
  PUBLIC midi_writer PkgConfig::SNDFILE PkgConfig::MP3LAME Qt6::Core)
