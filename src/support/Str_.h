#pragma once

#include <QString>

#include <stdexcept>

// Text helpers. Every position is 1-based, as in all the program's text operations.

class EConvertError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

QString LeftStr(const QString& text, int count);
QString RightFrom(const QString& text, int from);
QString MidStr(const QString& text, int from, int count);

int PosN(const QString& text, const QString& sep, int n);
QString Field(const QString& text, const QString& sep, int n);
double FieldFloat(const QString& text, const QString& sep, int n);
int FieldInt(const QString& text, const QString& sep, int n);

QString ReplaceFirst(const QString& text, const QString& oldText, const QString& newText);
int CountOf(const QString& text, const QString& sub);
QString RemoveSpaces(const QString& text);
QString TrimLeftSafe(const QString& text);
QString TrimBlanks(const QString& text);

// Strict number reading: no blank anywhere, "." or "," as decimal separator.
bool TryParseFloat(const QString& text, double& value);
int StrToIntOrZero(const QString& text);
// The number in text (blanks around it ignored), or fallback when it holds none.
int StrToIntDef(const QString& text, int fallback);
QString FloatToStrDot(double value);

QString IntToStrZeroPad(qint64 value, int width);
int HexToInt(const QString& text);
QString IntToHexText(qint64 value);
QString IntToHexPad(qint64 value, int width);
