/*
 * Compares each lap of a car with its typical lap and reports those that look like a missed or a
 * double crossing. AuditeManche runs AuditeVoiture on each car, which converts the times to
 * milliseconds, takes the median through HabituelMs and tests the laps one by one. A lap gets at
 * most one alert, as the tests run in a fixed order and the first match wins.
 */
#include "heat/ULapAudit.h"

#include "support/Time_.h"
#include "support/ULang.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Counted without the first lap, so a car needs four laps before it is audited.
constexpr std::size_t ToursHabituelsMin = 3;
// A lap this little above the minimum lap got past the filter only just: likely a second
// detection of the same crossing.
constexpr std::int64_t MargeTempsMiniMs = 500;

QString Secondes(std::int64_t ms)
{
    return QLocale().toString(static_cast<double>(ms) / 1000.0, 'f', 1);
}

QString RaisonManque(int tour, std::int64_t tourMs, int k, std::int64_t habituelMs)
{
    return Lang()
        .Texte(13600, u"tour %1 : %2 s, environ %3 × le tour habituel de %4 s"_s)
        .arg(QString::number(tour + 1), Secondes(tourMs), QString::number(k), Secondes(habituelMs));
}

QString RaisonDouble(int tour, std::int64_t tourMs, int pourcent, std::int64_t habituelMs)
{
    return Lang()
        .Texte(13601, u"tour %1 : %2 s, moins de %3 % du tour habituel de %4 s"_s)
        .arg(QString::number(tour + 1), Secondes(tourMs), QString::number(pourcent),
             Secondes(habituelMs));
}

QString RaisonTempsMini(int tour, std::int64_t tourMs, std::int64_t tempsMiniMs)
{
    return Lang()
        .Texte(13602, u"tour %1 : %2 s, à peine plus que le tour minimum de %3 s"_s)
        .arg(QString::number(tour + 1), Secondes(tourMs), Secondes(tempsMiniMs));
}

// How many typical laps a long lap holds when it is close enough to a whole number of them
// (at least 2).
std::optional<int> ToursContenus(std::int64_t tourMs, std::int64_t habituelMs, int tolerance)
{
    // The caller ensures habituelMs is above zero. With a typical lap of 10000 and a tolerance of
    // 10, a lap of 20600 rounds to k = 2 and is 600 away from 20000, within the 2000 allowed, so
    // it holds 2 laps. A lap of 24000 also gives k = 2 but is 4000 away: no result.
    const auto k = static_cast<int>(std::llround(static_cast<double>(tourMs) / habituelMs));
    if (k < 2)
        return std::nullopt;
    const std::int64_t attendu = k * habituelMs;
    // The tolerance is a percentage of the k laps together, so the margin in milliseconds grows
    // with k.
    if (std::llabs(tourMs - attendu) * 100 > tolerance * attendu)
        return std::nullopt;
    return k;
}

std::vector<std::int64_t> EnMillisecondes(const TTimeArray& tours)
{
    std::vector<std::int64_t> ms;
    ms.reserve(tours.size());
    for (const TDateTime tour : tours)
        ms.push_back(DateTimeToMilliseconds(tour));
    return ms;
}

// The median of the laps after the first.
std::optional<std::int64_t> HabituelMs(const std::vector<std::int64_t>& toursMs)
{
    if (toursMs.size() < ToursHabituelsMin + 1)
        return std::nullopt;
    std::vector<std::int64_t> ms(toursMs.begin() + 1, toursMs.end());
    const auto milieu = ms.begin() + static_cast<std::ptrdiff_t>(ms.size() / 2);
    // Only the middle element needs its place, with nothing larger before it; a full sort is not
    // needed. For an even count, the other middle value is the largest of the lower half: 9800,
    // 10000, 10100, 10400 give (10000 + 10100) / 2 = 10050.
    std::nth_element(ms.begin(), milieu, ms.end());
    if (ms.size() % 2 == 1)
        return *milieu;
    const std::int64_t avant = *std::max_element(ms.begin(), milieu);
    return (avant + *milieu) / 2;
}

} // namespace

std::optional<std::int64_t> TourHabituelMs(const TTimeArray& tours)
{
    return HabituelMs(EnMillisecondes(tours));
}

std::vector<TAlerteTour> AuditeVoiture(int slot, const TTimeArray& tours,
                                       const TSeuilsAudit& seuils, std::int64_t tempsMiniMs)
{
    std::vector<TAlerteTour> alertes;
    const std::vector<std::int64_t> toursMs = EnMillisecondes(tours);
    const std::optional<std::int64_t> habituel = HabituelMs(toursMs);
    // A zero median would be a divisor in ToursContenus.
    if (!habituel || *habituel <= 0)
        return alertes;
    const int tolerance = std::clamp(seuils.ToleranceMultiple, 0, 100);
    const int pourcentDouble = std::clamp(seuils.Double, 0, 100);
    for (std::size_t i = 0; i < toursMs.size(); ++i) {
        const int tour = static_cast<int>(i);
        const std::int64_t ms = toursMs[i];
        // Tested before the first lap is set aside: a crossing can be missed on that lap too.
        if (const std::optional<int> k = ToursContenus(ms, *habituel, tolerance)) {
            alertes.push_back({slot, tour, TSorteAlerte::TourManque, ms, *habituel, *k,
                               RaisonManque(tour, ms, *k, *habituel)});
            continue;
        }
        // The first lap starts wherever the car stood at the start: a short one is no double.
        if (i == 0)
            continue;
        // With 50 percent and a typical lap of 10000, a lap of 4999 is reported and one of 5000 is
        // not.
        if (ms * 100 < pourcentDouble * *habituel) {
            alertes.push_back({slot, tour, TSorteAlerte::TourDouble, ms, *habituel, 1,
                               RaisonDouble(tour, ms, pourcentDouble, *habituel)});
            continue;
        }
        // Where the typical lap is itself close to the minimum, normal laps would fall within the
        // margin. With a minimum of 8000 and a tolerance of 10, a lap of 8400 is reported against
        // a typical 10000 (below 9000), but not against 9000 (above 8100).
        const bool courtQueLHabitude = ms * 100 < (100 - tolerance) * *habituel;
        if (tempsMiniMs > 0 && ms < tempsMiniMs + MargeTempsMiniMs && courtQueLHabitude)
            alertes.push_back({slot, tour, TSorteAlerte::TourDouble, ms, *habituel, 1,
                               RaisonTempsMini(tour, ms, tempsMiniMs)});
    }
    return alertes;
}

std::vector<TAlerteTour> AuditeManche(const TManche& manche, const TSeuilsAudit& seuils,
                                      std::int64_t tempsMiniMs)
{
    std::vector<TAlerteTour> alertes;
    for (std::size_t slot = 0; slot < manche.TempsParTour.size(); ++slot) {
        std::vector<TAlerteTour> voiture =
            AuditeVoiture(static_cast<int>(slot), manche.TempsParTour[slot], seuils, tempsMiniMs);
        alertes.insert(alertes.end(), voiture.begin(), voiture.end());
    }
    return alertes;
}
