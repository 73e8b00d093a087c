#pragma once

#include "platform/forms/font.h"

class QWidget;

// The look the drive, folder and file lists start with: "Arial", height -11, bold, black,
// on a silver background.
TFont DefaultListFont();
void ApplyListLook(QWidget& widget);
// The height of one line of text in `font`, as a list's rows need it.
int TextHeight(const TFont& font);
