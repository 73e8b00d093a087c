#pragma once

#include <QByteArray>
#include <QString>

// File names are bytes. The program handles them as text: bytes that are not valid UTF-8 are
// carried as lone surrogates U+DC80..U+DCFF, so every name converts back to its exact bytes.
QString DecodeFileName(const QByteArray& bytes);
QByteArray EncodeFileName(const QString& name);
// The text a person sees: carried bytes shown as replacement characters.
QString DisplayFileName(const QString& name);
