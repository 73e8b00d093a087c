// The real player going through a folder by itself: every file whole, in list order, with the
// configured gap between them, round and round.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_fixture.h"

namespace {

constexpr double kToleranceMs = 10;
// The test server's null sink starts a stream only at the edge of its next 10 ms block, and
// notices the end of one a block late: a gap can only be measured to within that block.
constexpr double kSinkBlockMs = 10;

TEST_F(PlayerE2ETest, NextModePlaysTheFolderInOrderWithTheGapAndWrapsRound) {
  struct TFile {
    const char* Name;
    double Hertz;
  };
  const TFile a{"a.wav", 440}, b{"b.wav", 660}, c{"c.wav", 880};
  constexpr std::int64_t kLengthMs = 1000;
  constexpr double kGapMs = 1000;
  for (const TFile& file : {a, b, c}) {
    WriteMedia(QString::fromLatin1(file.Name), {file.Hertz, kLengthMs});
  }
  ASSERT_NO_FATAL_FAILURE(StartPlayer({QStringLiteral("Mode=2"), QStringLiteral("Pause=1"),
                                       QStringLiteral("Min=0"), StartFolder()}));

  // Start-up clears the highlight while the first file plays; Next goes on from that file.
  const std::vector<TFile> plays = {a, b, c, a};
  const THeard heard = ListenUntilEnded(plays.size(), 300, 30000);
  ASSERT_GE(heard.spans.size(), plays.size()) << player.ErrorOutput().toStdString();
  for (std::size_t i = 0; i < plays.size(); ++i) {
    const TSoundSpan& span = heard.spans[i];
    const TFile& file = plays[i];
    SCOPED_TRACE(testing::Message() << "play " << i + 1 << ", " << file.Name);
    EXPECT_NEAR(DominantFrequency(heard.recording, span.begin, span.end), file.Hertz,
                file.Hertz * 0.01);
    EXPECT_NEAR(heard.Ms(span.Frames()), double(kLengthMs), kToleranceMs);
    if (i > 0) {
      EXPECT_NEAR(heard.Ms(span.begin - heard.spans[i - 1].end), kGapMs,
                  kToleranceMs + kSinkBlockMs);
    }
  }
}

}  // namespace
