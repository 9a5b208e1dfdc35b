#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The one place where texts meet single-byte files: every byte file the program reads or writes
// (race file, pilot bank, language files, lists, exports) is in Windows-1252.

QString FromAnsi(QByteArrayView bytes);
// A character that Windows-1252 cannot hold becomes '?'.
QByteArray ToAnsi(const QString& text);
