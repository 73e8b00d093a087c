#pragma once

#include <QHash>
#include <QMargins>
#include <QWidget>

class TPopupMenu;

enum TWindowState { wsNormal, wsMinimized };

// A fixed-size top-level window that stays above all others and shows no caption buttons.
// Heights are client heights: the window manager owns the caption bar and frame. The control
// with the keyboard focus wears a focus frame; the Menu key and Shift+F10 open the pop-up menu
// over it. Controls the client height cuts off take no focus, so the keyboard never walks what
// cannot be seen; the window itself holds the focus then. Its controls show their tooltips
// whether the window is active or not.
class TForm : public QWidget {
  Q_OBJECT

 public:
  TForm(int clientWidth, int clientHeight);

  int ClientHeight() const { return height(); }
  void SetClientHeight(int height);
  // Whether `control` is on show: visible, and not cut off by the client height.
  bool Shows(const QWidget& control) const;
  // The outer width, frame included once the window manager has framed the window.
  int OuterWidth() const { return frameGeometry().width(); }

  TWindowState WindowState() const;
  void SetWindowState(TWindowState state);

  void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }
  // Ends the program once control is back in the message loop.
  void Close();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OpenMenuFromKeyboard(Qt::KeyboardModifiers modifiers);
  void FocusOnlyShownControls();
  // Puts the framed window in the middle of its screen's available area.
  void Centre();

  TPopupMenu* popupMenu_ = nullptr;
  // The focus policies of the controls cut off, to give back when they show again.
  QHash<const QWidget*, Qt::FocusPolicy> cutOff_;
  bool centred_ = false;
  // The frame the window was last centred with.
  QMargins centredFrame_;
};
