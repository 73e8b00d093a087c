#pragma once

#include <taglib/tstring.h>

#include <QString>

// A tag's text as shown: UTF-8, without the blanks around it.
inline QString TagText(const TagLib::String& text) {
  return QString::fromStdString(text.to8Bit(true)).trimmed();
}
