// Writes the program's icon for the desktop's hicolor theme: a PNG at each size given,
// <folder>/<n>x<n>/apps/<name>.png, and a drawing of its pixels,
// <folder>/scalable/apps/<name>.svg. The icon is pixel art: a size that is a whole multiple of
// the icon's repeats each pixel, any other is smoothed down from the next whole multiple, and
// the drawing has one square for each run of pixels of a colour.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QTextStream>
#include <cstdio>

namespace {

QImage AtSize(const QImage& icon, int size) {
  const int factor = (size + icon.width() - 1) / icon.width();
  const QImage blocks =
      icon.scaled(icon.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  if (blocks.width() == size) return blocks;
  return blocks.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString Drawing(const QImage& icon) {
  QString svg;
  QTextStream out(&svg);
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << icon.width() << "\" height=\""
      << icon.height() << "\" viewBox=\"0 0 " << icon.width() << ' ' << icon.height()
      << "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width();) {
      const QRgb colour = icon.pixel(x, y);
      int end = x + 1;
      while (end < icon.width() && icon.pixel(end, y) == colour) ++end;
      out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
          << "\" height=\"1\" fill=\"" << QColor(colour).name() << "\"/>\n";
      x = end;
    }
  }
  out << "</svg>\n";
  return svg;
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
         file.write(bytes) == bytes.size();
}

bool WritePng(const QString& path, const QImage& image) {
  return QDir().mkpath(QFileInfo(path).path()) && image.save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <icon.ico> <folder> <name> <size>...\n", argv[0]);
    return 2;
  }
  const QImage icon = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
  if (icon.isNull() || icon.width() != icon.height()) {
    std::fprintf(stderr, "%s: cannot read a square icon from %s\n", argv[0], argv[1]);
    return 1;
  }
  const QString folder = QString::fromLocal8Bit(argv[2]);
  const QString name = QString::fromLocal8Bit(argv[3]);
  for (int i = 4; i < argc; ++i) {
    const int size = QString::fromLatin1(argv[i]).toInt();
    const QString path = QStringLiteral("%1/%2x%2/apps/%3.png").arg(folder).arg(size).arg(name);
    if (size <= 0 || !WritePng(path, AtSize(icon, size))) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(path));
      return 1;
    }
  }
  const QString drawing = QStringLiteral("%1/scalable/apps/%2.svg").arg(folder, name);
  if (!Write(drawing, Drawing(icon).toUtf8())) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(drawing));
    return 1;
  }
  return 0;
}
