#include "platform/filectrl/file_mask.h"

#include <QStringList>

namespace {

// Unpaired surrogates (bytes of a name that is not UTF-8) become replacement characters,
// so the pattern and the name are always text the matcher accepts.
QString WellFormed(const QString& text) {
  QString result;
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const QChar unit = text[i];
    if (unit.isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate()) {
      ++i;
      continue;
    }
    if (!unit.isSurrogate()) continue;
    if (result.isEmpty()) result = text;
    result[i] = QChar::ReplacementCharacter;
  }
  return result.isEmpty() ? text : result;
}

// Qt escapes a NUL as "\0", which reads as an octal escape when a digit follows it.
QString EscapeLiteral(QStringView text) {
  QStringList parts;
  for (const QStringView part : text.split(QChar(u'\0'))) {
    parts.append(QRegularExpression::escape(part));
  }
  return parts.join(QStringLiteral("\\x{0}"));
}

// A run of the pattern without "*": "?" is any one character, the rest is literal.
QString FixedRun(QStringView run) {
  QString expression;
  qsizetype literalStart = 0;
  const auto flushLiteral = [&](qsizetype end) {
    expression += EscapeLiteral(run.mid(literalStart, end - literalStart));
  };
  for (qsizetype i = 0; i < run.size(); ++i) {
    if (run[i] != u'?') continue;
    flushLiteral(i);
    expression += u'.';
    literalStart = i + 1;
  }
  flushLiteral(run.size());
  return expression;
}

// The runs between stars have a fixed length, so taking each inner run at its earliest
// place is always right; atomic groups make the engine do just that and never backtrack
// into earlier stars, which keeps the match linear whatever the pattern.
QString ExpressionOf(const QString& piece) {
  const QStringList runs = piece.split(u'*');
  QString expression = QStringLiteral("\\A") + FixedRun(runs.first());
  if (runs.size() > 1) {
    for (qsizetype i = 1; i + 1 < runs.size(); ++i) {
      if (!runs[i].isEmpty()) expression += QStringLiteral("(?>.*?%1)").arg(FixedRun(runs[i]));
    }
    expression += QStringLiteral(".*") + FixedRun(runs.last());
  }
  return expression + QStringLiteral("\\z");
}

// The extension a piece "*.ext" names, ext of ASCII letters and digits only; empty for any
// other piece.
QString ExtensionPiece(QStringView piece) {
  if (piece.size() < 3 || !piece.startsWith(u"*.")) return {};
  for (const QChar c : piece.mid(2)) {
    if (c.unicode() > 0x7F || !c.isLetterOrNumber()) return {};
  }
  return piece.mid(2).toString().toCaseFolded();
}

}  // namespace

TFileMask::TFileMask(const QString& mask) : text_(mask) {
  const auto options =
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
  for (const QString& piece : mask.split(u';', Qt::SkipEmptyParts)) {
    const QString extension = ExtensionPiece(piece);
    if (!extension.isEmpty()) {
      extensions_.insert(extension);
      continue;
    }
    QRegularExpression expression(ExpressionOf(WellFormed(piece)), options);
    expression.optimize();
    pieces_.append(std::move(expression));
  }
}

bool TFileMask::Matches(const QString& name) const {
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot >= 0 && extensions_.contains(name.mid(dot + 1).toCaseFolded())) return true;
  const QString subject = WellFormed(name);
  for (const QRegularExpression& piece : pieces_) {
    if (piece.match(subject).hasMatch()) return true;
  }
  return false;
}
