// The real player going through a folder of the types the media and module devices play:
// each file heard whole at its frequency, in list order, with the configured gap after it.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/encoded_writer.h"
#include "tests/support/midi_writer.h"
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

}  // namespace
