#include "platform/filectrl/list_row_delegate.h"

#include <QHelpEvent>
#include <QListView>
#include <QToolTip>

#include "platform/filectrl/list_look.h"

TListRowDelegate::TListRowDelegate(int rowHeight, QListView* list)
    : QStyledItemDelegate(list), rowHeight_(rowHeight), list_(list) {
  list_->setItemDelegate(this);
  // Rows of one size let the list lay out tens of thousands of entries at once.
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  ApplyListLook(*list_);
}

void TListRowDelegate::SetRowHeight(int height) {
  rowHeight_ = height;
  list_->doItemsLayout();
}

bool TListRowDelegate::ApplyListFont(const TFont& font) {
  ApplyFont(*list_, font);
  const int height = TextHeight(font);
  if (height == rowHeight_) return false;
  SetRowHeight(height);
  return true;
}

QSize TListRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  const int indent = index.data(kIndentRole).toInt() * kIndentStep;
  return {QStyledItemDelegate::sizeHint(option, index).width() + indent, rowHeight_};
}

void TListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  QStyleOptionViewItem indented(option);
  indented.rect.setLeft(option.rect.left() + index.data(kIndentRole).toInt() * kIndentStep);
  // The style marks the current row with a tinted frame that looks like a selection.
  if (!option.state.testFlag(QStyle::State_Selected)) indented.state &= ~QStyle::State_HasFocus;
  QStyledItemDelegate::paint(painter, indented, index);
}

bool TListRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event->type() != QEvent::ToolTip || !index.isValid()) {
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  }
  const QRect row = view->visualRect(index);
  const bool cut =
      row.left() < 0 || row.left() + sizeHint(option, index).width() > view->viewport()->width();
  if (cut) {
    QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(),
                       row);
  } else {
    QToolTip::hideText();
  }
  return true;
}
