# Fixture makers for tests: sine tones through libsndfile (MP3 through libmp3lame), MIDI files
# written as bytes.
add_library(test_fixtures STATIC
  support/midi_writer.cpp support/midi_writer.h
  support/mp3_writer.cpp support/mp3_writer.h
  support/tone_writer.cpp support/tone_writer.h
)
pkg_check_modules(MP3LAME REQUIRED IMPORTED_TARGET lame)
target_link_libraries(test_fixtures PUBLIC PkgConfig::SNDFILE PkgConfig::MP3LAME Qt6::Core)
