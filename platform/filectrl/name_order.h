#pragma once

#include <QStringList>

// The order of names in the lists: ignoring case and aware of numbers ("track 2" before
// "track 10"); names that differ only in case keep a fixed order.
void SortNames(QStringList& names);
