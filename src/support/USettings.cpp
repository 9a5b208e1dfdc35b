#include "support/USettings.h"

#include "support/Time_.h"

using namespace Qt::StringLiterals;

void TSettings::SetTempsMiniParTour(int seconds)
{
    TempsMiniParTour = seconds;
    MinLapTime = MinLapTimeFor(seconds);
}

TDateTime MinLapTimeFor(int seconds)
{
    return EncodeTime(0, seconds / 60, seconds % 60, 0);
}

QString DefaultLangage(const QString& nativeLanguageName)
{
    return nativeLanguageName == u"français"_s ? u"Francais"_s : u"English"_s;
}

TSettings& Settings()
{
    static TSettings settings;
    return settings;
}
