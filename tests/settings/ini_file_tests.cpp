#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

#include "platform/native_path.h"
#include "platform/settings/ini_file.h"

namespace {

const QString kOptions = QStringLiteral("Options");

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  QString PathOf(const QString& name) const { return dir_.filePath(name); }

  // Writes the file's exact bytes and opens a reader on it.
  TIniFile Open(const QByteArray& content, const QString& name = QStringLiteral("velmora.ini")) {
    QFile file(PathOf(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(content), content.size());
    file.close();
    return TIniFile(PathOf(name));
  }

  QTemporaryDir dir_;
};

// Every kind of reading falls back to its default when the key is not there.
void ExpectAllDefaults(const TIniFile& ini, const QString& section, const QString& key) {
  EXPECT_EQ(ini.ReadString(section, key, QStringLiteral("*.wav")), QStringLiteral("*.wav"));
  EXPECT_EQ(ini.ReadInteger(section, key, 3), 3);
  EXPECT_EQ(ini.ReadInteger(section, key, -7), -7);
  EXPECT_TRUE(ini.ReadBool(section, key, true));
  EXPECT_FALSE(ini.ReadBool(section, key, false));
}

TEST_F(IniFileTest, NothingToReadGivesTheDefaults) {
  ExpectAllDefaults(TIniFile(PathOf(QStringLiteral("missing.ini"))), kOptions,
                    QStringLiteral("Mode"));
  ExpectAllDefaults(TIniFile(QString()), kOptions, QStringLiteral("Mode"));
  ExpectAllDefaults(TIniFile(dir_.path()), kOptions, QStringLiteral("Mode"));  // a folder

  // A pipe nobody writes to must not block the reader.
  const QString pipe = PathOf(QStringLiteral("pipe.ini"));
  ASSERT_EQ(::mkfifo(EncodeFileName(pipe).constData(), 0600), 0);
  ExpectAllDefaults(TIniFile(pipe), kOptions, QStringLiteral("Mode"));
}

TEST_F(IniFileTest, MissingSectionOrKeyGivesTheDefaults) {
  const TIniFile ini = Open("[Other]\nMode=2\n[Options]\nPause=5\n");
  ExpectAllDefaults(ini, kOptions, QStringLiteral("Mode"));
  ExpectAllDefaults(ini, QStringLiteral("Missing"), QStringLiteral("Pause"));
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Other"), QStringLiteral("Mode"), 1), 2);
  EXPECT_EQ(ini.ReadInteger(kOptions, QStringLiteral("Pause"), 3), 5);
}

// A key that is there, even with nothing after "=", is told apart from one that is not.
TEST_F(IniFileTest, ValueExistsForAnyStoredKeyEvenAnEmptyOne) {
  const TIniFile ini = Open("Dir=/x\n[Options]\nExt=\nmode=2\n[Other]\nPause=5\n");
  EXPECT_TRUE(ini.ValueExists(kOptions, QStringLiteral("Ext")));
  EXPECT_TRUE(ini.ValueExists(QStringLiteral("OPTIONS"), QStringLiteral("MODE")));
  EXPECT_FALSE(ini.ValueExists(kOptions, QStringLiteral("Pause")));
  EXPECT_FALSE(ini.ValueExists(kOptions, QStringLiteral("Dir")));
  EXPECT_FALSE(ini.ValueExists(QStringLiteral("Missing"), QStringLiteral("Ext")));
  EXPECT_EQ(ini.ReadString(kOptions, QStringLiteral("Ext"), QStringLiteral("*.wav")), QString());
}

TEST_F(IniFileTest, KeysBeforeAnySectionBelongToNone) {
  const TIniFile ini = Open("Mode=2\n[Options]\nPause=5\n");
  ExpectAllDefaults(ini, kOptions, QStringLiteral("Mode"));
  ExpectAllDefaults(ini, QString(), QStringLiteral("Mode"));
}

TEST_F(IniFileTest, NamesCompareIgnoringAsciiCase) {
  const TIniFile ini =
      Open("[oPTIONS]\nEXT=*.mid\n  Focus  =1\n\tmode\t=2\n[\xC3\x84rger]\n\xC3\xA4=1\n");
  EXPECT_EQ(ini.ReadString(kOptions, QStringLiteral("Ext"), QString()), QStringLiteral("*.mid"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("OPTIONS"), QStringLiteral("ext"), QString()),
            QStringLiteral("*.mid"));
  EXPECT_TRUE(ini.ReadBool(kOptions, QStringLiteral("FOCUS"), false));
  EXPECT_EQ(ini.ReadInteger(kOptions, QStringLiteral("Mode"), 1), 2);
  // Only ASCII letters fold: a non-ASCII name matches exactly as written.
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("\u00C4rger"), QStringLiteral("\u00E4"), 0), 1);
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("\u00E4rger"), QStringLiteral("\u00E4"), 0), 0);
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("\u00C4rger"), QStringLiteral("\u00C4"), 0), 0);
}

TEST_F(IniFileTest, ValuesAreTakenAsStoredAfterTheFirstEquals) {
  const TIniFile ini = Open(
      "[Options]\nLead= 7\nTrail=7 \nTab=\t7\nDir= /music/a b \nExpr=a=b=c\nEmpty=\n"
      "Quoted=\"x\"\nComment=5 ; five\n");
  EXPECT_EQ(ini.ReadString(kOptions, QStringLiteral("Lead"), QString()), QStringLiteral(" 7"));
  EXPECT_EQ(ini.ReadString(kOptions, QStringLiteral("Trail"), QString()), QStringLiteral("7 "));
  EXPECT_EQ(ini.ReadString(kOptions, QStringLiteral("Dir"), QString()),
            QStringLiteral(" /music/a b "));
  EXPECT_EQ(ini.ReadString(kOptions, QStringLiteral("Expr"), QString()), QStringLiteral("a=b=c"));
  EXPECT_EQ(ini.ReadString(kOptions, QStringLiteral("Quoted"), QString()), QStringLiteral("\"x\""));
  // A key that is there with nothing after "=" reads as empty, not as the default.
  EXPECT_EQ(ini.ReadString(kOptions, QStringLiteral("Empty"), QStringLiteral("*.wav")), QString());

  // The conversion sees the blanks as stored: leading ones are skipped, trailing ones fail.
  EXPECT_EQ(ini.ReadInteger(kOptions, QStringLiteral("Lead"), 3), 7);
  EXPECT_EQ(ini.ReadInteger(kOptions, QStringLiteral("Tab"), 3), 7);
  EXPECT_EQ(ini.ReadInteger(kOptions, QStringLiteral("Trail"), 3), 3);
  EXPECT_EQ(ini.ReadInteger(kOptions, QStringLiteral("Empty"), 3), 3);
  EXPECT_EQ(ini.ReadInteger(kOptions, QStringLiteral("Comment"), 3), 3);
}

TEST_F(IniFileTest, ConvertsIntegersByThePlatformRule) {
  const TIniFile ini = Open(
      "[Options]\nNeg=-3\nHex=0x1F\nDollar=$ff\nBig=2147483648\nWord=12ab\nPattern=$FFFFFFFF\n");
  EXPECT_EQ(ini.ReadInteger(kOptions, QStringLiteral("Neg"), 1), -3);
  EXPECT_EQ(ini.ReadInteger(kOptions, QStringLiteral("Hex"), 1), 31);
  EXPECT_EQ(ini.ReadInteger(kOptions, QStringLiteral("Dollar"), 1), 255);
  EXPECT_EQ(ini.ReadInteger(kOptions, QStringLiteral("Big"), 1), 1);
  EXPECT_EQ(ini.ReadInteger(kOptions, QStringLiteral("Word"), 1), 1);
  EXPECT_EQ(ini.ReadInteger(kOptions, QStringLiteral("Pattern"), 1), -1);
}

TEST_F(IniFileTest, BooleansAreIntegersWithDefaultZeroOrOne) {
  struct Case {
    QByteArray stored;
    std::optional<bool> expected;  // nothing: the default
  };
  const Case cases[] = {
      {"0", false},   {"1", true},   {"2", true},   {"-1", true},
      {"0x0", false}, {"$10", true}, {" 0", false}, {"yes", std::nullopt},
      {"true", {}},   {"no", {}},    {"", {}},      {"1 ", {}},
      {"on", {}},     {"0.0", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.constData());
    const TIniFile ini = Open("[Options]\nFocus=" + c.stored + "\n");
    for (const bool defaultValue : {false, true}) {
      EXPECT_EQ(ini.ReadBool(kOptions, QStringLiteral("Focus"), defaultValue),
                c.expected.value_or(defaultValue));
    }
  }
}

TEST_F(IniFileTest, ValuesAreCutTo255Characters) {
  const QByteArray exact(TIniFile::kMaxValueLength, 'a');
  const QByteArray longer = QByteArray(TIniFile::kMaxValueLength, 'b') + "tail";
  // 254 ASCII letters, then a character outside the basic plane (a UTF-16 pair) and more.
  const QByteArray pair = QByteArray(TIniFile::kMaxValueLength - 1, 'c') + "\xF0\x9F\x8E\xB5xyz";
  // A run of two-byte characters: the cut counts characters, not bytes.
  QByteArray accents;
  for (int i = 0; i < 300; ++i) accents += "\xC3\xA9";
  const TIniFile ini = Open("[Options]\nExact=" + exact + "\nLonger=" + longer + "\nPair=" + pair +
                            "\nAccents=" + accents + "\n");

  EXPECT_EQ(ini.ReadString(kOptions, QStringLiteral("Exact"), QString()), QString(exact));
  EXPECT_EQ(ini.ReadString(kOptions, QStringLiteral("Longer"), QString()),
            QString(TIniFile::kMaxValueLength, u'b'));
  const QString cutPair = ini.ReadString(kOptions, QStringLiteral("Pair"), QString());
  EXPECT_EQ(cutPair, QString(TIniFile::kMaxValueLength - 1, u'c') + QStringLiteral("\U0001F3B5"));
  EXPECT_EQ(ini.ReadString(kOptions, QStringLiteral("Accents"), QString()),
            QString(TIniFile::kMaxValueLength, u'\u00E9'));
  // A default obeys the same limit.
  EXPECT_EQ(ini.ReadString(kOptions, QStringLiteral("None"), QString(300, u'd')),
            QString(TIniFile::kMaxValueLength, u'd'));
}

TEST_F(IniFileTest, NamesAreCutTo127Characters) {
  const QByteArray longKey(200, 'K');
  const QByteArray longSection(150, 'S');
  const TIniFile ini = Open("[" + longSection + "]\n" + longKey + "=4\n");
  const QString section(TIniFile::kMaxNameLength, u's');
  // Stored and asked names are both cut, so any name sharing the first 127 characters matches.
  for (const int length : {TIniFile::kMaxNameLength, 128, 200, 300}) {
    EXPECT_EQ(ini.ReadInteger(QString(length, u'S'), QString(length, u'k'), 0), 4) << length;
  }
  EXPECT_EQ(ini.ReadInteger(section, QString(TIniFile::kMaxNameLength - 1, u'K'), 0), 0);
  EXPECT_EQ(ini.ReadInteger(QString(TIniFile::kMaxNameLength - 1, u'S'),
                            QString(TIniFile::kMaxNameLength, u'K'), 0),
            0);
}

TEST_F(IniFileTest, TheFirstOfDuplicateKeysAndSectionsCounts) {
  const TIniFile ini =
      Open("[Options]\nMode=2\nmode=3\nMODE = 4\n[Other]\nMode=5\n[OPTIONS]\nMode=6\nPause=9\n");
  EXPECT_EQ(ini.ReadInteger(kOptions, QStringLiteral("Mode"), 1), 2);
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Other"), QStringLiteral("Mode"), 1), 5);
  // A repeated section is not read at all, even for keys the first one lacks.
  EXPECT_EQ(ini.ReadInteger(kOptions, QStringLiteral("Pause"), 3), 3);
}

TEST_F(IniFileTest, LineEndsAndByteOrderMarkAreNotPartOfTheText) {
  const QByteArray layouts[] = {
      "[Options]\r\nExt=*.mid\r\nPause=5\r\n",
      "\xEF\xBB\xBF[Options]\nExt=*.mid\nPause=5\n",
      "\xEF\xBB\xBF[Options]\r\nExt=*.mid\r\nPause=5",  // no line end after the last line
      "[Options]\nExt=*.mid\nPause=5\r",
      "\n\n  [ Options ] trailing words\n\nnot a key line\nExt=*.mid\n;Pause=1\nPause=5",
  };
  for (const QByteArray& content : layouts) {
    SCOPED_TRACE(content.toHex().constData());
    const TIniFile ini = Open(content);
    EXPECT_EQ(ini.ReadString(kOptions, QStringLiteral("Ext"), QString()), QStringLiteral("*.mid"));
    EXPECT_EQ(ini.ReadInteger(kOptions, QStringLiteral("Pause"), 3), 5);
  }
  // A byte-order mark anywhere but the start is text.
  const TIniFile inner = Open("[Options]\n\xEF\xBB\xBFPause=5\n");
  EXPECT_EQ(inner.ReadInteger(kOptions, QStringLiteral("Pause"), 3), 3);
  // A carriage return inside a line is kept.
  const TIniFile inside = Open("[Options]\nPause=5\r6\n");
  EXPECT_EQ(inside.ReadString(kOptions, QStringLiteral("Pause"), QString()),
            QStringLiteral("5\r6"));
}

TEST_F(IniFileTest, LongLinesAreCutAndTheRestIsStillRead) {
  const QByteArray huge(10000, 'z');
  const TIniFile ini = Open("[Options]\n" + huge + "\nExt=" + huge + "\n" + huge + "=1\nPause=5\n");
  EXPECT_EQ(ini.ReadString(kOptions, QStringLiteral("Ext"), QString()),
            QString(TIniFile::kMaxValueLength, u'z'));
  EXPECT_EQ(ini.ReadInteger(kOptions, QString(TIniFile::kMaxNameLength, u'z'), 0), 1);
  EXPECT_EQ(ini.ReadInteger(kOptions, QStringLiteral("Pause"), 3), 5);
}

TEST_F(IniFileTest, BytesThatAreNotTextAreKeptExactly) {
  const QByteArray folder = "/music/caf\xE9 \xFF";  // Latin-1, not UTF-8
  const QByteArray binary("\x00\x01\xFE\x80\x7F", 5);
  const TIniFile ini = Open(QByteArray("[Options]\nDir=") + folder + "\nJunk=" + binary + "\n" +
                            QByteArray("\x00\xC3=\x02\n", 5) + "Pause=5\n");
  EXPECT_EQ(EncodeFileName(ini.ReadString(kOptions, QStringLiteral("Dir"), QString())), folder);
  EXPECT_EQ(DisplayFileName(ini.ReadString(kOptions, QStringLiteral("Dir"), QString())),
            QStringLiteral("/music/caf\uFFFD \uFFFD"));
  EXPECT_EQ(EncodeFileName(ini.ReadString(kOptions, QStringLiteral("Junk"), QString())), binary);
  EXPECT_EQ(ini.ReadInteger(kOptions, QStringLiteral("Junk"), 3), 3);
  EXPECT_EQ(ini.ReadInteger(kOptions, QStringLiteral("Pause"), 3), 5);
}

TEST_F(IniFileTest, OpensAFileWhoseNameIsNotUtf8) {
  const QByteArray name = "caf\xE9.ini";
  const QByteArray path = EncodeFileName(dir_.path()) + "/" + name;
  FILE* raw = std::fopen(path.constData(), "wb");
  ASSERT_NE(raw, nullptr);
  std::fputs("[Options]\nPause=5\n", raw);
  std::fclose(raw);
  EXPECT_EQ(TIniFile(DecodeFileName(path)).ReadInteger(kOptions, QStringLiteral("Pause"), 3), 5);
  std::remove(path.constData());  // the temporary folder cannot remove a name it cannot decode
}

TEST_F(IniFileTest, ReadsNoMoreThanTheLimitOfAHugeFile) {
  QByteArray content = "[Options]\nNear=1\n";
  const QByteArray filler = QByteArray(1000, 'f') + "\n";
  while (content.size() < TIniFile::kMaxFileBytes) content += filler;
  content += "Far=2\n";
  const TIniFile ini = Open(content);
  EXPECT_EQ(ini.ReadInteger(kOptions, QStringLiteral("Near"), 0), 1);
  EXPECT_EQ(ini.ReadInteger(kOptions, QStringLiteral("Far"), 0), 0);
}

}  // namespace
