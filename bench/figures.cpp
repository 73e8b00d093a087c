#include "bench/figures.h"

#include <algorithm>
#include <cstdio>

void PrintHeading(const QString& title) {
  std::printf("\n== %s\n", qPrintable(title));
  std::fflush(stdout);
}

void PrintFigure(const QString& name, double value, const QString& unit) {
  std::printf("%-52s %10.3f %s\n", qPrintable(name), value, qPrintable(unit));
  std::fflush(stdout);
}

void PrintFigure(const QString& name, double value, const QString& unit, const QString& goal,
                 bool met) {
  std::printf("%-52s %10.3f %-8s goal %s: %s\n", qPrintable(name), value, qPrintable(unit),
              qPrintable(goal), met ? "met" : "MISSED");
  std::fflush(stdout);
}

void PrintNote(const QString& text) {
  std::printf("   %s\n", qPrintable(text));
  std::fflush(stdout);
}

TSpread SpreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}

void PrintSpread(const QString& name, const std::vector<double>& values, const QString& unit) {
  const TSpread spread = SpreadOf(values);
  PrintFigure(name + QStringLiteral(" min"), spread.Min, unit);
  PrintFigure(name + QStringLiteral(" median"), spread.Median, unit);
  PrintFigure(name + QStringLiteral(" max"), spread.Max, unit);
}
