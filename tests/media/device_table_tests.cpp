// The table from a file's extension to the device that opens it.
#include <gtest/gtest.h>

#include "platform/media/device_table.h"
#include "platform/media/mpeg_audio_source.h"
#include "platform/media/sequencer_source.h"
#include "platform/media/wave_audio_source.h"

namespace {

TEST(DeviceTable, ChoosesTheOpenerByExtensionIgnoringCase) {
  const struct {
    const char* Extension;
    TDeviceOpener Open;  // nullptr: no device plays it
  } cases[] = {
      {"wav", OpenWaveAudio},  {"WAV", OpenWaveAudio},  {"aif", OpenWaveAudio},
      {"AIFF", OpenWaveAudio}, {"au", OpenWaveAudio},   {"snd", OpenWaveAudio},
      {"flac", OpenWaveAudio}, {"Ogg", OpenWaveAudio},  {"oga", OpenWaveAudio},
      {"opus", OpenWaveAudio}, {"mp3", OpenMpegAudio},  {"MP3", OpenMpegAudio},
      {"mid", OpenSequencer},  {"MIDI", OpenSequencer}, {"rmi", OpenSequencer},
      {"kar", OpenSequencer},  {"jpg", nullptr},        {"wave", nullptr},
      {"mi", nullptr},         {"", nullptr},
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
