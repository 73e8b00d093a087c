#pragma once

#include <QColor>
#include <QWidget>

// A window filled with one colour, so whatever a control leaves uncovered shows.
void FillWithColour(QWidget& window, const QColor& colour);
