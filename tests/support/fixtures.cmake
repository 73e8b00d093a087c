# Fixture makers for tests: sine tones through libsndfile, MIDI files written as bytes.
add_library(test_fixtures STATIC
  support/midi_writer.cpp support/midi_writer.h
  support/tone_writer.cpp support/tone_writer.h
)
target_link_libraries(test_fixtures PUBLIC PkgConfig::SNDFILE Qt6::Core)
