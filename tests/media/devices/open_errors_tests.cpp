// Opening a file that no device plays, that is not there, not a file, or not valid for its
// type fails with a message naming the file; a FIFO is refused without blocking.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>

#include "lib/midi_writer/midi_writer.h"
#include "platform/errors.h"
#include "platform/media/devices/media_devices.h"
#include "platform/native_path.h"
#include "tests/support/encoded_writer.h"
#include "tests/support/hollow_file.h"
#include "tests/support/tone_writer.h"

namespace {

QByteArray RandomBytes() {
  QByteArray bytes;
  for (int i = 0; i < 4096; ++i) bytes.append(static_cast<char>((i * 7919 + 13) % 251));
  return bytes;
}

struct TOpenErrorCase {
  const char* Name;
  // Makes the fixture in the folder and returns the path to open.
  std::function<QString(const QDir&)> Make;
  const char* Message;
};

QString Fixture(const QDir& dir, const char* name, const QByteArray& bytes) {
  return WriteFixtureFile(dir.filePath(QLatin1String(name)), bytes);
}

// A file whose headers are real and whose sound is noise: it opens, and no frame decodes.
QString Hollow(const QString& path) {
  HollowOut(path);
  return path;
}

QString HollowTone(const QDir& dir, const char* name, int format) {
  TTone tone;
  tone.Format = format;
  return Hollow(WriteTone(dir.filePath(QLatin1String(name)), tone));
}

QString HollowEncoded(const QDir& dir, const char* name, const char* codec) {
  return Hollow(WriteEncoded(dir.filePath(QLatin1String(name)), TTone{},
                             {QStringLiteral("-c:a"), QLatin1String(codec)}));
}

const TOpenErrorCase kOpenErrorCases[] = {
    {"UnknownType", [](const QDir& d) { return Fixture(d, "photo.jpg", RandomBytes()); },
     "No sound device plays files of type \".jpg\""},
    {"UnknownTypeKeepsItsCase", [](const QDir& d) { return Fixture(d, "Song.Docx", "x"); },
     "No sound device plays files of type \".Docx\""},
    {"NoExtension", [](const QDir& d) { return Fixture(d, "README", "x"); },
     "No sound device plays files without an extension"},
    {"DotInTheFolderOnly",
     [](const QDir& d) {
       d.mkdir(QStringLiteral("v1.wav"));
       return Fixture(d, "v1.wav/track", "x");
     },
     "No sound device plays files without an extension"},
    {"Missing", [](const QDir& d) { return d.filePath(QStringLiteral("gone.wav")); },
     "Cannot open \"gone.wav\": No such file or directory"},
    {"MissingFolder", [](const QDir& d) { return d.filePath(QStringLiteral("no/tune.mid")); },
     "Cannot open \"tune.mid\": No such file or directory"},
    {"NotUtf8Name", [](const QDir& d) { return d.filePath(DecodeFileName("caf\xE9.wav")); },
     "Cannot open \"caf\xEF\xBF\xBD.wav\": No such file or directory"},
    {"Folder",
     [](const QDir& d) {
       d.mkdir(QStringLiteral("album.wav"));
       return d.filePath(QStringLiteral("album.wav"));
     },
     "\"album.wav\" is not a file"},
    {"Fifo",
     [](const QDir& d) {
       const QString path = d.filePath(QStringLiteral("stream.mid"));
       mkfifo(EncodeFileName(path).constData(), 0600);
       return path;
     },
     "\"stream.mid\" is not a file"},
    {"Device",
     [](const QDir& d) {
       const QString path = d.filePath(QStringLiteral("null.wav"));
       QFile::link(QStringLiteral("/dev/null"), path);
       return path;
     },
     "\"null.wav\" is not a file"},
    {"RandomBytesAsWave", [](const QDir& d) { return Fixture(d, "noise.wav", RandomBytes()); },
     "\"noise.wav\" is not a valid wave audio file"},
    {"EmptyWave", [](const QDir& d) { return Fixture(d, "empty.flac", QByteArray()); },
     "\"empty.flac\" is not a valid FLAC file"},
    {"MidiAsWave",
     [](const QDir& d) {
       return Fixture(d, "tune.ogg", MidiFile({TMidiTrackWriter().Note(0, 96, 60)}, 96));
     },
     "\"tune.ogg\" is not a valid Ogg file"},
    {"RandomBytesAsMp3", [](const QDir& d) { return Fixture(d, "noise.mp3", RandomBytes()); },
     "\"noise.mp3\" is not a valid MP3 file"},
    {"RandomBytesAsAiff", [](const QDir& d) { return Fixture(d, "noise.AIF", RandomBytes()); },
     "\"noise.AIF\" is not a valid AIFF file"},
    {"EmptyOpus", [](const QDir& d) { return Fixture(d, "empty.opus", QByteArray()); },
     "\"empty.opus\" is not a valid Opus file"},
    {"EmptyAu", [](const QDir& d) { return Fixture(d, "empty.snd", QByteArray()); },
     "\"empty.snd\" is not a valid AU file"},
    {"RandomBytesAsMidi", [](const QDir& d) { return Fixture(d, "noise.mid", RandomBytes()); },
     "\"noise.mid\" is not a valid MIDI file"},
    {"EmptyMidi", [](const QDir& d) { return Fixture(d, "empty.midi", QByteArray()); },
     "\"empty.midi\" is not a valid MIDI file"},
    {"WaveAsMidi",
     [](const QDir& d) {
       WriteTone(d.filePath(QStringLiteral("tone.wav")), TTone{});
       const QString path = d.filePath(QStringLiteral("tone.kar"));
       QFile::rename(d.filePath(QStringLiteral("tone.wav")), path);
       return path;
     },
     "\"tone.kar\" is not a valid MIDI file"},
    {"BadMidiChunkLength",
     [](const QDir& d) {
       return Fixture(d, "cut.mid", MidiHeader(0, 1, 96) + "MTrk\x7F\xFF\xFF\xFF\x00\x90\x3C\x40");
     },
     "\"cut.mid\" is not a valid MIDI file"},
    {"MidiWithNoTracks", [](const QDir& d) { return Fixture(d, "bare.mid", MidiHeader(1, 0, 96)); },
     "\"bare.mid\" is not a valid MIDI file"},
    {"HollowFlac",
     [](const QDir& d) { return HollowTone(d, "hollow.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16); },
     "\"hollow.flac\" is not a valid FLAC file"},
    {"HollowOggVorbis",
     [](const QDir& d) { return HollowTone(d, "hollow.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS); },
     "\"hollow.ogg\" is not a valid Ogg file"},
    {"HollowOpus", [](const QDir& d) { return HollowEncoded(d, "hollow.opus", "libopus"); },
     "\"hollow.opus\" is not a valid Opus file"},
    {"HollowMp3", [](const QDir& d) { return HollowEncoded(d, "hollow.mp3", "libmp3lame"); },
     "\"hollow.mp3\" is not a valid MP3 file"},
    {"HollowM4a", [](const QDir& d) { return HollowEncoded(d, "hollow.m4a", "aac"); },
     "\"hollow.m4a\" is not a valid MPEG-4 audio file"},
    {"RmiWithoutData", [](const QDir& d) { return Fixture(d, "hollow.rmi", "RIFF\x04\0\0\0RMID"); },
     "\"hollow.rmi\" is not a valid MIDI file"},
};

class OpenErrorTest : public testing::TestWithParam<TOpenErrorCase> {};

TEST_P(OpenErrorTest, FailsWithItsMessage) {
  QTemporaryDir dir;
  const QString path = GetParam().Make(QDir(dir.path()));
  try {
    TMediaDevices().Open(path);
    FAIL() << "opened";
  } catch (const EMCIDeviceError& error) {
    EXPECT_EQ(error.Message(), QString::fromUtf8(GetParam().Message));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, OpenErrorTest, testing::ValuesIn(kOpenErrorCases),
                         [](const auto& info) { return info.param.Name; });

TEST(MediaDevices, OpensAFileWhoseNameIsNotUtf8ByItsBytes) {
  QTemporaryDir dir;
  const QString written = WriteTone(dir.filePath(QStringLiteral("plain.wav")), TTone{});
  const QByteArray rawName = QFile::encodeName(dir.path()) + "/caf\xE9.wav";
  ASSERT_EQ(::rename(QFile::encodeName(written).constData(), rawName.constData()), 0);
  const auto source = TMediaDevices().Open(DecodeFileName(rawName));
  ::unlink(rawName.constData());  // the temporary folder cannot name it to remove it
  EXPECT_EQ(source->LengthMs(), 1000);
}

}  // namespace
