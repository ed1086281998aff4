#pragma once

#include <domainGeometry3D/locationdata.h>

#include <testSupport/testsupport.h>

// Recent projects with and without a place on the earth, for the start page's list and the
// main window.
namespace locatedProjects {

// The geographic position of the fixture projects' model origin.
inline const double OriginLatitude = 48.0;
inline const double OriginLongitude = 11.0;
// About 1.1 km north of the origin: outside the 200 m square outline of the fixtures.
inline const double NorthLatitude = 48.01;

// Project files in a temporary folder: a project data file with a short description, and on
// request its location file placing the model origin at OriginLatitude/OriginLongitude with a
// square outline of 200 m around it, shifted east by eastShift metres; the origin may lie
// at another latitude.
struct ProjectFolder
{
    testSupport::TempFolder folder;

    QString project(const QString& fileName, const QString& description)
    {
        return folder.writeFile(fileName,
            "<?xml version=\"1.0\"?>\n<project><projectInfo><sDesc>" + description.toUtf8()
                + "</sDesc></projectInfo></project>\n");
    }

    QString locatedProject(
        const QString& fileName, double eastShift = 0.0, double latitude = OriginLatitude)
    {
        const QString path = project(fileName, fileName);
        domainGeometry::LocationData location;
        location.setGpsPosition(latitude, OriginLongitude);
        const geometry2D::Point global = location.geographicToGlobal(latitude, OriginLongitude);
        location.setGlobalRefPoint(global.x, global.y, 0.0);
        location.modelRange.append(geometry2D::Point(-100 + eastShift, -100));
        location.modelRange.append(geometry2D::Point(100 + eastShift, -100));
        location.modelRange.append(geometry2D::Point(100 + eastShift, 100));
        location.modelRange.append(geometry2D::Point(-100 + eastShift, 100));
        location.modelRange.append(geometry2D::Point(-100 + eastShift, -100));
        domainGeometry::LocationData::writeFile(
            domainGeometry::LocationData::filePath(path), location);
        return path;
    }
};

} // namespace locatedProjects
