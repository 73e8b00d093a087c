# The devices behind TMediaDevices: wave audio on libsndfile (MP3 on libmpg123), the
# sequencer on FluidSynth, media on FFmpeg's libraries, modules on libopenmpt, and the table
# that gives each type its device's opener.
add_library(platform_media_devices STATIC
  audible_end.cpp audible_end.h
  av_library.cpp av_library.h
  av_audio_stream.cpp av_audio_stream.h
  device_errors.cpp device_errors.h
  device_table.cpp device_table.h
  media_audio_source.cpp media_audio_source.h
  media_devices.cpp media_devices.h
  media_file.cpp media_file.h
  midi_file.cpp midi_file.h
  module_source.cpp module_source.h
  mpeg_audio_source.cpp mpeg_audio_source.h
  sequencer_source.cpp sequencer_source.h
  shared_library.cpp shared_library.h
  soundfont.cpp soundfont.h
  synth_pool.cpp synth_pool.h
  wave_audio_source.cpp wave_audio_source.h
)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswresample libavutil)
pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
# FFmpeg's libraries are loaded when the first file of theirs opens (av_library.cpp): only
# their headers are used here, and the sonames it opens carry their major versions. The
# package depends on the Debian packages of those sonames, named as Debian names a shared
# library's package (libavformat.so.59 is in libavformat59).
set(av_packages "")
foreach(library libavformat libavcodec libavutil libswresample)
  string(REGEX MATCH "^[0-9]+" major "${FFMPEG_${library}_VERSION}")
  list(APPEND av_packages ${library}${major})
endforeach()
set_property(GLOBAL PROPERTY VELMORA_AV_PACKAGES ${av_packages})
target_include_directories(platform_media_devices PUBLIC ${PROJECT_SOURCE_DIR}
  PRIVATE ${FFMPEG_INCLUDE_DIRS})
target_link_libraries(platform_media_devices
  PUBLIC platform_media_source platform_base PkgConfig::SNDFILE PkgConfig::FLUIDSYNTH
         PkgConfig::MPG123
  PRIVATE PkgConfig::OPENMPT ${CMAKE_DL_LIBS})
