#include "platform/filectrl/name_order.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <algorithm>
#include <vector>

#include "platform/native_path.h"

namespace {

struct TKeyedName {
  QCollatorSortKey key;
  QString name;
};

// The C locale collates by code points only, which knows neither case nor numbers.
QLocale CollationLocale() {
  const QLocale locale;
  return locale.language() == QLocale::C ? QLocale(QLocale::English) : locale;
}

}  // namespace

void SortNames(QStringList& names) {
  QCollator collator(CollationLocale());
  collator.setNumericMode(true);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // One key per name: far cheaper than collating each pair again while sorting.
  std::vector<TKeyedName> keyed;
  keyed.reserve(names.size());
  for (QString& name : names) {
    keyed.push_back({collator.sortKey(DisplayFileName(name)), std::move(name)});
  }
  std::sort(keyed.begin(), keyed.end(), [](const TKeyedName& a, const TKeyedName& b) {
    const int order = a.key.compare(b.key);
    return order != 0 ? order < 0 : a.name < b.name;
  });
  for (qsizetype i = 0; i < names.size(); ++i) names[i] = std::move(keyed[i].name);
}
