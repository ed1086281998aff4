/*
 * Turns LandXML point texts into model coordinates in metres and fetches a file's first point of a
 * given kind. The three finders at the end share one stream walk, readFirst, and differ in the
 * test they hand it. The walk picks up the linear unit as it passes and gives the first matching
 * text to parsePoint, so the file is read no further than that element.
 */
#include "landxmlpoints.h"

#include <basic/filenumbers.h>

#include <QFile>
#include <QXmlStreamReader>

#include <functional>

namespace datamodelLandXML {

double linearUnitFactor(const QString& unit)
{
    // The unit is folded before the compares, so the literals below have to stay in lower case.
    const QString key = unit.toLower();
    if (key == QLatin1String("millimeter"))
        return 0.001;
    if (key == QLatin1String("centimeter"))
        return 0.01;
    if (key == QLatin1String("kilometer"))
        return 1000.0;
    if (key == QLatin1String("foot"))
        return 0.3048;
    // Kept apart from "foot" because the gap grows with the coordinate: 1,000,000 units give
    // 304800.6 m here and 304800 m there.
    if (key == QLatin1String("ussurveyfoot"))
        return 0.3048006;
    if (key == QLatin1String("inch"))
        return 0.0254;
    if (key == QLatin1String("mile"))
        return 1609.344;
    return 1.0;
}

bool parsePoint(const QString& text, double factor, geometry3D::Point& point)
{
    const QStringList parts = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return false;
    bool northOk = false;
    bool eastOk = false;
    const double northing = basic::plainNumber(parts.at(0), &northOk);
    const double easting = basic::plainNumber(parts.at(1), &eastOk);
    if (!northOk || !eastOk)
        return false;
    const double elevation = parts.size() > 2 ? basic::plainNumber(parts.at(2)) : 0.0;
    // The first two numbers change places: "100 200 5" in feet becomes x = 60.96, y = 30.48, z =
    // 1.524.
    point = geometry3D::Point(easting * factor, northing * factor, elevation * factor);
    return true;
}

namespace {

// Walks the file to the first start element that the test takes, with the linear unit read on
// the way; its text gives the point.
bool readFirst(const QString& path, geometry3D::Point& point,
    const std::function<bool(const QXmlStreamReader&, const QStringList&)>& takes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    if (!xml.isStartElement() || xml.name() != QLatin1String("LandXML"))
        return false;
    double factor = 1.0;
    QStringList open;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            // The root was consumed before this loop and is not in the list, so its end element
            // arrives with the list empty.
            if (!open.isEmpty())
                open.removeLast();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QStringRef name = xml.name();
        if ((name == QLatin1String("Metric") || name == QLatin1String("Imperial"))
            && open.contains(QStringLiteral("Units")))
            factor
                = linearUnitFactor(xml.attributes().value(QLatin1String("linearUnit")).toString());
        // Tested before the name is appended, so the list holds just the ancestors and its last
        // entry is the parent. The first match ends the walk even when its text does not parse.
        if (takes(xml, open))
            return parsePoint(
                xml.readElementText(QXmlStreamReader::SkipChildElements), factor, point);
        open.append(name.toString());
    }
    return false;
}

} // namespace

bool readFirstAlignmentStart(const QString& path, geometry3D::Point& point)
{
    return readFirst(path, point, [](const QXmlStreamReader& xml, const QStringList& open) {
        return xml.name() == QLatin1String("Start") && open.contains(QStringLiteral("Alignment"));
    });
}

bool readFirstSurfacePoint(const QString& path, geometry3D::Point& point)
{
    return readFirst(path, point, [](const QXmlStreamReader& xml, const QStringList& open) {
        return xml.name() == QLatin1String("P") && open.contains(QStringLiteral("Surface"));
    });
}

bool readFirstCgPoint(const QString& path, geometry3D::Point& point)
{
    return readFirst(path, point, [](const QXmlStreamReader& xml, const QStringList& open) {
        return xml.name() == QLatin1String("CgPoint") && !open.isEmpty()
            && open.last() == QLatin1String("CgPoints");
    });
}

} // namespace datamodelLandXML
