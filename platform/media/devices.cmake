# The devices behind OpenMediaSource: wave audio on libsndfile (MP3 on libmpg123), the
# sequencer on FluidSynth.
add_library(platform_media_devices STATIC
  audible_end.cpp audible_end.h
  device_errors.cpp device_errors.h
  device_table.cpp device_table.h
  media_file.cpp media_file.h
  media_source.h
  midi_file.cpp midi_file.h
  mpeg_audio_source.cpp mpeg_audio_source.h
  sequencer_source.cpp sequencer_source.h
  soundfont.cpp soundfont.h
  synth_pool.cpp synth_pool.h
  wave_audio_source.cpp wave_audio_source.h
)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
target_link_libraries(platform_media_devices
  PUBLIC platform_errors PkgConfig::SNDFILE PkgConfig::FLUIDSYNTH PkgConfig::MPG123)
