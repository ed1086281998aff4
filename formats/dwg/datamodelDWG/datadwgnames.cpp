/*
 * Turns integer codes into fixed enumerator names, and flags or empty strings into visible text.
 * The code lookups share one bounds-checked helper, so the order of each table is its mapping.
 */
#include "datadwg.h"

namespace datamodelDWG {

namespace {

const char* const unknown = "???";

template <size_t N> QString nameOf(const char* const (&names)[N], int code)
{
    return QLatin1String(code >= 0 && size_t(code) < N ? names[code] : unknown);
}

} // namespace

QString unitsName(int code)
{
    static const char* const names[] = {"kUnitsUndefined", "kUnitsInches", "kUnitsFeet",
        "kUnitsMiles", "kUnitsMillimeters", "kUnitsCentimeters", "kUnitsMeters", "kUnitsKilometers",
        "kUnitsMicroinches", "kUnitsMils", "kUnitsYards", "kUnitsAngstroms", "kUnitsNanometers",
        "kUnitsMicrons", "kUnitsDecimeters", "kUnitsDekameters", "kUnitsHectometers",
        "kUnitsGigameters", "kUnitsAstronomical", "kUnitsLightYears", "kUnitsParsecs",
        "kUnitsUSSurveyFeet", "kUnitsUSSurveyInch", "kUnitsUSSurveyYard", "kUnitsUSSurveyMile"};
    return nameOf(names, code);
}

QString measurementName(int code)
{
    static const char* const names[] = {"kEnglish", "kMetric"};
    return nameOf(names, code);
}

QString xrefStatusName(int code)
{
    static const char* const names[] = {"kXrfNotAnXref", "kXrfResolved", "kXrfUnloaded",
        "kXrfUnreferenced", "kXrfFileNotFound", "kXrfUnresolved"};
    return nameOf(names, code);
}

QString blockScalingName(int code)
{
    static const char* const names[] = {"kAny", "kUniform"};
    return nameOf(names, code);
}

QString boolText(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

QString textOrQuotes(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("\"\"") : text;
}

} // namespace datamodelDWG
