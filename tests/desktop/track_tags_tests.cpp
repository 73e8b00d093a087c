#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

#include "platform/desktop/mpris_service.h"
#include "platform/tags/track_tags.h"
#include "tests/desktop/mpris_client.h"
#include "tests/desktop/private_bus.h"
#include "tests/desktop/tagged_tone.h"
#include "tests/support/mp3_writer.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scoped_environment.h"

namespace {

const QString kPlayer = QString::fromLatin1(MprisClient::kPlayer);
const QString kTitle = QString::fromUtf8("Caf\xc3\xa9 \xe2\x99\xab");
const QList<TTagField> kFields = {
    {QStringLiteral("title"), kTitle},
    {QStringLiteral("artist"), QStringLiteral("Ann Artist")},
    {QStringLiteral("album"), QStringLiteral("First Album")},
    {QStringLiteral("track"), QStringLiteral("3/12")},
    {QStringLiteral("genre"), QStringLiteral("Jazz")},
};

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A service on a bus of the test's own, with a runtime folder of the test's own for the
// pictures, shown files of every tagged format.
class TrackTagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus_.Address().isEmpty()) << "dbus-daemon did not start";
    environment_.Set("XDG_RUNTIME_DIR", QFile::encodeName(Path(QStringLiteral("run"))));
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("run")));
    service_ = std::make_unique<TMprisService>(
        TMprisIdentity{QStringLiteral("tagplayer"), QStringLiteral("Tag Player"), {}});
    ASSERT_TRUE(service_->Start(bus_.Connect(QStringLiteral("service"))));
    client_ =
        std::make_unique<MprisClient>(bus_.Connect(QStringLiteral("client")), service_->BusName());
  }

  QString Path(const QString& name) const { return dir_.filePath(name); }

  // Shows the file as playing and waits until its tag has been read; the metadata then.
  QVariantMap Show(const QString& path) {
    bool read = false;
    const auto connection =
        QObject::connect(service_.get(), &TMprisService::TagsRead, [&read] { read = true; });
    service_->Update(TPlaybackStatus::Playing, {path, 300});
    EXPECT_TRUE(QTest::qWaitFor([&read] { return read; }, 5000)) << path.toStdString();
    QObject::disconnect(connection);
    return client_->Property(kPlayer, QStringLiteral("Metadata")).toMap();
  }

  QStringList RuntimeFiles() const {
    return QDir(Path(QStringLiteral("run"))).entryList(QDir::Files);
  }

  QTemporaryDir dir_;
  TScopedEnvironment environment_;
  PrivateBus bus_;
  std::unique_ptr<TMprisService> service_;
  std::unique_ptr<MprisClient> client_;
};

TEST_F(TrackTagsTest, EveryTaggedFormatShowsItsTagsAndCover) {
  struct {
    const char* name;
    bool cover;  // whether ffmpeg can attach a picture to the format
  } const cases[] = {
      {"tagged.mp3", true},  {"tagged.m4a", true},   {"tagged.flac", true},
      {"tagged.ogg", false}, {"tagged.opus", false},
  };
  const QByteArray png = SmallPng(0xff2080);
  for (const auto& c : cases) {
    const QString path = Path(QString::fromLatin1(c.name));
    ASSERT_EQ(WriteTaggedTone(path, kFields, c.cover ? png : QByteArray()), QString()) << c.name;
    const qsizetype announcedBefore = client_->Changes().size();
    const QVariantMap metadata = Show(path);
    EXPECT_EQ(metadata.value("xesam:title"), kTitle) << c.name;
    EXPECT_EQ(metadata.value("xesam:artist"), QStringList{"Ann Artist"}) << c.name;
    EXPECT_EQ(metadata.value("xesam:album"), QStringLiteral("First Album")) << c.name;
    EXPECT_EQ(metadata.value("xesam:trackNumber"), 3) << c.name;
    EXPECT_EQ(metadata.value("xesam:genre"), QStringList{"Jazz"}) << c.name;
    EXPECT_EQ(metadata.value("xesam:url"), QUrl::fromLocalFile(path).toString()) << c.name;
    // The tags reach the desktop by themselves, after the file's name has.
    ASSERT_TRUE(client_->WaitForChanges(announcedBefore + 2)) << c.name;
    EXPECT_EQ(client_->Changes().last().value("Metadata").toMap().value("xesam:title"), kTitle);
    const QString artUrl = metadata.value("mpris:artUrl").toString();
    if (!c.cover) {
      EXPECT_EQ(artUrl, QString()) << c.name;
      EXPECT_EQ(RuntimeFiles(), QStringList()) << c.name;
      continue;
    }
    ASSERT_TRUE(artUrl.startsWith("file://")) << c.name << " " << artUrl.toStdString();
    EXPECT_EQ(Bytes(QUrl(artUrl).toLocalFile()), png) << c.name;
    EXPECT_TRUE(artUrl.endsWith(".png")) << artUrl.toStdString();
    EXPECT_EQ(RuntimeFiles().size(), 1) << "the cover before is left behind: " << c.name;
  }
}

TEST_F(TrackTagsTest, ACoverGoesWhenItIsNoLongerShown) {
  const QString tagged = Path(QStringLiteral("tagged.mp3"));
  ASSERT_EQ(WriteTaggedTone(tagged, kFields, SmallPng(0x00ff00)), QString());
  const QString plain = Path(QStringLiteral("plain.flac"));
  ASSERT_EQ(WriteTaggedTone(plain, {}), QString());

  const QString cover = QUrl(Show(tagged).value("mpris:artUrl").toString()).toLocalFile();
  ASSERT_TRUE(QFile::exists(cover));
  const QVariantMap untagged = Show(plain);
  EXPECT_FALSE(QFile::exists(cover)) << "a file without a picture shows the last one";
  EXPECT_EQ(untagged.value("xesam:title"), QStringLiteral("plain.flac"));
  EXPECT_FALSE(untagged.contains("xesam:artist"));
  EXPECT_FALSE(untagged.contains("mpris:artUrl"));

  ASSERT_TRUE(QFile::exists(QUrl(Show(tagged).value("mpris:artUrl").toString()).toLocalFile()));
  service_->Update(TPlaybackStatus::Stopped, {});
  EXPECT_EQ(RuntimeFiles(), QStringList()) << "closed, but the picture stays";
  Show(tagged);
  service_.reset();
  EXPECT_EQ(RuntimeFiles(), QStringList()) << "the player is gone, but its picture stays";
}

TEST_F(TrackTagsTest, WithoutARuntimeFolderTheTagsComeWithoutAPicture) {
  environment_.Unset("XDG_RUNTIME_DIR");
  const QString tagged = Path(QStringLiteral("tagged.flac"));
  ASSERT_EQ(WriteTaggedTone(tagged, kFields, SmallPng(0x0000ff)), QString());
  const QVariantMap metadata = Show(tagged);
  EXPECT_EQ(metadata.value("xesam:title"), kTitle);
  EXPECT_FALSE(metadata.contains("mpris:artUrl"));
}

// A tag read too late for its track never shows on the one after.
TEST_F(TrackTagsTest, ATagReadForAnEarlierTrackIsNotShown) {
  const QString tagged = Path(QStringLiteral("tagged.ogg"));
  ASSERT_EQ(WriteTaggedTone(tagged, kFields), QString());
  const QString plain = Path(QStringLiteral("plain.wav"));
  ASSERT_EQ(WriteTaggedTone(plain, {}), QString());
  service_->Update(TPlaybackStatus::Playing, {tagged, 300});
  const QVariantMap metadata = Show(plain);
  QTest::qWait(50);
  EXPECT_EQ(client_->Property(kPlayer, QStringLiteral("Metadata")).toMap().value("xesam:title"),
            QStringLiteral("plain.wav"));
  EXPECT_EQ(metadata.value("xesam:title"), QStringLiteral("plain.wav"));
}

// Damaged, cut and false files: the reader takes what it can and never fails.
TEST(TrackTagsDamageTest, ADamagedTagGivesWhatCouldBeRead) {
  QTemporaryDir dir;
  const QString mp3 = WriteMp3(dir.filePath(QStringLiteral("audio.mp3")), TTone{.LengthMs = 200});
  const QByteArray audio = Bytes(mp3);
  const QByteArray intact = Id3v2TextFrame("TIT2", "Intact");
  struct {
    const char* name;
    QByteArray bytes;
    QString title;
  } const cases[] = {
      {"frame past the tag.mp3",
       Id3v2Tag(intact + Id3v2TextFrame("TPE1", "Lost", 0x7ffffff0)) + audio, "Intact"},
      {"tag past the file.mp3", Id3v2Tag(intact, 0x0fffffff) + audio, "Intact"},
      {"tag without frames.mp3", Id3v2Tag(QByteArray(64, '\xff')) + audio, ""},
      {"random.mp3", QByteArray(4096, '\x5a'), ""},
      {"random.flac", QByteArrayLiteral("fLaC") + QByteArray(4096, '\x81'), ""},
      {"random.ogg", QByteArrayLiteral("OggS") + QByteArray(4096, '\x02'), ""},
      {"random.m4a",
       QByteArrayLiteral("\x00\x00\x00\x08"
                         "ftyp") +
           QByteArray(4096, '\x7f'),
       ""},
      {"empty.mp3", QByteArray(), ""},
  };
  for (const auto& c : cases) {
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    ASSERT_TRUE(WriteBytes(path, c.bytes)) << c.name;
    EXPECT_EQ(ReadTrackTags(path).Title, c.title) << c.name;
  }
  // Cut in its sound, as a download that stopped: the tag before the cut is whole.
  const QString whole = dir.filePath(QStringLiteral("whole.flac"));
  ASSERT_EQ(WriteTaggedTone(whole, kFields, SmallPng(0xff0000)), QString());
  const QByteArray flac = Bytes(whole);
  const QString cut = dir.filePath(QStringLiteral("cut.flac"));
  ASSERT_TRUE(WriteBytes(cut, flac.left(flac.size() - 1000)));
  EXPECT_EQ(ReadTrackTags(cut).Title, kTitle);
  EXPECT_EQ(ReadTrackTags(dir.filePath(QStringLiteral("missing.mp3"))), TTrackTags{});
  EXPECT_EQ(ReadTrackTags(dir.path()), TTrackTags{});
}

TEST(TrackTagsDamageTest, ATooLargeFileIsNotRead) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("long.mp3"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(Id3v2Tag(Id3v2TextFrame("TIT2", "Long")));
  file.resize(kMaxTaggedFileBytes);  // sparse: no disk space taken
  file.close();
  EXPECT_EQ(ReadTrackTags(path).Title, QStringLiteral("Long"));
  ASSERT_TRUE(QFile::resize(path, kMaxTaggedFileBytes + 1));
  EXPECT_EQ(ReadTrackTags(path), TTrackTags{});
}

}  // namespace
