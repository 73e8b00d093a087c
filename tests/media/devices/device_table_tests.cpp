// The table from a file's extension to the device that opens it.
#include <gtest/gtest.h>

#include "platform/media/devices/device_table.h"
#include "platform/media/devices/media_audio_source.h"
#include "platform/media/devices/module_source.h"
#include "platform/media/devices/mpeg_audio_source.h"
#include "platform/media/devices/sequencer_source.h"
#include "platform/media/devices/wave_audio_source.h"

namespace {

TEST(DeviceTable, ChoosesTheOpenerByExtensionIgnoringCase) {
  const struct {
    const char* Extension;
    TDeviceOpener Open;  // nullptr: no device plays it
  } cases[] = {
      {"wav", OpenWaveAudio},   {"WAV", OpenWaveAudio},  {"aif", OpenWaveAudio},
      {"AIFF", OpenWaveAudio},  {"au", OpenWaveAudio},   {"snd", OpenWaveAudio},
      {"flac", OpenWaveAudio},  {"Ogg", OpenWaveAudio},  {"oga", OpenWaveAudio},
      {"opus", OpenWaveAudio},  {"mp3", OpenMpegAudio},  {"MP3", OpenMpegAudio},
      {"mid", OpenSequencer},   {"MIDI", OpenSequencer}, {"rmi", OpenSequencer},
      {"kar", OpenSequencer},   {"m4a", OpenMediaAudio}, {"M4A", OpenMediaAudio},
      {"mp4", OpenMediaAudio},  {"aac", OpenMediaAudio}, {"wma", OpenMediaAudio},
      {"ape", OpenMediaAudio},  {"wv", OpenMediaAudio},  {"mka", OpenMediaAudio},
      {"webm", OpenMediaAudio}, {"dts", OpenMediaAudio}, {"caf", OpenMediaAudio},
      {"mod", OpenModule},      {"S3M", OpenModule},     {"xm", OpenModule},
      {"it", OpenModule},       {"mptm", OpenModule},    {"669", OpenModule},
      {"mkv", nullptr},         {"m4", nullptr},         {"jpg", nullptr},
      {"wave", nullptr},        {"mi", nullptr},         {"", nullptr},
  };
  for (const auto& c : cases) {
    const TMediaType* type = MediaTypeFor(QLatin1String(c.Extension));
    EXPECT_EQ(type ? type->Open : nullptr, c.Open) << c.Extension;
  }
}

TEST(DeviceTable, TakesTheExtensionOfTheLastPathComponent) {
  const struct {
    const char* Path;
    const char* Extension;
  } cases[] = {
      {"/music/song.WAV", "WAV"}, {"/music/a.b.mid", "mid"}, {"song.mp3", "mp3"},
      {"/v1.0/readme", ""},       {"/music/name.", ""},      {"/music/", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileExtension(QLatin1String(c.Path)), QLatin1String(c.Extension)) << c.Path;
  }
}

}  // namespace
