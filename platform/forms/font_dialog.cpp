#include "platform/forms/font_dialog.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/forms/press_keys.h"

namespace {

constexpr int kSwatchSize = 16;

QIcon Swatch(const QColor& color) {
  QPixmap pixmap(kSwatchSize, kSwatchSize);
  pixmap.fill(color);
  return QIcon(pixmap);
}

// Escape cancels the dialog and Enter confirms it, wherever in it the focus is.
class TDialogKeys : public QObject {
 public:
  explicit TDialogKeys(QDialog& dialog) : dialog_(dialog) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (key.matches(QKeySequence::Cancel)) {
      dialog_.reject();
      return true;
    }
    if (IsEnterKey(key)) {
      dialog_.accept();
      return true;
    }
    return false;
  }

 private:
  QDialog& dialog_;
};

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
  // The chooser is a dialog too, and keeps Escape and Enter to itself (its lists accept it on
  // Enter before the key can go further): they answer this one, from wherever in it.
  TDialogKeys keys(dialog);
  chooser->installEventFilter(&keys);
  for (QWidget* part : chooser->findChildren<QWidget*>()) part->installEventFilter(&keys);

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
