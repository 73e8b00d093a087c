#pragma once

#include <QStyledItemDelegate>

#include "platform/forms/font.h"

class QListView;

// The rows of a list: one fixed height, each row drawn indented by the number of steps
// stored with its item. Only a selected row is drawn highlighted. A row whose name the list
// cuts shows the whole name as its tooltip. Setting itself up on the list gives the list its
// start look too.
class TListRowDelegate : public QStyledItemDelegate {
 public:
  static constexpr int kIndentRole = Qt::UserRole + 1;
  static constexpr int kIndentStep = 8;

  TListRowDelegate(int rowHeight, QListView* list);

  int RowHeight() const { return rowHeight_; }
  void SetRowHeight(int height);
  // Gives the list `font`; a font of another text height changes the row height, and then
  // the answer is true.
  bool ApplyListFont(const TFont& font);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 private:
  int rowHeight_;
  QListView* list_;
};
