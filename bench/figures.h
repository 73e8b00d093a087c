#pragma once

#include <QString>
#include <vector>

// Printing what a benchmark measured: one figure a line, name, value and unit, with the goal
// and whether it was met when there is one.
void PrintHeading(const QString& title);
void PrintFigure(const QString& name, double value, const QString& unit);
// `met` says whether `value` keeps to the goal written in `goal`.
void PrintFigure(const QString& name, double value, const QString& unit, const QString& goal,
                 bool met);
void PrintNote(const QString& text);

struct TSpread {
  double Min = 0;
  double Median = 0;
  double Max = 0;
};
TSpread SpreadOf(std::vector<double> values);
// "min / median / max" of `values`, one figure each.
void PrintSpread(const QString& name, const std::vector<double>& values, const QString& unit);
