// The table from a file's extension to the device that plays it.
#include <gtest/gtest.h>

#include "platform/media/device_table.h"

namespace {

TEST(DeviceTable, ChoosesTheDeviceByExtensionIgnoringCase) {
  const struct {
    const char* Extension;
    std::optional<TMediaDevice> Device;
  } cases[] = {
      {"wav", TMediaDevice::WaveAudio},
      {"WAV", TMediaDevice::WaveAudio},
      {"aif", TMediaDevice::WaveAudio},
      {"AIFF", TMediaDevice::WaveAudio},
      {"au", TMediaDevice::WaveAudio},
      {"snd", TMediaDevice::WaveAudio},
      {"flac", TMediaDevice::WaveAudio},
      {"Ogg", TMediaDevice::WaveAudio},
      {"oga", TMediaDevice::WaveAudio},
      {"opus", TMediaDevice::WaveAudio},
      {"mp3", TMediaDevice::WaveAudio},
      {"mid", TMediaDevice::Sequencer},
      {"MIDI", TMediaDevice::Sequencer},
      {"rmi", TMediaDevice::Sequencer},
      {"kar", TMediaDevice::Sequencer},
      {"m4a", TMediaDevice::Media},
      {"M4A", TMediaDevice::Media},
      {"mp4", TMediaDevice::Media},
      {"aac", TMediaDevice::Media},
      {"wma", TMediaDevice::Media},
      {"ape", TMediaDevice::Media},
      {"wv", TMediaDevice::Media},
      {"mka", TMediaDevice::Media},
      {"webm", TMediaDevice::Media},
      {"dts", TMediaDevice::Media},
      {"caf", TMediaDevice::Media},
      {"mod", TMediaDevice::Module},
      {"S3M", TMediaDevice::Module},
      {"xm", TMediaDevice::Module},
      {"it", TMediaDevice::Module},
      {"mptm", TMediaDevice::Module},
      {"669", TMediaDevice::Module},
      {"mkv", std::nullopt},
      {"m4", std::nullopt},
      {"jpg", std::nullopt},
      {"wave", std::nullopt},
      {"mi", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeviceForExtension(QLatin1String(c.Extension)), c.Device) << c.Extension;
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
