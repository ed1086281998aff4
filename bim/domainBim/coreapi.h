#pragma once

#include <basic/progress.h>

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>

namespace model {
class Element;
class IContainer;
class IContainerObject;
} // namespace model

namespace domainBim {

class BimProject;

// The script object "velmarAPI" through which scripts read the project they run in: the first
// level of the script API, which the automation, project and navigator levels extend by slots
// only. Every object works on the one project it was created with and keeps nothing else, so
// every slot answers from the project's state at the moment of the call. Slots never throw:
// a failure is the empty text, list or map, false, 0 or a negative status. Identifier lists
// travel as one text in which each identifier is followed by ";". Lines that slots write go to
// the progress sink the owner set and are dropped without one.
class CoreAPI : public QObject, public basic::IProgressDelegate
{
    Q_OBJECT

public:
    explicit CoreAPI(BimProject* project, QObject* parent = nullptr);
    ~CoreAPI() override;

    BimProject* getBimProject() const { return m_project; }

    // --- Object lookup of every level ---
    // The object of the identifier in the first domain project of the mask, in the fixed
    // domain order (geometry, activities, documents, building structure, take-off, bill of
    // quantities, types, process components, resources, checks, clash detection); null when
    // none holds it. As the domain element, as a tree node and as a container (null when the
    // object is none).
    model::Element* findElement(const QString& id, int domainMask) const;
    model::IContainerObject* findObject(const QString& id, int domainMask) const;
    model::IContainer* findContainer(const QString& id, int domainMask) const;

    // --- Property database queries ---
    // The script's own statements on the project's property database: a forward-only cursor
    // (dbQueryExec, dbQueryNext, dbQueryValue, dbQueryLastError, dbEndQueryExec) and whole
    // record sets keyed by one column. The answers are those of the database model. A
    // statement can reach files outside the project (an attached database), so while the
    // content gate is closed (model::ContentGate) only a script the user started runs one; any
    // other gets a refusal line and false or an empty record set.
public slots:
    // --- Dates, numbers and identifiers ---
    // The date "yyyy-MM-dd" nrDays after the date written year-month-day (month and day may
    // have one digit); empty for fewer than three parts or no valid date.
    QString addDays(const QString& dateStr, int nrDays);
    // The current local time: "yyyy-MM-ddThh-mm-ss" for an empty format, ISO 8601 for "iso" in
    // any case, else written with the Qt date-time format.
    QString timeStamp(const QString& format);
    QString timeStamp();
    // The ISO 8601 week of the date; 0 for an invalid date.
    int getCalendarWeek(const QDateTime& dt);
    // frmt with its lowest place marker replaced by v with dec decimals, padded with fillChar
    // to fieldWidth (on the right for a negative width); "%L1" uses the default locale.
    QString format(double v, int dec, const QString& frmt, int fieldWidth, QChar fillChar);
    QString format(double v, int dec, const QString& frmt, int fieldWidth);
    QString format(double v, int dec, const QString& frmt);
    QString format(double v, int dec);
    QString format(double v);
    // ISO 8601 for an empty format or "iso" in any case, else the Qt date-time format.
    QString formatDateTime(const QDateTime& dt, const QString& formatstr);
    QString formatDateTime(const QDateTime& dt);
    // A new random lower-case UUID without braces.
    QString createID();
    // 0 to 65535, folded from the MD5 digest of the text's Latin-1 bytes.
    long calcHashcode(const QString& str);
    // The 22-character IFC GlobalId of a UUID; a 22-character text unchanged; else empty.
    QString compressToIfcGuid(const QString& id);
    // The upper-case UUID of a GlobalId; empty for any other text.
    QString uncompressFromIfcGuid(const QString& ifcGuid);
    // Whether the whole value matches the wildcard pattern ("*", "?", "[...]"), case-sensitively.
    bool checkRegExp(const QString& value, const QString& pattern);

    // --- Object geometry ---
    // The area in square metres of the surface's triangles whose slope lies between the two
    // angles in degrees (0 faces up, 180 faces down); 0 for any other object.
    double calcSlantedArea(const QString& objId, double angleMin, double angleMax);
    double calcSlantedArea(const QString& objId, double angleMin);
    double calcSlantedArea(const QString& objId);

    // --- Coordinates ---
    // Model coordinates differ from Gauss-Krueger ones by the offset of the location's two
    // reference points; WGS84 positions go through Gauss-Krueger ("Deutschland 2001", height 0).
    // The point at the station of the building-structure element's alignment as "Lat" and
    // "Lon"; "Error" -1 unknown identifier, -2 station 0, -3 alignment without geometry, -4 no
    // alignment.
    QVariantMap calcGpsCoordsByStation(const QString& objId, double station);
    QVariantMap calcGpsCoordsByModelCoords(double x, double y);
    QVariantMap calcModelCoordsByGpsCoords(double lat, double lon);
    QVariantMap calcGkCoordsByModelCoords(double x, double y, double z);
    QVariantMap calcModelCoordsByGkCoords(double r, double h);
    QVariantMap calcGkCoordsByGpsCoords(double lat, double lon);
    QVariantMap calcGpsCoordsByGkCoords(double rw, double hw);

    // --- Identifier lists ---
    // Each identifier followed by ";".
    QString idListToStr(const QStringList& idList);
    // The parts between ";", empty ones dropped, none trimmed.
    QStringList strToIdList(const QString& strIDList);

    // --- Files, application and version ---
    // "AbsolutePath", "BaseName", "FileName", "Suffix", "LastModified", "Created", "LastRead",
    // "IsDir" and "IsFile" of the path; the dates invalid and the flags false when it does not
    // exist. Empty while the content gate is closed for a script the user did not start.
    QVariantMap getFileInfo(const QString& filePath);
    QString getAbsolutePath(const QString& filePath);
    QString getBaseName(const QString& filePath);
    QString getFileName(const QString& filePath);
    QString getApplicationDirectory();
    QString getApplicationFilename();
    // The override language's code when one is set, else the user-interface language's.
    virtual QString getApplicationLanguage();
    // "major.minor.patch".
    QString getVersionAsString();
    int getVersionMAJOR();
    int getVersionMINOR();
    // The third number, the one getVersion calls "patch".
    int getVersionBUILD();
    // "major", "minor", "patch" and "build".
    QVariantMap getVersion();
    // Whether the program's (major, minor, patch) is at least the given one, each part
    // compared as an unsigned number.
    bool requireVersion(int major, int minor, int patch);
    QString getUserName();

    // --- Project information ---
    QString getProjectID();
    int getProjectVariantNumber();
    // Always 0; the record's number is "VersionNumber" of getProjectInfo.
    int getProjectVersionNumber();
    QString getProjectNumber();
    // The three setters fill a field only when it is empty unless told to overwrite: 1 done
    // (also when the value was equal), -1 refused or no project.
    int setProjectNumber(const QString& s, bool overwriteExisting);
    int setProjectNumber(const QString& s);
    QString getProjectName();
    QString getProjectShortDescription();
    int setProjectShortDescription(const QString& s, bool overwriteExisting);
    int setProjectShortDescription(const QString& s);
    QString getProjectLongDescription();
    int setProjectLongDescription(const QString& s, bool overwriteExisting);
    int setProjectLongDescription(const QString& s);
    QString getProjectDirectory();

    // --- Project location ---
    // getProjectLocation as compact JSON.
    QString getLocation();
    // "lat", "lon", "rotation", the three reference points as [x, y, z] and, for a project
    // reference point east and north of zero, its "projectRefPointLat" and
    // "projectRefPointLon".
    QVariantMap getProjectLocation();

    // --- Project information ---
    // "Url" and "User"; the password never reaches a script.
    QVariantMap getCloudSettings();
    // The project information record without the cloud password.
    QVariantMap getProjectInfo();

    // --- Object state and structure ---
    // The domain name of the object's kind ("unknown" for a plain container); empty for an
    // unknown identifier.
    QString getDomainByElement(const QString& objId);

    // --- Property values ---
    // The value of the object's property of the name and datatype ("xs:string", ...), its
    // formula evaluated, with the value of the nearest ancestor when inherited is set and the
    // object has none; an invalid value when the object or the value is missing or the
    // datatype name is unknown. "GlobalProject" names the project's own information and
    // project-wide properties.
    QVariant getPropertyValue(const QString& objId, const QString& propName,
        const QString& propType, bool inh);
    QVariant getPropertyValue(const QString& objId, const QString& propName,
        const QString& propType);
    // The same with a formula answered as its text.
    QVariant getPropertySource(const QString& objId, const QString& propName,
        const QString& propType, bool inh);
    QVariant getPropertySource(const QString& objId, const QString& propName,
        const QString& propType);
    // Deprecated: the value as text (numbers with "." and up to 15 digits, ISO dates).
    QString getPropertyValueAsString(const QString& objId, const QString& propName,
        const QString& propType, bool inh);
    QString getPropertyValueAsString(const QString& objId, const QString& propName,
        const QString& propType);
    // Deprecated: the unit of the type of the object's value.
    QString getPropertyUnit(const QString& objId, const QString& propName,
        const QString& propType, bool inh);
    QString getPropertyUnit(const QString& objId, const QString& propName,
        const QString& propType);
    // The unit of the registered type; empty when it is not registered.
    QString getPropertyUnit(const QString& propName, const QString& propType);
    // Whether the object's value comes from an ancestor.
    bool isPropertyInherited(const QString& objId, const QString& propName, const QString& propType);
    // The common value or range text of the listed objects, per domain project, joined by ";".
    QString getPropertyValueRange(const QString& idList, const QString& propName,
        const QString& propType, const QString& domainFilter);
    QString getPropertyValueRange(
        const QString& idList, const QString& propName, const QString& propType);
    // Deprecated: the distinct value texts per domain project, appended.
    QStringList getPropertyValueList(const QString& propName, const QString& propType, int maxValues);

    // --- Property listings and histories ---
    // One map per property type of the object whose name matches the wildcard pattern:
    // "Name", "DisplayName", "Type", "Unit", and with a value "isInherited" and "Value" (a
    // formula as its text). Sorted by key text.
    QList<QVariant> getPropertyValuesByObject(const QString& objId, const QString& filterpattern);
    QList<QVariant> getPropertyValuesByObject(const QString& objId);
    // "id" and "list" of maps "pName", "pType", "pUnit", "pDomain".
    QVariantMap getPropertyTypesByObject(const QString& objId, const QString& filterPattern);
    QVariantMap getPropertyTypesByObject(const QString& objId);
    // Deprecated: "domain" and "list" over the property types of the domains.
    QVariantMap getPropertyTypesByDomain(const QString& domainName, const QString& filterPattern);
    QVariantMap getPropertyTypesByDomain(const QString& domainName);
    // The valid dates of the object's "base@date" properties, ascending.
    QVariantList getPropertyDateList(
        const QString& objectId, const QString& propertyBaseName, const QString& propertyType);
    // Deprecated forms of the date list.
    QVariantMap getPropertyDateListAsJSON(
        const QString& objId, const QString& propName, const QString& propType, bool inh);
    QVariantMap getPropertyDateListAsJSON(
        const QString& objId, const QString& propName, const QString& propType);
    QDateTime getPropertyLastDate(
        const QString& objId, const QString& propName, const QString& propType, bool inh);
    QDateTime getPropertyLastDate(const QString& objId, const QString& propName, const QString& propType);
    QDateTime getPropertyFirstDate(
        const QString& objId, const QString& propName, const QString& propType, bool inh);
    // The value of the history entry valid on the date that "name@date" names, or of the
    // latest entry for a bare name.
    QVariant getPropertyValueByDate(
        const QString& objId, const QString& propName, const QString& propType, bool inh);
    QVariant getPropertyValueByDate(const QString& objId, const QString& propName, const QString& propType);

    // --- Formulas and code templates ---
    // The distinct placeholder texts between the tags ("[[" and "]]" by default).
    QStringList extractPropertyNames(const QString& code, const QString& startTag, const QString& endTag);
    QStringList extractPropertyNames(const QString& code, const QString& startTag);
    QStringList extractPropertyNames(const QString& code);
    // The formula's number for the object (and the linked placeholders of a second object);
    // "ERROR#-1" unknown object, "ERROR#-2" unknown second object, "ERROR#-3" no single
    // domain project.
    QVariant evaluateFormula(const QString& code, const QString& id, const QString& id_otherdomain);
    QVariant evaluateFormula(const QString& code, const QString& id);
    // The code with every "[[name##xs:type(##domain)]]" of the object replaced by its value as
    // script text: numbers (formatted by frmt with dec decimals when dec is 0 or more), true
    // or false, or an escaped string literal; "ERROR#-1" or "ERROR#-3" as evaluateFormula.
    QString prepareJsCode(const QString& code, const QString& id, int dec, const QString& frmt,
        int fieldWidth, QChar fillChar);
    QString prepareJsCode(
        const QString& code, const QString& id, int dec, const QString& frmt, int fieldWidth);
    QString prepareJsCode(const QString& code, const QString& id, int dec, const QString& frmt);
    QString prepareJsCode(const QString& code, const QString& id, int dec);
    QString prepareJsCode(const QString& code, const QString& id);

    // --- Property type lists ---
    // "Name", "DataType", "DisplayName" (the name when it has none), "Unit" and "Domain" of the
    // registered type; "ERROR_NUMBER" -1 and "ERROR" for an unknown one.
    QVariantMap getPropertyTypeMetaData(const QString& propName, const QString& propType);
    // The types of the domains whose names match the wildcard pattern, each once; with
    // activeOnly only those active in the property-type model.
    QList<QVariant> getPropertyTypeList(
        const QString& domain, const QString& filterPattern, bool activeOnly);
    QList<QVariant> getPropertyTypeList(const QString& domain, const QString& filterPattern);
    QList<QVariant> getPropertyTypeList(const QString& domain);
    QList<QVariant> getPropertyTypeList();
    // The types present on the object whose names match the pattern.
    QList<QVariant> getPropertyTypeListByObject(const QString& objId, const QString& filterPattern);
    QList<QVariant> getPropertyTypeListByObject(const QString& objId);

    // --- Links between domains ---
    // The objects of the result domains linked to or from the listed objects (looked up in
    // the lookup domains); empty when a listed object is unknown or a domain text names none.
    QStringList getLinkedObjects(
        const QString& objectIDList, const QString& resultDomains, const QString& objectLookupDomains);
    QStringList getLinkedObjects(const QString& objectIDList, const QString& resultDomains);
    QStringList getLinkedObjects(const QString& objectIDList);
    // From model objects (geometric elements and composite containers) to the domain's linked
    // items, and from the items to the objects they are linked to; each identifier once.
    QStringList getTasksByObjectList(const QString& idList);
    QStringList getObjectsByTaskList(const QString& idList);
    QStringList getDocumentsByObjectList(const QString& idList);
    QStringList getObjectsByDocumentList(const QString& idList);
    QStringList getSectionsByObjectList(const QString& idList);
    QStringList getObjectsBySectionList(const QString& idList);
    QStringList getTypesByObjectList(const QString& idList);
    QStringList getObjectsByTypeList(const QString& idList);
    QStringList getResourcesByObjectList(const QString& idList);
    QStringList getObjectsByResourcesList(const QString& idList);
    QStringList getBoQItemsByObjectList(const QString& idList);
    QStringList getObjectsByBoQItemList(const QString& idList);
    QStringList getPcItemsByObjectList(const QString& idList);
    QStringList getObjectsByPcItemList(const QString& idList);

    // --- Object state and structure ---
    // The identifiers below the container, depth first, each before its children, to
    // maxDepth levels (all for 0 or less); content kept on file is loaded first with
    // loadExternal.
    QStringList getContainedElements(const QString& containerId, int maxDepth, bool loadExternal);
    QStringList getContainedElements(const QString& containerId, int maxDepth);
    int countContainedElements(const QString& containerId, int maxDepth, bool loadExternal);
    int countContainedElements(const QString& containerId, int maxDepth);
    // The container that holds the object; empty for none.
    QString getParent(const QString& objId);
    // The surface's child surfaces that are openings, and those that are its parts.
    QStringList getOpenings(const QString& objId);
    QStringList getParts(const QString& objId);
    // The state as the object's domain project reports it; false for unknown objects.
    bool isVisible(const QString& objId);
    bool isSelected(const QString& objId);
    bool isLocked(const QString& objId);
    bool isWired(const QString& objId);

    // --- Points and alignments ---
    // The geometric element's vertices as "x", "y", "z".
    QVariantList getPointList(const QString& objId);
    // The alignment's point at the station, clamped to its ends; empty for other objects.
    QVariantMap getPointOnAlignmentAtStation(const QString& objId, double d);
    // The station of the point's nearest position on the alignment; -1 for other objects and
    // for points before its start or behind its end.
    double getStationOfProjectedPoint(const QString& objId, double x, double y, double z);
    double getStationOfProjectedPoint(const QString& objId, double x, double y);
    QStringList getRegionsOfAlignment(const QString& alignmentId);
    // [from, to] of each range of the region.
    QVariantList getRangesOfRegion(const QString& alignmentID, const QString& regionID);
    double getValueOfAlignmentRegion(const QString& alignmentID, const QString& regionID);

    // --- Tasks and rule-based links ---
    // 1 manually, 2 automatically planned; -1 no task, -2 the schedule cannot tell.
    int getTaskMode(const QString& taskId);
    // The identifier of the task's 4D style, searched up its parents.
    QString getTaskVisualisation(const QString& taskId);
    // The first project of the domain re-creates or removes the links its rules make: 1, or
    // -1 for a text that names no domain project.
    int updateRuleBasedLinks(const QString& domainName, bool visibleOnly);
    int updateRuleBasedLinks(const QString& domainName);
    int removeRuleBasedLinks(const QString& domainName);

    bool dbQueryExec(const QString& statement);
    bool dbQueryNext();
    QVariant dbQueryValue(int column);
    QString dbQueryLastError();
    bool dbEndQueryExec();
    QVariantMap dbQueryRecordset(const QString& statement, const QString& keyName, int rows);
    QVariantMap dbQueryRecordset(const QString& statement, const QString& keyName);

protected:
    // Whether the scripts of this object are the user's own, started by the user: those run
    // their statements and look at files also while the content gate is closed.
    virtual bool startedByTheUser() const { return false; }

private:
    // False, with a refusal line, while the content gate is closed for a script that the user
    // did not start (a property script of a project read from a file): nothing it calls then
    // reaches a database statement or a file.
    bool mayReachOutside(const char* slot);
    // The dates of the object's history names of the base name, invalid ones included, sorted.
    QList<QDateTime> historyDates(const QString& objId, const QString& baseName);

    BimProject* m_project;
};

} // namespace domainBim
