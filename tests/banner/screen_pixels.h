#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

// The pixels of part of a shown window as the X server has them now, 32-bit RGB.
QImage ScreenPixels(const QWidget& window, const QRect& area);
// How many pixels differ between two pictures; every pixel when their sizes differ.
int DifferentPixels(const QImage& a, const QImage& b);
