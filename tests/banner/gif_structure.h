#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The block structure of a GIF file, as read byte by byte.
struct GifStructure {
  struct Frame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool localTable = false;
    bool hasControl = false;  // a graphic control extension came before the image
    int delayCentiseconds = 0;
    bool transparent = false;
  };

  QByteArray signature;  // "GIF87a" or "GIF89a"
  int width = 0;
  int height = 0;
  int globalTableEntries = 0;  // 0: no global colour table
  std::vector<Frame> frames;
  std::vector<QByteArray> applications;  // identifiers of the application extensions
  bool trailer = false;
};

// Fails (no value) on a truncated or malformed file.
std::optional<GifStructure> ParseGifStructure(const QByteArray& bytes);
