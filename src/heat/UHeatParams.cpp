/*
 * Copies a heat's options field by field from the settings, with TypeCourse and TypeDepart from
 * the race parameters that finale selects; LongueurPiste stays 0 for the caller to fill in.
 */
#include "heat/UHeatParams.h"

THeatParams MakeHeatParams(const TSettings& settings, bool finale)
{
    const TRaceParam& race = settings.RaceParam(finale);
    THeatParams params;
    params.TypeCourse = race.TypeCourse;
    params.TypeDepart = race.TypeDepart;
    params.MinLapTime = settings.MinLapTime;
    params.CptARebourds = settings.CptARebourds;
    params.LapZ = settings.LapZ;
    params.LapZTiming = settings.LapZTiming;
    params.GiroZ = settings.GiroZ;
    params.Wiimote = settings.Wiimote;
    params.Sons = settings.Sons;
    params.Bornes = settings.Bornes;
    params.LimitY = settings.LimitY;
    params.TourEnCoursDrapeau = settings.TourEnCoursDrapeau;
    return params;
}
