# The player and its audio outputs (PulseAudio, and the test output other suites drive).
add_library(platform_media STATIC
  audio_output.cpp audio_output.h
  decoder.cpp decoder.h
  media_player.cpp media_player.h
  pulse_connection.cpp pulse_connection.h
  pulse_output.cpp pulse_output.h
  test_output.cpp test_output.h
)
find_package(Threads REQUIRED)
target_link_libraries(platform_media PUBLIC
  platform_media_devices platform_forms PkgConfig::PULSE Qt6::Core Threads::Threads)
