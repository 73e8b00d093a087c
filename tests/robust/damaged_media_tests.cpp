// A damaged media file either fails to open with a message naming it, or opens and plays to
// an end: never a crash, a hang or an endless sound.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/errors.h"
#include "platform/media/devices/media_devices.h"
#include "tests/media/devices/read_to_end.h"
#include "tests/robust/damaged_files.h"
#include "tests/support/qt_printers.h"

namespace {

class DamagedMediaTest : public testing::TestWithParam<TDamagedFile> {};

TEST_P(DamagedMediaTest, FailsClearlyOrPlaysToAnEnd) {
  QTemporaryDir dir;
  const TDamagedFile& damaged = GetParam();
  const QString path = WriteDamagedFile(QDir(dir.path()), damaged);
  std::unique_ptr<TMediaSource> source;
  try {
    source = TMediaDevices().Open(path);
  } catch (const EMCIDeviceError& error) {
    EXPECT_EQ(error.Message(), damaged.Error);
    return;
  }
  ASSERT_TRUE(damaged.Error.isEmpty()) << "opened; expected: " << damaged.Error.toStdString();
  const auto format = source->Format();
  const auto samples = ReadToEnd(*source);
  const std::int64_t heardMs =
      static_cast<std::int64_t>(samples.size()) / format.Channels * 1000 / format.SampleRate;
  EXPECT_GE(heardMs, damaged.HeardAtLeastMs);
  EXPECT_LE(heardMs, damaged.HeardAtMostMs);
  // The length shown is never more than there is to hear.
  EXPECT_LE(source->LengthMs(), damaged.HeardAtMostMs);
  EXPECT_GE(source->LengthMs(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedMediaTest, testing::ValuesIn(DamagedFiles()),
                         [](const auto& info) { return info.param.Name; });

// Without a Xing/Info frame nothing in the file states its length: the decoder's scan finds it.
TEST(DamagedMedia, Mp3WithoutLengthHeaderKnowsItsLength) {
  for (const TDamagedFile& damaged : DamagedFiles()) {
    if (damaged.Name != "Mp3WithoutLengthHeader") continue;
    QTemporaryDir dir;
    const auto source = TMediaDevices().Open(WriteDamagedFile(QDir(dir.path()), damaged));
    EXPECT_GE(source->LengthMs(), kDamagedToneMs - kPaddingMs);
    EXPECT_LE(source->LengthMs(), kDamagedToneMs + kPaddingMs);
    return;
  }
  FAIL() << "no such case";
}

}  // namespace
