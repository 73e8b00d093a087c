#include "platform/tags/track_tags.h"

#include <taglib/aifffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <sys/stat.h>

#include <exception>
#include <utility>
#include <vector>

#include "platform/native_path.h"
#include "platform/tags/replay_gain_tags.h"
#include "platform/tags/tag_text.h"

namespace {

QStringList Texts(const TagLib::PropertyMap& properties, const char* key) {
  QStringList texts;
  const auto found = properties.find(key);
  if (found == properties.end()) return texts;
  for (const TagLib::String& text : found->second) {
    const QString value = TagText(text);
    if (!value.isEmpty()) texts << value;
  }
  return texts;
}

TCoverArt Cover(const TagLib::ByteVector& data, const TagLib::String& mimeType) {
  if (data.isEmpty() || data.size() > static_cast<unsigned>(kMaxCoverBytes)) return {};
  return {QByteArray(data.data(), static_cast<qsizetype>(data.size())), TagText(mimeType)};
}

// The front cover among the pictures, else the first of them; nullptr when there is none.
template <typename Picture>
const Picture* FrontCoverOrFirst(const std::vector<const Picture*>& pictures) {
  for (const Picture* picture : pictures) {
    if (picture->type() == Picture::FrontCover) return picture;
  }
  return pictures.empty() ? nullptr : pictures.front();
}

TCoverArt Id3v2Cover(TagLib::ID3v2::Tag* tag) {
  if (!tag) return {};
  using TagLib::ID3v2::AttachedPictureFrame;
  std::vector<const AttachedPictureFrame*> pictures;
  for (TagLib::ID3v2::Frame* frame : tag->frameList("APIC")) {
    if (const auto* picture = dynamic_cast<const AttachedPictureFrame*>(frame)) {
      pictures.push_back(picture);
    }
  }
  const AttachedPictureFrame* chosen = FrontCoverOrFirst(pictures);
  return chosen ? Cover(chosen->picture(), chosen->mimeType()) : TCoverArt{};
}

TCoverArt FlacCover(const TagLib::List<TagLib::FLAC::Picture*>& pictures) {
  const TagLib::FLAC::Picture* chosen = FrontCoverOrFirst(
      std::vector<const TagLib::FLAC::Picture*>(pictures.begin(), pictures.end()));
  return chosen ? Cover(chosen->data(), chosen->mimeType()) : TCoverArt{};
}

TCoverArt Mp4Cover(TagLib::MP4::File& file) {
  if (!file.tag() || !file.tag()->contains("covr")) return {};
  const TagLib::MP4::CoverArtList covers = file.tag()->item("covr").toCoverArtList();
  if (covers.isEmpty()) return {};
  const TagLib::MP4::CoverArt& cover = covers.front();
  const char* type = cover.format() == TagLib::MP4::CoverArt::PNG    ? "image/png"
                     : cover.format() == TagLib::MP4::CoverArt::JPEG ? "image/jpeg"
                                                                     : "";
  return Cover(cover.data(), type);
}

// Each format keeps its pictures its own way.
TCoverArt CoverOf(TagLib::File* file) {
  if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) return Id3v2Cover(mpeg->ID3v2Tag());
  if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
    const TCoverArt cover = FlacCover(flac->pictureList());
    if (!cover.Data.isEmpty() || !flac->xiphComment()) return cover;
    return FlacCover(flac->xiphComment()->pictureList());
  }
  if (auto* xiph = dynamic_cast<TagLib::Ogg::XiphComment*>(file->tag())) {
    return FlacCover(xiph->pictureList());
  }
  if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) return Mp4Cover(*mp4);
  if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) return Id3v2Cover(wav->ID3v2Tag());
  if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file)) return Id3v2Cover(aiff->tag());
  return {};
}

// What `read` takes from the file at `path`; nothing from a file that is not there, not a
// regular file, too large to read, untagged or damaged beyond reading.
template <typename Read>
auto FromTaggedFile(const QString& path, Read read)
    -> decltype(read(std::declval<TagLib::FileRef&>())) {
  try {
    const QByteArray name = EncodeFileName(path);
    struct stat info {};
    if (stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > kMaxTaggedFileBytes) {
      return {};
    }
    TagLib::FileRef file(name.constData(), false);
    if (file.isNull() || !file.tag()) return {};
    return read(file);
  } catch (const std::exception&) {
    // A tag that claims more than memory holds is as good as none.
    return {};
  }
}

}  // namespace

TTrackTags ReadTrackTags(const QString& path) {
  return FromTaggedFile(path, [](TagLib::FileRef& file) {
    const TagLib::PropertyMap properties = file.file()->properties();
    TTrackTags tags;
    tags.Title = Texts(properties, "TITLE").join(QStringLiteral(" / "));
    tags.Artists = Texts(properties, "ARTIST");
    tags.Album = Texts(properties, "ALBUM").join(QStringLiteral(" / "));
    tags.TrackNumber = static_cast<int>(file.tag()->track());
    tags.Genres = Texts(properties, "GENRE");
    tags.Cover = CoverOf(file.file());
    tags.Gain = ReplayGainOf(*file.file());
    return tags;
  });
}

TReplayGain ReadReplayGain(const QString& path) {
  return FromTaggedFile(path, [](TagLib::FileRef& file) { return ReplayGainOf(*file.file()); });
}
