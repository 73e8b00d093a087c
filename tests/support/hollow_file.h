#pragma once

#include <QString>

// Turns an encoded file into one whose headers are real and whose sound is noise: everything
// after its headers (FLAC's metadata, Ogg's header pages, MP3's ID3 tag and first frame,
// MP4's boxes around the sound) is overwritten with bytes no decoder makes sound of. The file
// keeps its length. Throws std::runtime_error when the file is none of those kinds.
void HollowOut(const QString& path);
