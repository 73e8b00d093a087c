#pragma once

#include <QPixmap>
#include <QString>

// A button glyph: the colour of its bottom-left pixel is transparent.
QPixmap LoadGlyph(const QString& fileName);
