#include "platform/tags/replay_gain_tags.h"

#include <taglib/apetag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tpropertymap.h>

#include <QMap>
#include <cmath>

#include "platform/tags/tag_text.h"

namespace {

constexpr double kLimitDb = 50;
// The loudness the other files' tags bring them to lies this far above Opus's own reference.
constexpr double kR128OffsetDb = 5;
constexpr double kR128Step = 256;

// Tag names upper case, each with its first text.
using TFields = QMap<QString, QString>;

// Fields missing from `fields` are taken from `properties`.
void AddFields(TFields& fields, const TagLib::PropertyMap& properties) {
  for (const auto& [key, values] : properties) {
    const QString name = TagText(key).toUpper();
    if (!values.isEmpty() && !fields.contains(name)) fields.insert(name, TagText(values.front()));
  }
}

// MP4 keeps them as freeform atoms, "----:<owner>:<name>".
void AddFreeformFields(TFields& fields, const TagLib::MP4::Tag& tag) {
  for (const auto& [key, item] : tag.itemMap()) {
    const QString atom = TagText(key);
    if (!atom.startsWith(QStringLiteral("----:"))) continue;
    const TagLib::StringList texts = item.toStringList();
    const TagLib::ByteVectorList bytes = item.toByteVectorList();
    const QString name = atom.section(u':', -1).toUpper();
    if (!texts.isEmpty()) {
      fields.insert(name, TagText(texts.front()));
    } else if (!bytes.isEmpty()) {
      fields.insert(name, QString::fromUtf8(bytes.front().data(),
                                            static_cast<qsizetype>(bytes.front().size()))
                              .trimmed());
    }
  }
}

// Each format keeps its fields its own way; an MP3 may carry an APE tag beside its ID3v2 one.
TFields FieldsOf(TagLib::File& file) {
  TFields fields;
  if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(&file)) {
    if (mpeg->ID3v2Tag()) AddFields(fields, mpeg->ID3v2Tag()->properties());
    if (mpeg->APETag()) AddFields(fields, mpeg->APETag()->properties());
  } else if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(&file)) {
    if (mp4->tag()) AddFreeformFields(fields, *mp4->tag());
  } else {
    AddFields(fields, file.properties());
  }
  return fields;
}

// A number written in the C locale, and what follows it.
std::optional<double> LeadingNumber(const QString& text, QString* rest) {
  const QString trimmed = text.trimmed();
  qsizetype end = 0;
  while (end < trimmed.size() &&
         (trimmed[end].isDigit() || QStringLiteral("+-.").contains(trimmed[end]))) {
    ++end;
  }
  bool ok = false;
  const double value = trimmed.left(end).toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  *rest = trimmed.mid(end).trimmed();
  return value;
}

std::optional<double> Within(std::optional<double> db) {
  if (!db || std::abs(*db) > kLimitDb) return std::nullopt;
  return db;
}

std::optional<double> Field(const TFields& fields, const char* name,
                            std::optional<double> (*parse)(const QString&)) {
  const auto found = fields.find(QString::fromLatin1(name));
  return found == fields.end() ? std::nullopt : parse(*found);
}

}  // namespace

std::optional<double> GainDbOf(const QString& text) {
  QString unit;
  const std::optional<double> gain = LeadingNumber(text, &unit);
  if (!unit.isEmpty() && unit.compare(QStringLiteral("dB"), Qt::CaseInsensitive) != 0) {
    return std::nullopt;
  }
  return Within(gain);
}

std::optional<double> PeakOf(const QString& text) {
  QString rest;
  const std::optional<double> peak = LeadingNumber(text, &rest);
  if (!peak || !rest.isEmpty() || *peak <= 0 || !Within(20 * std::log10(*peak))) {
    return std::nullopt;
  }
  return peak;
}

std::optional<double> R128GainDbOf(const QString& text) {
  bool ok = false;
  const int steps = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  const std::optional<double> gain = Within(steps / kR128Step);
  return gain ? std::optional(*gain + kR128OffsetDb) : std::nullopt;
}

TReplayGain ReplayGainOf(TagLib::File& file) {
  const TFields fields = FieldsOf(file);
  TReplayGain gain{Field(fields, "REPLAYGAIN_TRACK_GAIN", GainDbOf),
                   Field(fields, "REPLAYGAIN_TRACK_PEAK", PeakOf),
                   Field(fields, "REPLAYGAIN_ALBUM_GAIN", GainDbOf),
                   Field(fields, "REPLAYGAIN_ALBUM_PEAK", PeakOf)};
  if (dynamic_cast<TagLib::Ogg::Opus::File*>(&file)) {
    // Opus's own gains name no peak: they stand alone.
    if (const auto track = Field(fields, "R128_TRACK_GAIN", R128GainDbOf)) {
      gain.TrackGainDb = track;
      gain.TrackPeak.reset();
    }
    if (const auto album = Field(fields, "R128_ALBUM_GAIN", R128GainDbOf)) {
      gain.AlbumGainDb = album;
      gain.AlbumPeak.reset();
    }
  }
  return gain;
}
