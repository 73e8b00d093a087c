#include "platform/forms/font_dialog.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kSwatchSize = 16;

QIcon Swatch(const QColor& color) {
  QPixmap pixmap(kSwatchSize, kSwatchSize);
  pixmap.fill(color);
  return QIcon(pixmap);
}

}  // namespace

bool TFontDialog::Execute() {
  // No owner: the player's window is an icon while the dialog is up.
  QDialog dialog;
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
  dialog.setWindowTitle(QStringLiteral("Font"));

  // Qt's font chooser, embedded, with a colour choice beside its effects.
  auto* chooser = new QFontDialog(font_.ToQFont(), &dialog);
  chooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
  chooser->setWindowFlags(Qt::Widget);

  QColor color = font_.Color;
  auto* colorButton = new QPushButton(QStringLiteral("&Colour..."), &dialog);
  colorButton->setIcon(Swatch(color));
  QObject::connect(colorButton, &QPushButton::clicked, [&] {
    const QColor chosen = QColorDialog::getColor(color, &dialog, QStringLiteral("Colour"));
    if (!chosen.isValid()) return;
    color = chosen;
    colorButton->setIcon(Swatch(color));
  });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(colorButton);
  bottom->addStretch();
  bottom->addWidget(buttons);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(chooser);
  layout->addLayout(bottom);

  if (dialog.exec() != QDialog::Accepted) return false;
  font_ = TFont::FromQFont(chooser->currentFont(), color);
  return true;
}
