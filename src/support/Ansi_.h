#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The one place where texts meet single-byte files: every byte file the program reads or writes
// (race file, pilot bank, language files, lists, exports) is in Windows-1252.

QString FromAnsi(QByteArrayView bytes);
// The text as Windows-1252 can hold it: a letter it lacks becomes the closest letters it has
// (Ł → L, ř → r, ő → o, ǆ → dž), a character without any becomes '?'.
QString VersAnsi(const QString& text);
// True when Windows-1252 holds every character of the text as it is.
bool TientEnAnsi(const QString& text);
// The text in Windows-1252, as VersAnsi gives it.
QByteArray ToAnsi(const QString& text);
