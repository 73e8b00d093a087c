// A long run of the real window: two thousand short files of every device played in sequence
// on the test output. Memory and open files stay where they were after the first hundred.
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "lib/midi_writer/midi_writer.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/timer.h"
#include "platform/media/player/decoder.h"
#include "platform/media/player/media_player.h"
#include "tests/app/velmora_fixture.h"
#include "tests/support/mp3_writer.h"
#include "tests/support/recorded_errors.h"
#include "tests/support/tone_writer.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMORA_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELMORA_SANITIZER_HEAP 1
#endif
#endif

namespace {

constexpr int kFiles = 2000;
constexpr int kWarmUpFiles = 100;
constexpr qint64 kRssToleranceKb = 2048;

struct TUsage {
  qint64 PeakKb;  // VmHWM
  qint64 RssKb;   // VmRSS
  qint64 OpenFiles;
};

qint64 StatusKb(const QByteArray& status, const char* field) {
  const QRegularExpression line(QStringLiteral("^%1:\\s*(\\d+) kB$").arg(QLatin1String(field)),
                                QRegularExpression::MultilineOption);
  const auto match = line.match(QString::fromLatin1(status));
  return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// What the process holds once the decoders of the files before have let go of them.
TUsage Usage() {
  EXPECT_TRUE(TDecoder::WaitForAll(2000));
  QFile status(QStringLiteral("/proc/self/status"));
  status.open(QIODevice::ReadOnly);
  const QByteArray text = status.readAll();
  const qint64 openFiles = QDir(QStringLiteral("/proc/self/fd"))
                               .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                               .size();
  return {StatusKb(text, "VmHWM"), StatusKb(text, "VmRSS"), openFiles};
}

// Short files of the three decoders in turn: libsndfile, libmpg123 and the sequencer.
void WriteShortFiles(const QString& folder) {
  TTone tone;
  tone.LengthMs = 30;
  tone.Format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  const QByteArray midi = MidiFile({TMidiTrackWriter().Note(0, 4, 64)}, 96);
  for (int i = 0; i < kFiles; ++i) {
    const QString stem = folder + QStringLiteral("/f%1.").arg(i, 4, 10, QLatin1Char('0'));
    tone.Frequency = 200 + i;
    switch (i % 3) {
      case 0:
        WriteTone(stem + QStringLiteral("wav"), tone);
        break;
      case 1:
        WriteMp3(stem + QStringLiteral("mp3"), tone);
        break;
      default:
        WriteFixtureFile(stem + QStringLiteral("mid"), midi);
    }
  }
}

class SoakTest : public VelmoraFixture {};

TEST_F(SoakTest, TwoThousandFilesInSequenceKeepMemoryAndOpenFilesFlat) {
  const QString folder = MakeFolder(QStringLiteral("many"), {});
  WriteShortFiles(folder);
  WriteSettings(QStringLiteral("Mode=2\nMin=0\nExt=*.wav;*.mp3;*.mid\nDir=%1").arg(folder));
  TVelmora& form = Start();
  ASSERT_EQ(form.LastIndex, kFiles - 1);
  // Start-up played the first file; each tick plays the one after it, then round again.
  TUsage warm{};
  for (int played = 1; played <= kFiles; ++played) {
    PlayToEnd();
    if (played == kWarmUpFiles) warm = Usage();
    ASSERT_TRUE(form.Timer1->Enabled()) << "file " << played;
    Application->Dispatch([&form] { form.Timer1Timer(); });
    ASSERT_EQ(form.FileListBox1->ItemIndex(), played % kFiles) << "file " << played;
    ASSERT_EQ(form.MediaPlayer1->Mode(), mpPlaying) << "file " << played;
  }
  PlayToEnd();
  EXPECT_EQ(RecordedErrors::Take(), QStringList());
  const TUsage end = Usage();
  EXPECT_EQ(end.OpenFiles, warm.OpenFiles);
#ifdef VELMORA_SANITIZER_HEAP
  // The sanitizers keep freed memory aside to catch late uses, and ThreadSanitizer the history
  // of every access: memory is not flat by design.
  RecordProperty("memory", "not compared under a sanitizer");
#else
  EXPECT_LE(end.PeakKb, warm.PeakKb + kRssToleranceKb);
  EXPECT_LE(end.RssKb, warm.RssKb + kRssToleranceKb);
#endif
  RecordProperty("peak_kb_warm", static_cast<int>(warm.PeakKb));
  RecordProperty("peak_kb_end", static_cast<int>(end.PeakKb));
}

}  // namespace
