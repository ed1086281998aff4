/*
 * Answers script calls about files, the application, its version, the project's descriptive data
 * and its location, packing compound answers into a QVariantMap with fixed keys. The getters read
 * through m_project and fall back to an empty text, an empty map or a zero when no project is set.
 * The project setters funnel into setInfoField(), which decides whether existing text may be
 * replaced and then writes the whole information record back. The coordinate methods take the
 * project's location data through locationOf() and convert between model, geographic and
 * Gauss-Krueger values; two of them need no project because they depend on the datum set alone.
 */
#include "applicationconfig.h"
#include "bimproject.h"
#include "coreapi.h"
#include "domainbuildingstructure.h"
#include "domaingeometry.h"
#include "navigatorprojectinfo.h"

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainGeometry3D/gausskrueger.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/locationdata.h>

#include <basic/platform.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <tuple>

namespace domainBim {

namespace {

// Compared with the native name of the second language, not with its code; a second language
// carrying this name counts as not chosen.
const QString UndefinedLanguage = QStringLiteral("undefined");
// The standard datum set of the Gauss-Krueger conversions.
constexpr int DatumSet = 2;

// Shared by the methods that return a geographic position, so that a script finds the same two
// keys whichever conversion it called.
QVariantMap geographicMap(const basic::GeoLocation& position)
{
    return {{QStringLiteral("Lat"), position.latitude}, {QStringLiteral("Lon"), position.longitude}};
}

QVariantMap modelMap(double x, double y)
{
    return {{QStringLiteral("X"), x}, {QStringLiteral("Y"), y}};
}

// The creation time where the file system keeps one, else the last change of its entry.
QDateTime creationTime(const QFileInfo& info)
{
    const QDateTime birth = info.birthTime();
    return birth.isValid() ? birth : info.metadataChangeTime();
}

// Fills one field of the project information when it is empty, or always with `overwrite`.
int setInfoField(BimProject* project, const QString& current, bool overwrite,
    void (NavigatorProjectInfo::*setter)(const QString&), const QString& value)
{
    // Returns -1 and leaves the project untouched when there is no project or the field is
    // protected. With current text "A-17" and `overwrite` false the result is -1; with `overwrite`
    // true, or with an empty field, it is 1.
    if (!project || (!overwrite && !current.isEmpty()))
        return -1;
    // Works on a copy of the full record, so the fields other than the one behind `setter` go back
    // unchanged.
    NavigatorProjectInfo info = project->getProjectInfo();
    (info.*setter)(value);
    // Without this call the change would stay in the local copy and the project would keep its old
    // text.
    project->setProjectInfo(info);
    return 1;
}

} // namespace

// --- Files, application and version -------------------------------------------------------

QVariantMap CoreAPI::getFileInfo(const QString& filePath)
{
    // A refusal gives an empty map, which a script can tell apart from a missing file: that one
    // still yields all keys, with null dates.
    if (!mayReachOutside("getFileInfo"))
        return {};
    const QFileInfo info(filePath);
    // Asked once and reused, so the three dates are either all read or all null for a missing
    // file. The name fields come from the path text and are filled in either case.
    const bool exists = info.exists();
    return {{QStringLiteral("AbsolutePath"), getAbsolutePath(filePath)},
        {QStringLiteral("BaseName"), getBaseName(filePath)},
        {QStringLiteral("FileName"), getFileName(filePath)},
        {QStringLiteral("Suffix"), info.suffix()},
        {QStringLiteral("LastModified"), exists ? info.lastModified() : QDateTime()},
        {QStringLiteral("Created"), exists ? creationTime(info) : QDateTime()},
        {QStringLiteral("LastRead"), exists ? info.lastRead() : QDateTime()},
        {QStringLiteral("IsDir"), info.isDir()}, {QStringLiteral("IsFile"), info.isFile()}};
}

QString CoreAPI::getAbsolutePath(const QString& filePath)
{
    // QFileInfo::absolutePath() leaves out the file name: "/data/plans/a.txt" gives "/data/plans".
    // A relative path is resolved against the current working directory.
    return QFileInfo(filePath).absolutePath();
}

QString CoreAPI::getBaseName(const QString& filePath)
{
    // Cuts at the first dot, whereas the suffix in getFileInfo() starts after the last one:
    // "plan.v2.txt" has the base name "plan" and the suffix "txt".
    return QFileInfo(filePath).baseName();
}

QString CoreAPI::getFileName(const QString& filePath)
{
    return QFileInfo(filePath).fileName();
}

QString CoreAPI::getApplicationDirectory()
{
    return QCoreApplication::applicationDirPath();
}

QString CoreAPI::getApplicationFilename()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString CoreAPI::getApplicationLanguage()
{
    const ApplicationConfig* config = m_project ? m_project->getApplicationConfig() : nullptr;
    // Without a project or a configuration the answer is English, so a script gets a usable code
    // even then.
    if (!config)
        return QStringLiteral("en");
    // The second language takes precedence over the main one as soon as it is a real choice.
    if (config->secondLanguage.nativeName != UndefinedLanguage)
        return config->secondLanguage.code;
    return config->language.code;
}

QString CoreAPI::getVersionAsString()
{
    // The third part is the patch number, because getVersionBUILD() returns versionPatch. Without
    // a configuration the text is "0.0.0".
    return QStringLiteral("%1.%2.%3").arg(getVersionMAJOR()).arg(getVersionMINOR()).arg(
        getVersionBUILD());
}

int CoreAPI::getVersionMAJOR()
{
    const ApplicationConfig* config = m_project ? m_project->getApplicationConfig() : nullptr;
    return config ? config->versionMajor : 0;
}

int CoreAPI::getVersionMINOR()
{
    const ApplicationConfig* config = m_project ? m_project->getApplicationConfig() : nullptr;
    return config ? config->versionMinor : 0;
}

int CoreAPI::getVersionBUILD()
{
    // Reads versionPatch; the separate versionBuild is reported by getVersion() under "build".
    const ApplicationConfig* config = m_project ? m_project->getApplicationConfig() : nullptr;
    return config ? config->versionPatch : 0;
}

QVariantMap CoreAPI::getVersion()
{
    const ApplicationConfig* config = m_project ? m_project->getApplicationConfig() : nullptr;
    // A default-constructed configuration takes the place of a missing one, so the map has the
    // same four keys in both cases.
    const ApplicationConfig none;
    const ApplicationConfig& used = config ? *config : none;
    return {{QStringLiteral("major"), used.versionMajor},
        {QStringLiteral("minor"), used.versionMinor}, {QStringLiteral("patch"), used.versionPatch},
        {QStringLiteral("build"), used.versionBuild}};
}

bool CoreAPI::requireVersion(int major, int minor, int patch)
{
    // Tuples compare from left to right, so a later part matters only when the earlier ones are
    // equal: version 2.1.0 meets a requirement of 2.0.9 but not one of 2.1.3. The cast to unsigned
    // turns a negative argument into a very large number, so a required major of -1 is not met by
    // an ordinary version.
    const auto own = std::make_tuple(
        uint(getVersionMAJOR()), uint(getVersionMINOR()), uint(getVersionBUILD()));
    return own >= std::make_tuple(uint(major), uint(minor), uint(patch));
}

QString CoreAPI::getUserName()
{
    return basic::currentUserName();
}

// --- Project information ------------------------------------------------------------------

QString CoreAPI::getProjectID()
{
    return m_project ? m_project->getProjectId() : QString();
}

int CoreAPI::getProjectVariantNumber()
{
    return m_project ? int(m_project->getVariantNumber()) : 0;
}

int CoreAPI::getProjectVersionNumber()
{
    // A fixed value that does not depend on the project.
    return 0;
}

QString CoreAPI::getProjectNumber()
{
    return m_project ? m_project->getNumberCode() : QString();
}

int CoreAPI::setProjectNumber(const QString& s, bool overwriteExisting)
{
    // The present number is passed along because setInfoField() judges by it whether the field is
    // still empty.
    return setInfoField(m_project, getProjectNumber(), overwriteExisting,
        &NavigatorProjectInfo::setNumberCode, s);
}

int CoreAPI::setProjectNumber(const QString& s)
{
    // The short form protects existing text: it fills an empty field and otherwise returns -1.
    return setProjectNumber(s, false);
}

QString CoreAPI::getProjectName()
{
    return m_project ? m_project->getProjectName() : QString();
}

QString CoreAPI::getProjectShortDescription()
{
    return m_project ? m_project->getShortDescription() : QString();
}

int CoreAPI::setProjectShortDescription(const QString& s, bool overwriteExisting)
{
    return setInfoField(m_project, getProjectShortDescription(), overwriteExisting,
        &NavigatorProjectInfo::setShortDescription, s);
}

int CoreAPI::setProjectShortDescription(const QString& s)
{
    return setProjectShortDescription(s, false);
}

QString CoreAPI::getProjectLongDescription()
{
    return m_project ? m_project->getLongDescription() : QString();
}

int CoreAPI::setProjectLongDescription(const QString& s, bool overwriteExisting)
{
    return setInfoField(m_project, getProjectLongDescription(), overwriteExisting,
        &NavigatorProjectInfo::setLongDescription, s);
}

int CoreAPI::setProjectLongDescription(const QString& s)
{
    return setProjectLongDescription(s, false);
}

QString CoreAPI::getProjectDirectory()
{
    return m_project ? m_project->getProjectDirectory() : QString();
}

QVariantMap CoreAPI::getCloudSettings()
{
    if (!m_project)
        return QVariantMap();
    // Only the address and the user name are handed out here. The reference is read at once and
    // not kept, so a later setProjectInfo() cannot affect the returned map.
    const NavigatorProjectInfo& info = m_project->getProjectInfo();
    return {{QStringLiteral("Url"), info.getCloudUrl().toString()},
        {QStringLiteral("User"), info.getCloudUser()}};
}

QVariantMap CoreAPI::getProjectInfo()
{
    if (!m_project)
        return QVariantMap();
    const NavigatorProjectInfo& info = m_project->getProjectInfo();
    // The map is built first because the insert below replaces the value it may already hold under
    // the same key.
    QVariantMap map = info.toVariantMap({QStringLiteral("CloudPassword")});
    // A script reads the address as text.
    map.insert(QStringLiteral("CloudUrl"), info.getCloudUrl().toString());
    return map;
}

// --- Location and coordinates -------------------------------------------------------------

namespace {

const domainGeometry::LocationData* locationOf(BimProject* project)
{
    // Null stands for "no project". The pointer refers to data held by the geometry project, so
    // callers must neither delete it nor keep it beyond the call.
    return project ? &project->getDomainGeometry()->getProject()->getLocationData() : nullptr;
}

} // namespace

QString CoreAPI::getLocation()
{
    // Compact JSON of the same map that getProjectLocation() returns; without a project that is
    // the text "{}".
    return QString::fromUtf8(
        QJsonDocument(QJsonObject::fromVariantMap(getProjectLocation())).toJson(QJsonDocument::Compact));
}

QVariantMap CoreAPI::getProjectLocation()
{
    const domainGeometry::LocationData* location = locationOf(m_project);
    return location ? location->toVariantMap() : QVariantMap();
}

QVariantMap CoreAPI::calcGpsCoordsByModelCoords(double x, double y)
{
    const domainGeometry::LocationData* location = locationOf(m_project);
    // Default location data stands in when no project is set, so the conversion still runs and the
    // script gets both keys.
    const domainGeometry::LocationData none;
    return geographicMap((location ? *location : none).modelToGeographic(x, y));
}

QVariantMap CoreAPI::calcModelCoordsByGpsCoords(double lat, double lon)
{
    const domainGeometry::LocationData* location = locationOf(m_project);
    const domainGeometry::LocationData none;
    const geometry2D::Point point = (location ? *location : none).geographicToModel(lat, lon);
    return modelMap(point.x, point.y);
}

QVariantMap CoreAPI::calcGkCoordsByModelCoords(double x, double y, double z)
{
    const domainGeometry::LocationData* location = locationOf(m_project);
    const domainGeometry::LocationData none;
    // Unlike the plain geographic result, this one carries the height as a third value under "Z".
    const geometry3D::Point point = (location ? *location : none).modelToGlobal(x, y, z);
    return {{QStringLiteral("R"), point.x}, {QStringLiteral("H"), point.y},
        {QStringLiteral("Z"), point.z}};
}

QVariantMap CoreAPI::calcModelCoordsByGkCoords(double r, double h)
{
    const domainGeometry::LocationData* location = locationOf(m_project);
    const domainGeometry::LocationData none;
    // The caller gives no height, so 0.0 goes in and the resulting z is dropped.
    const geometry3D::Point point = (location ? *location : none).globalToModel(r, h, 0.0);
    return modelMap(point.x, point.y);
}

QVariantMap CoreAPI::calcGkCoordsByGpsCoords(double lat, double lon)
{
    // Needs no location data: the result depends on the arguments and the datum set, not on the
    // project. calcGpsCoordsByGkCoords() uses the same datum set for the way back, which keeps the
    // two directions consistent.
    const geometry3D::Point point = domainGeometry::wgs84ToGaussKrueger(lat, lon, 0.0, DatumSet);
    return {{QStringLiteral("R"), point.x}, {QStringLiteral("H"), point.y}};
}

QVariantMap CoreAPI::calcGpsCoordsByGkCoords(double rw, double hw)
{
    return geographicMap(domainGeometry::gaussKruegerToWgs84(rw, hw, 0.0, DatumSet));
}

QVariantMap CoreAPI::calcGpsCoordsByStation(const QString& objId, double station)
{
    // Starts from a default position so that the failure results still contain "Lat" and "Lon". An
    // unknown id adds "Error" with -1, and a failed station lookup adds its status.
    QVariantMap result = geographicMap(basic::GeoLocation());
    model::Element* found = findElement(objId, 0xffffff);
    if (!found) {
        result.insert(QStringLiteral("Error"), -1);
        return result;
    }
    const auto* element = dynamic_cast<domainBuildingStructure::BuildingStructureElement*>(found);
    if (!element)
        return result;
    int status = 0;
    const basic::GeoLocation position
        = element->getPointAtStation(station, *locationOf(m_project), status);
    // Only a positive status counts as success. Zero and negative values are passed to the script
    // under "Error", so a status of 0 is reported as an error too.
    if (status > 0)
        return geographicMap(position);
    result.insert(QStringLiteral("Error"), status);
    return result;
}

} // namespace domainBim
