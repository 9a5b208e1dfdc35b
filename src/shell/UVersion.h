#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <compare>
#include <optional>
#include <vector>

// A program version as the publisher writes it: two to four numbers joined by dots ("2.1",
// "0.1.0"). Missing trailing numbers count as 0, so 2.1 and 2.1.0 are the same version.
class TVersion
{
public:
    static constexpr int MinNumbers = 2;
    static constexpr int MaxNumbers = 4;
    static constexpr int MaxDigits = 6;

    // nullopt for anything that does not read as a version (no blank, sign or letter allowed).
    static std::optional<TVersion> Parse(QStringView text);

    QString Text() const;
    std::strong_ordering operator<=>(const TVersion& other) const;
    bool operator==(const TVersion& other) const
    {
        return (*this <=> other) == std::strong_ordering::equal;
    }

private:
    std::vector<int> numbers_;
};

// A version file longer than this is not a version file (an error page, a wrong address).
constexpr qsizetype VersionFileMaxBytes = 256;

// The latest version announced by the body of a version file: its first line, blanks and line
// end trimmed; nullopt for an empty or oversized body or a first line that is not a version.
std::optional<TVersion> VersionFromFile(const QByteArray& body);
