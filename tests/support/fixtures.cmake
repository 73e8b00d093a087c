# Programs the tests start (ffmpeg, an X server and its tools), without QProcess, and what
# their threads are doing.
add_library(test_programs STATIC
  support/process_state.cpp support/process_state.h
  support/run_program.cpp support/run_program.h
)
target_include_directories(test_programs PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_programs PUBLIC Qt6::Core)

# Fixture makers for tests: sine tones through libsndfile (MP3 through libmp3lame, the types
# libsndfile does not write through the ffmpeg command), MIDI files written as bytes (by the
# writer the demo uses too, lib/midi_writer) and tracker modules written as bytes.
add_library(test_fixtures STATIC
  support/encoded_writer.cpp support/encoded_writer.h
  support/hollow_file.cpp support/hollow_file.h
  support/module_writer.cpp support/module_writer.h
  support/mp3_writer.cpp support/mp3_writer.h
  support/tone_writer.cpp support/tone_writer.h
)
pkg_check_modules(MP3LAME REQUIRED IMPORTED_TARGET lame)
target_include_directories(test_fixtures PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_fixtures
  PUBLIC midi_writer test_programs PkgConfig::SNDFILE PkgConfig::MP3LAME Qt6::Core)

# A folder served through FUSE whose calls can be made to wait, as a share's do when its server
# stops answering: the daemon (Python, fusepy) and the class tests hold it by.
add_library(test_share STATIC support/stalling_share.cpp support/stalling_share.h)
target_include_directories(test_share PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_share PUBLIC test_programs Qt6::Core)
target_compile_definitions(test_share
  PRIVATE STALLING_SHARE_DAEMON="${CMAKE_CURRENT_LIST_DIR}/stalling_share.py")

# A step a test takes from the message loop while a handler it started waits.
add_library(test_loop_steps STATIC support/once_when.cpp support/once_when.h)
target_include_directories(test_loop_steps PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_loop_steps PUBLIC Qt6::Core)
