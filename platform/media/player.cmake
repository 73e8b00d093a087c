# The player core: TMediaPlayer, the decoder thread and the output interface. It opens and plays
# through the backend it is given, so it needs no decoder library, no sound server and no
# widgets: Qt Core only.
add_library(platform_media_player STATIC
  audio_output.cpp audio_output.h
  decoder.cpp decoder.h
  gained_source.cpp gained_source.h
  media_backend.h
  media_player.cpp media_player.h
  replay_gain.cpp replay_gain.h
)
find_package(Threads REQUIRED)
target_include_directories(platform_media_player PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(platform_media_player PUBLIC
  platform_media_source platform_base Qt6::Core Threads::Threads)

# Sound out through PulseAudio, named by the identity it is given.
add_library(platform_media_pulse STATIC
  pulse_connection.cpp pulse_connection.h
  pulse_output.cpp pulse_output.h
  sound_identity.h
)
target_include_directories(platform_media_pulse PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(platform_media_pulse PUBLIC platform_media_player PkgConfig::PULSE)

# The output whose clock a test drives; only tests link it.
add_library(platform_media_test_output STATIC test_output.cpp test_output.h)
target_include_directories(platform_media_test_output PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(platform_media_test_output PUBLIC platform_media_player)

# The product's backend: the devices of the table on PulseAudio.
add_library(platform_media STATIC system_media.cpp system_media.h)
target_include_directories(platform_media PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(platform_media PUBLIC
  platform_media_player platform_media_devices platform_media_pulse platform_tags)
