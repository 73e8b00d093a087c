// The real player going through a folder of the types the media and module devices play:
// each file heard whole at its frequency, in list order, with the configured gap after it;
// and through a folder holding a file of every common type beside the older ones.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <algorithm>
#include <utility>
#include <vector>

#include "lib/midi_writer/midi_writer.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/media/devices/encoded_cases.h"
#include "tests/support/encoded_writer.h"
#include "tests/support/module_writer.h"

namespace {

constexpr double kToleranceMs = 10;
// The null sink starts a stream at its next 10 ms block and notices an end a block late.
constexpr double kSinkBlockMs = 10;

TEST_F(PlayerE2ETest, TheMediaAndModuleTypesPlayInOrderWithTheGap) {
  constexpr std::int64_t kLengthMs = 1000;
  constexpr double kGapMs = 1000;
  const TModuleTone module;
  WriteEncoded(media.filePath(QStringLiteral("a.m4a")), {440, kLengthMs},
               {QStringLiteral("-c:a"), QStringLiteral("aac")});
  WriteFixtureFile(media.filePath(QStringLiteral("b.mod")), ModuleFile(module));
  WriteEncoded(media.filePath(QStringLiteral("c.wv")), {880, kLengthMs},
               {QStringLiteral("-c:a"), QStringLiteral("wavpack")});
  ASSERT_NO_FATAL_FAILURE(
      StartPlayer({QStringLiteral("Mode=2"), QStringLiteral("Pause=1"), QStringLiteral("Min=0"),
                   QStringLiteral("Ext=*.m4a;*.mod;*.wv"), StartFolder()}));

  struct TPlay {
    const char* Name;
    double Hertz;
    double LengthMs;
  };
  const TPlay plays[] = {{"a.m4a", 440, double(kLengthMs)},
                         {"b.mod", module.Hertz(), double(module.LengthMs())},
                         {"c.wv", 880, double(kLengthMs)}};
  const THeard heard = ListenUntilEnded(std::size(plays), 300, 30000);
  ASSERT_GE(heard.spans.size(), std::size(plays)) << player.ErrorOutput().toStdString();
  for (std::size_t i = 0; i < std::size(plays); ++i) {
    const TSoundSpan& span = heard.spans[i];
    SCOPED_TRACE(testing::Message() << "play " << i + 1 << ", " << plays[i].Name);
    EXPECT_NEAR(DominantFrequency(heard.recording, span.begin, span.end), plays[i].Hertz,
                plays[i].Hertz * 0.01);
    EXPECT_NEAR(heard.Ms(span.Frames()), plays[i].LengthMs, kToleranceMs);
    if (i > 0) {
      EXPECT_NEAR(heard.Ms(span.begin - heard.spans[i - 1].end), kGapMs,
                  kToleranceMs + kSinkBlockMs);
    }
  }
}

// Each file its own tone, so the order heard shows which one played; the names sort in the
// order written.
TEST_F(PlayerE2ETest, AFolderOfEveryCommonTypePlaysThroughInNextMode) {
  constexpr std::int64_t kLengthMs = 400;
  struct TPlay {
    QString Name;
    double Hertz;
    double LengthMs;
    double ToleranceMs;
  };
  std::vector<TPlay> plays;
  const auto name = [&](const QString& extension) {
    return QStringLiteral("%1.%2").arg(plays.size(), 2, 10, QLatin1Char('0')).arg(extension);
  };
  const auto hertz = [&] { return 300.0 + 40.0 * double(plays.size()); };
  for (const auto& [extension, format] : {std::pair{"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                                          {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                                          {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS}}) {
    TTone tone{hertz(), kLengthMs};
    tone.Format = format;
    const QString file = name(QLatin1String(extension));
    WriteMedia(file, tone);
    plays.push_back({file, tone.Frequency, double(kLengthMs), kToleranceMs});
  }
  {
    const TTone tone{hertz(), kLengthMs};
    const QString file = name(QStringLiteral("mp3"));
    WriteEncoded(media.filePath(file), tone,
                 {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")});
    plays.push_back({file, tone.Frequency, double(kLengthMs), 50});
  }
  for (const TEncodedCase& type : EncodedCases()) {
    TTone tone = type.Tone(kLengthMs);
    tone.Frequency = hertz();
    const QString file = name(QFileInfo(QLatin1String(type.FileName)).suffix());
    WriteEncoded(media.filePath(file), tone, type.Encoder);
    plays.push_back({file, tone.Frequency, double(kLengthMs),
                     double(std::max<std::int64_t>(type.DecodedToleranceMs, kToleranceMs))});
  }
  const TModuleTone module;
  const QString moduleFile = name(QStringLiteral("mod"));
  WriteFixtureFile(media.filePath(moduleFile), ModuleFile(module));
  plays.push_back({moduleFile, module.Hertz(), double(module.LengthMs()), kToleranceMs});

  QStringList masks;
  for (const TPlay& play : plays) masks << QStringLiteral("*.") + QFileInfo(play.Name).suffix();
  masks.removeDuplicates();
  ASSERT_NO_FATAL_FAILURE(
      StartPlayer({QStringLiteral("Mode=2"), QStringLiteral("Pause=1"), QStringLiteral("Min=0"),
                   QStringLiteral("Ext=") + masks.join(u';'), StartFolder()}));

  const THeard heard = ListenUntilEnded(plays.size(), 300, int(plays.size()) * 3000 + 10000);
  ASSERT_GE(heard.spans.size(), plays.size()) << player.ErrorOutput().toStdString();
  for (std::size_t i = 0; i < plays.size(); ++i) {
    const TSoundSpan& span = heard.spans[i];
    SCOPED_TRACE(testing::Message() << "play " << i + 1 << ", " << plays[i].Name.toStdString());
    EXPECT_NEAR(DominantFrequency(heard.recording, span.begin, span.end), plays[i].Hertz,
                plays[i].Hertz * 0.01);
    EXPECT_NEAR(heard.Ms(span.Frames()), plays[i].LengthMs, plays[i].ToleranceMs + kSinkBlockMs);
  }
}

}  // namespace
