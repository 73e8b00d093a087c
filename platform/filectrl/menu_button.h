#pragma once

class QAbstractItemView;

// The right button over `list` opens the window's menu and does nothing else: it neither
// selects a row (which would play a file or open a folder) nor moves the highlight.
void LeaveMenuButtonToTheWindow(QAbstractItemView& list);
