#pragma once

#include <domainBim/coreapi.h>

#include <functional>

#include <QVariant>

namespace domainGeometry3D {
class GeometricElement;
}
#include <memory>

class QFile;
class QTextStream;

namespace domainBim {

class PropertyCode;
class PropertyCodeModel;

// The script API level that changes the project: models, objects, materials and property
// values written into the project's database. Every operation answers its failure as a value
// (an empty text, "-1", a negative count) and changes nothing then.
class AutomationAPI : public CoreAPI
{
    Q_OBJECT

public:
    explicit AutomationAPI(BimProject* project, QObject* parent = nullptr);
    // Text still buffered for the open output file reaches it before the file closes.
    ~AutomationAPI() override;

public slots:
    // --- Models, containers and objects ---
    // Whether an object of the identifier exists in any domain.
    bool hasElement(const QString& id);
    // A new empty model named `name` in the one domain that the domain text names; in the
    // geometry domain ("geometry", listed as a document of the project), the documents and
    // the resources domains with an object of the same name below its root when createRootC
    // is set. The new model's identifier; "-2" when the text names no domain, "-1" for the
    // quality checks, the quantity take-off, several domains or a domain that made no model.
    QString createModel(const QString& name, bool createRootC, const QString& domain);
    QString createModel(const QString& name, bool createRootC);
    QString createModel(const QString& name);
    // Deletes the objects of the identifier list ("a;b;", empty parts skipped) in their
    // domains; identifiers that name nothing and the root containers of models are skipped.
    // The number of objects deleted.
    int deleteObjects(const QString& idList);
    // Creates one object below the parent from the element XML of the parent's domain; the
    // first start element's "ID" becomes the new identifier unless it is empty or taken. The
    // new identifier; "-1" when the parent is unknown; otherwise the domain's code as text
    // (geometry: -2 the parent is no geometric container or proxy, -3 it lies in no model,
    // -4 no object could be made, -5 broken XML, -10 no object element; the building
    // structure, types, resources and process components answer their own codes; "0" for
    // the other domains, which make no objects from XML).
    QString createObjectFromXml(const QString& parentId, const QString& objectXML);
    // Scales, moves and rotates the vertices of the geometric element by the "scale" (sx, sy,
    // sz), "translate" (dx, dy, dz) and "rotate" (centre x, y, z; matrix "m", nine numbers row
    // by row) elements found anywhere in the text; a missing number counts as 0. 1 done, -1
    // the identifier names nothing, -2 it names no geometric element, -3 a number is "nan",
    // endless or beyond any site (nothing moves).
    int transformObject(const QString& objId, const QString& transformation);

    // --- Materials ---
    // Adds the material of the "material" element in matXml to the geometry model of modelId
    // (the project's default model when modelId names none) and the material table; its
    // identifier. A material of the same identifier that exists already stays as it is and
    // its identifier is answered. Empty when the text holds no material or the project has
    // no model to keep it.
    QString createMaterial(const QString& matXml, const QString& modelId);
    QString createMaterial(const QString& matXml);
    // 1 deleted, -1 unknown, -2 not one of the project's own or some element's original one.
    int deleteMaterial(const QString& matId);
    QStringList getMaterialList();
    // The material as an XML document; empty for an unknown identifier.
    QString getMaterialAsXmlByID(const QString& matId);
    // "ID", "Name", "diff", "ambi", "spec", "tran" and "shin".
    QVariantMap getMaterial(const QString& matId);
    QString getMaterialIDByName(const QString& matName);
    // Takes the colours, transparency, shininess and texture of the XML's material over.
    void updateMaterial(const QString& matId, const QString& xmlMat);
    // The listed elements show their original material made transparent ("-T_" and the
    // transparency after its identifier and name, made once): their number.
    int setTransparency(const QString& objectIds, float defaultTransparency);
    int setTransparency(const QString& objectIds);
    // Every element shows its original material again and no colour scheme is active.
    void resetMaterials(bool updateUI);
    void resetMaterials();
    // A scheme colouring the leaf sets below the selection set: its unique name.
    QString createColorSchema(const QString& setContainerId, const QString& name);
    QString createColorSchemaFromCurrentMaterials(
        const QString& name, bool updateExisting, const QVariantMap& options);
    QString createColorSchemaFromCurrentMaterials(const QString& name, bool updateExisting);
    // Removes the schemes whose names match the wildcard pattern: their number.
    int deleteColorSchema(const QString& namePattern);
    QStringList getColorSchemaList();
    QString getCurrentColorSchema();
    bool activateColorSchemaByName(const QString& name);
    // Gives the material of the identifier to the geometric elements of the identifier list
    // and to every geometric element below the listed containers. The number of distinct
    // elements that got it; -1 when no material has the identifier.
    int setMaterialToObjects(const QString& matId, const QString& objectIds);

    // --- Models, containers and objects ---
    // Whether the object is a geometric container or another tree container that is no
    // geometric element.
    bool isContainer(const QString& id);
    // The first direct child of exactly that name of the parent found in the domains.
    QString findContainerByName(
        const QString& parentId, const QString& name, const QString& lookupDomain);
    QString findContainerByName(const QString& parentId, const QString& name);
    // The geometric sub-container of that name, made when missing (never below a model's root).
    QString getContainerByName(const QString& parentId, const QString& name);
    // The geometric containers below the root of every geometry model of the name.
    QStringList getRootContainerList(const QString& modelName);
    // Deprecated: the container of that name below the root of the geometry model of that
    // name, both made when missing; "-1" when the model allows no writing.
    QString getRootContainerByName(const QString& modelName, const QString& rootContainerName);
    // Deprecated: the first geometry model, or the last building-structure model, of the name.
    QString getModelByName(const QString& name, const QString& domainFilter);
    QString getModelByName(const QString& name);
    // The model that holds the object.
    QString getModelByElement(const QString& id, const QString& domainFilter);
    QString getModelByElement(const QString& id);
    QStringList getModelListByName(const QString& name, const QString& domain);
    QStringList getModelListByName(const QString& name);
    QStringList getModelListByDomain(const QString& domainFilter);
    QStringList getModelListByDomain();
    QString getRootNodeByModel(const QString& modelId);
    QStringList getRootNodeListByDomain(const QString& domainFilter);
    QStringList getRootNodeListByDomain();
    QVariantMap getModelMetaData(const QString& modelId);
    // The name of the model of any domain, as the project lists it; empty for no such model.
    QString getModelName(const QString& modelId);
    // 1 removed (with its document), -1 unknown, -2 the model allows no writing.
    int deleteModel(const QString& id);
    // 1 synchronised with its folder, -1 unknown, -2 no documents container.
    int synchronizeDocumentContainer(const QString& containerId);
    // A new generic object below the geometric container: its identifier, "-1" unknown
    // parent, "-2" no container, empty for a model's root or a model that allows no writing.
    QString createObject(const QString& parentId, const QString& name);
    void setName(const QString& objIdList, const QString& name);
    // 1 changed, 0 already so, -1 no geometric container.
    int setAsComposite(const QString& id, bool composite);
    // The element's map form with its geometry; "ERROR" for unknown objects.
    QVariantMap getAsJSON(const QString& objId);
    // Values every script API object of the project shares until the project closes.
    void setTempValue(const QString& name, const QVariant& value);
    QVariant getTempValue(const QString& name);
    QStringList getListOfTempValues();
    void clearListOfTempValues();
    // One nested reset of the domain's object tree: the depth after the call, -1 no domain.
    int startProjectTransaction(const QString& domain);
    int startProjectTransaction();
    int endProjectTransaction(const QString& domain);
    int endProjectTransaction();
    void reorderElements();

    // --- Alignment regions ---
    // A region of the first range of "range" (clipped to the stations) with "name", "offset",
    // "offsetZ", "width", "value" (appended to the name) and "color": its identifier; "-1" no
    // alignment, "-3" no range or an empty one, or a station, offset or width that is no
    // number or beyond any site, "-4" a range outside the stations.
    QString addRegionToAlignment(const QString& alignmentId, const QVariantMap& setting);
    int removeAllRegionsFromAlignment(const QString& alignmentId);
    // 1 done; -1 no alignment (searched over the project without an identifier), -2 no such
    // region, -3 an empty range or a station that is no number or beyond any site.
    int addRangeToRegion(
        const QString& regionId, double fromStation, double toStation, const QString& alignmentId);
    int addRangeToRegion(const QString& regionId, double fromStation, double toStation);
    int removeRangeFromRegion(
        const QString& regionId, double fromStation, double toStation, const QString& alignmentId);
    int removeRangeFromRegion(const QString& regionId, double fromStation, double toStation);
    int removeAllRangesFromRegion(const QString& regionId, const QString& alignmentId);
    int removeAllRangesFromRegion(const QString& regionId);

    // --- Schedule visualisations and task modes ---
    // {"list": [{"name", "id"}, ...]} of the schedule's 4D styles in table order.
    QVariantMap getVisualisationList();
    // The listed tasks (parts trimmed) take the style: 1, or -1 for an unknown style.
    int setVisualisationByID(const QString& taskIDList, const QString& visID);
    int removeVisualisation(const QString& taskIDList);
    // 1 set, -1 no task, -2 the schedule refused the mode.
    int setTaskMode(const QString& taskID, int mode);

    // The day-by-day values of the property over the tasks of the schedule ("StartDay",
    // "EndDay", "CheckInherited", "VisibleTasks", "BaseIndex"), keyed by ISO date.
    QVariantMap calcPropertyValuesOverTime(
        const QString& propName, const QString& propType, const QVariantMap& options);

    // --- Documents by location and date ---
    // [{"ID", "d"}] of the documents (all, or those listed) within the distance in metres
    // around the point, by the square rule; the range search needs listed documents and
    // takes points as "lat#lon" (a part that is no number reads as 0). A position or distance
    // that is "nan", endless or beyond any site finds nothing.
    QVariantList findDocumentsByLocationGps(
        double lat, double lon, double distance, const QStringList& idList);
    QVariantList findDocumentsByLocationGps(double lat, double lon, double distance);
    QVariantList findDocumentsByLocationRangeGps(
        const QStringList& gpsCoordinates, double distance, const QStringList& idList);
    QVariantList findDocumentsByLocationRangeGps(
        const QStringList& gpsCoordinates, double distance);
    QVariantList findDocumentsByLocationGk(
        double rw, double hw, double distance, const QStringList& idList);
    QVariantList findDocumentsByLocationGk(double rw, double hw, double distance);
    // The documents created within the period, or with useRef referring to dates within it.
    QStringList findDocumentsByDate(
        const QDateTime& start, const QDateTime& end, const QStringList& idList, bool useRef);
    QStringList findDocumentsByDate(
        const QDateTime& start, const QDateTime& end, const QStringList& idList);
    QStringList findDocumentsByDate(const QDateTime& start, const QDateTime& end);

    // --- Selection sets ---
    // A new set of the name below the geometric container, or at the top of the tree.
    QString createSelectionSet(const QString& name, const QString& parentID);
    QString createSelectionSet(const QString& name);
    QStringList getRootNodeListSelectionSets(const QString& domainFilter);
    QStringList getRootNodeListSelectionSets();
    // 1 done; -1 no selection set; -2 (adding) an identifier named no geometric object.
    int addToSelectionSetGeometry(const QString& setId, const QString& objectIDList);
    int removeFromSelectionSetGeometry(const QString& setId, const QString& objectIDList);
    bool removeSelectionSet(const QString& selsetID);
    // A tree of sets grouping the geometric objects by the values of the listed property
    // keys (or of one xs:string property): the top set's identifier; empty for a key the
    // geometry domain does not offer.
    QString createSelectionSets(
        const QString& propertyTypes, const QString& rootName, const QVariantMap& config);
    QString createSelectionSets(const QString& propertyTypes, const QString& rootName);

    // --- Boxes and geometric tests ---
    // Every operation leaves out elements with a vertex that is not a finite number and
    // surfaces without a triangle of positive area, answering as for an unknown object.
    // The scene's box; (-2, -2, 0) to (2, 2, 2) while it has none.
    double getBBoxMinX();
    double getBBoxMaxX();
    double getBBoxMinY();
    double getBBoxMaxY();
    double getBBoxMinZ();
    double getBBoxMaxZ();
    void updateBoundingBox3DView();
    // "minX" ... "maxZ" of the listed geometric elements and composite containers.
    QVariantMap getBoundingBoxCommon(const QString& objIdList);
    // The stored oriented (or plan) boxes of the listed elements: computed when missing, or
    // always by the update slots; the number computed.
    int calcOOBB(const QString& objIdList, double eps);
    int calcOOBB(const QString& objIdList);
    int updateOOBB(const QString& obIDList, double eps);
    int updateOOBB(const QString& obIDList);
    int calcOOBBxy(const QString& objIdList, double eps);
    int calcOOBBxy(const QString& objIdList);
    int updateOOBBxy(const QString& objIdList, double eps);
    int updateOOBBxy(const QString& objIdList);
    // One box over the vertices of the listed elements and the elements below listed
    // containers: "origin" and the edges "axis1" to "axis3"; the plan box with "height".
    QVariantMap getOOBBCommon(const QString& objIdList);
    QVariantMap getOOBBxyCommon(const QString& objIdList);
    // The overlap degree (0 to 1) of the two elements' oriented boxes; 0 apart.
    double checkOverlapOBB(const QString& id1, const QString& id2, double eps);
    // Whether surface 1 lies inside the closed surface 2.
    bool isIncludedIn(const QString& objId1, const QString& objId2);
    // 1 inside the surface (or a surface of the container), 0 on it, -1 outside, -2 no
    // surface or container.
    int isPointIncludedIn(double x, double y, double z, const QString& objId, double tol);
    int isPointIncludedIn(double x, double y, double z, const QString& objId);
    // 1 when triangles of the two surfaces intersect, 0 not, -1 no surfaces.
    int checkIntersection(const QString& objId1, const QString& objId2, double tolerance);
    int checkIntersection(const QString& objId1, const QString& objId2);
    // The shortest distance between the surfaces' triangles, 0 when they intersect; -1 for
    // no surfaces, else the measurement's negative code.
    double calcDistance(const QString& objId1, const QString& objId2);

    // --- Cutting, merging, openings and plans ---
    // A failed operation changes nothing.
    // The parts of the surface on both sides of the plane ("px", "py", "pz", "nx", "ny",
    // "nz"; z = 0 by default) below the parent, or below the surface for an empty parent.
    QStringList cutObject(const QString& parentId, const QString& objId, const QVariantMap& plane);
    QStringList cutObject(const QString& parentId, const QString& objId);
    // One new surface of the listed surfaces below the container: its identifier; "-1" no
    // container, "-2" no surfaces, "-3" no model, empty when fewer than two were merged.
    QString mergeObjects(const QString& parentContainerId, const QString& idList, bool skipClosed,
        bool keepTransparency);
    QString mergeObjects(const QString& parentContainerId, const QString& idList, bool skipClosed);
    QString mergeObjects(const QString& parentContainerId, const QString& idList);
    // The listed surfaces become openings of the host: their count; -1 no host, -2 no
    // openings, -8 the host lies in no model.
    int setAsOpening(const QString& objId, const QString& openingIDList);
    // The plan of the listed elements as an SVG document ("resolution", "width", "height",
    // "viewBox" as options).
    QString getProjectionAsSvg(const QString& idList, const QVariantMap& options);
    QString getProjectionAsSvg(const QString& idList);

    // --- Contacts, links and the cloud ---
    // 1 when the surfaces touch ("locflag", "checkall", "tol", "angle", "oppdir"), 0 not, -1
    // and -2 when the first or second is no surface.
    int hasContact(const QString& objId1, const QString& objId2, const QVariantMap& options);
    int hasContact(const QString& objId1, const QString& objId2);
    // The contact surface below the container: its identifier, empty without contact, "-1" or
    // "-2" no surfaces, "-3" no container, "-4" no writable model.
    QString createContactObject(const QString& parentId, const QString& objId1,
        const QString& objId2, const QString& matId, const QVariantMap& options);
    QString createContactObject(const QString& parentId, const QString& objId1,
        const QString& objId2, const QString& matId);
    // Links the object to the listed geometric objects: their number, -1 unknown object.
    int setLinkedObjects(const QString& elementID, const QString& IDList);
    int removeLinkedObjects(const QString& id, const QString& linkedIdList);
    int removeAllLinkedObjects(const QString& id);
    // "Url", "User" and "Password" of the cloud connection; the password is kept masked.
    void setCloudSettings(const QVariantMap& vm);

    // --- Object tooltips and locks ---
    // The names of the geometry domain's tooltip templates in table order.
    QStringList getListOfObjTooltips();
    // The objects of the list (parts untrimmed, looked up in every domain) join or leave the
    // object set of the first template of exactly that name; an unknown name changes nothing.
    void addObjectListToTooltip(const QString& idList, const QString& tooltipname);
    void removeObjectListFromTooltip(const QString& idList, const QString& tooltipname);
    // The geometric objects of the list (parts trimmed) are locked or unlocked in one call.
    void lockObjects(const QString& idList);
    void unlockObjects(const QString& idList);
    void unlockAllObjects();
    // The locked objects of the geometry domain, each followed by ";".
    QString getLocked();
    int countLocked();

    // --- The object iterator the project keeps for every script API object ---
    // No list, before the first element.
    void itClear();
    // The objects of the domains (a first call) or of the list (later calls) whose property
    // value matches the wildcard pattern; the new count.
    int itByFilter(const QString& propName, const QString& propDatatype,
        const QString& filterPattern, bool checkInh, const QString& domain);
    int itByFilter(const QString& propName, const QString& propDatatype,
        const QString& filterPattern, bool checkInh);
    int itByFilter(
        const QString& propName, const QString& propDatatype, const QString& filterPattern);
    // Keeps (or, unset, collects) the elements whose status "visible", "selected", "wired" or
    // "locked" is enabled or not; -1 for another status or a domain text that names none.
    int itFilterByStatus(const QString& status, bool enabled, const QString& domain);
    int itFilterByStatus(const QString& status, bool enabled);
    int itFilterByStatus(const QString& status);
    // The objects of the identifier list in order; a blank text keeps the list and answers 0.
    int itByObjectList(const QString& idList);
    QString itGetObjectList();
    bool itHasNext();
    // The next identifier; empty when unset or past the end.
    QString itNext();
    int itCount();
    void itToFront();
    // The distinct values of the property over the list, texts or numbers to 4 decimals, at
    // most maxValues of them when it is positive.
    QList<QVariant> itGetAvailablePropertyValues(
        const QString& propName, const QString& propDatatype, int maxValues);
    // Fills the property database's cache of the property for the list's objects.
    void itSetupDbCache(const QString& propName, const QString& propType);
    // The listed geometric elements take the material of the identifier.
    void itSetMaterial(const QString& matId);
    // Colours the listed geometric elements (all of the project when none is listed) by a
    // material named after each value, or after the interval of the value.
    void itColorCode(const QString& propName, const QString& propDT);
    void itColorCodeNumber(const QString& propName, const QString& propDT, double intervalSize);
    // Oriented boxes of the listed elements, in space and in plan: those without one, or all.
    void itCalcOOBB(double eps);
    void itUpdateOOBB(double eps);
    void itCalcOOBBxy(double eps);
    void itUpdateOOBBxy(double eps);

    // --- Files, CSV files, images and directories ---
    // Paths are used as given; a bare file name of the marked slots lies in the project's
    // folder, and those slots fail while the project has no file. Text is written as UTF-8
    // unless the script names another codec. A write answers true only when every byte
    // reached the file.
    // 1 made, 0 there already, -1 failed.
    int createDirectory(const QString& path, const QString& dirName);
    // The file replaced whole by the content (marked; closes the output file of that path).
    bool writeFile(const QString& filePath, const QString& content, const QString& encoding);
    bool writeFile(const QString& filePath, const QString& content);
    // The content appended (marked; the output file stays open).
    bool appendToFile(const QString& filePath, const QString& content, const QString& encoding);
    bool appendToFile(const QString& filePath, const QString& content);
    // Marked.
    bool removeFile(const QString& filePath);
    // Never over an existing target.
    bool copyFile(const QString& fnFrom, const QString& fnTo);
    bool moveFile(const QString& fnFrom, const QString& fnTo);
    // Marked: whether the file or folder exists.
    bool checkIfFileExists(const QString& filePath);
    // The output file, created or truncated (marked), which writeToFile fills until closeFile.
    bool openFile(const QString& filePath, const QString& encoding);
    bool openFile(const QString& filePath);
    bool writeToFile(const QString& content);
    bool closeFile();
    // The lines of the text file; with ignoreLineBreakesInDoubleQuotes a line break inside
    // double quotes stays in its element.
    QStringList readTextFile(
        const QString& filename, bool ignoreLineBreakesInDoubleQuotes, const QString& codec);
    QStringList readTextFile(const QString& filename, bool ignoreLineBreakesInDoubleQuotes);
    QStringList readTextFile(const QString& filename);
    // Decoded as UTF-8 when the codec is exactly "UTF-8"; any other codec, the empty one
    // included, reads every byte as one Latin-1 character. The text ends before the first
    // zero byte.
    QString readTextFileAsString(const QString& filename, const QString& codec);
    QString readTextFileAsString(const QString& filename);
    // "csv": the list of records, each a list of fields; empty for an unreadable file or an
    // empty delimiter or quote.
    QVariantMap readCsvFile(
        const QString& filename, const QString& delimiter, const QString& quoteSign);
    QVariantMap readCsvFile(const QString& filename, const QString& delimiter);
    QVariantMap readCsvFile(const QString& filename);
    // The CSV file for csvNextLine (marked): 1 open, 0 no project file for a bare name, -1 no
    // delimiter, -2 no quote, -3 not readable.
    int csvOpen(const QString& filename, const QString& delimiter, const QString& quoteSign);
    int csvOpen(const QString& filename, const QString& delimiter);
    int csvOpen(const QString& filename);
    // The next record; empty at the end or when no CSV file is open.
    QStringList csvNextLine();
    bool csvHasNextLine();
    bool csvClose();
    // The image file as Base64, as it is or converted to "jpg", "png", "bmp" or "gif"; empty
    // for a file that is no image.
    QString readImageFile(const QString& filename, const QString& targetFormat);
    QString readImageFile(const QString& filename);
    // "Name", "AbsoluteFilePath", "AbsolutePath", "SizeInBytes", "CreationDateTime",
    // "LastModifiedDateTime", "IsReadable", "IsWritable" and "IsDirectory" of each entry,
    // ordered by "name", "size", "time" or else by name ignoring case.
    QVariantList getDirectoryEntryList(
        const QString& dirPath, bool filesOnly, const QString& orderBy);
    QVariantList getDirectoryEntryList(const QString& dirPath, bool filesOnly);
    QVariantList getDirectoryEntryList(const QString& dirPath);

    // --- The property database ---
    // Writes the value of the property (name, "xs:" datatype) for the listed objects, each
    // looked up in the domains of propDomain ("geometry" when empty), into the project's
    // active database; with createType the type is made first when missing (at most 5000
    // objects then). 1 written; -1 no active database or the database refused the value; -2
    // no identifiers, an identifier that names no object, or too many objects; -3 the type is
    // locked; -4 the type is unknown or not of the domain; -5 the datatype name is unknown.
    int setPropertyValueDB(const QString& objIdList, const QString& propName,
        const QString& propDataType, const QString& propDomain, const QVariant& value,
        bool createType);
    int setPropertyValueDB(const QString& objIdList, const QString& propName,
        const QString& propDataType, const QString& propDomain, const QVariant& value);

    // As setPropertyValueDB for identifiers that need not name loaded objects.
    int writePropertyValueDB(const QString& objIdList, const QString& propName,
        const QString& propDataType, const QString& propDomain, const QVariant& value,
        bool createType);
    int writePropertyValueDB(const QString& objIdList, const QString& propName,
        const QString& propDataType, const QString& propDomain, const QVariant& value);
    // Opens the property database: none gives the file beside the project file ("<name>.db"),
    // a text the SQLite file, a map the connection record. 1 opened, 2 a database is open
    // already, -1 the opening failed, -2 no usable connection data.
    int dbOpen(const QVariant& connectionData);
    int dbOpen();
    // Closes the active database (a file database leaves the document list); false when none
    // is open.
    bool dbClose();
    // Merges the checked-out local copy back into the project database.
    void dbCheckIn();
    // Checks the types of the key texts ("name##xs:type") out into a local copy.
    void dbCheckOut(const QStringList& propList);
    // Whether the property database is a checked-out local copy.
    bool dbIsLocalCopy();
    // The file of the property database's connection, with native separators; empty without.
    QString dbGetFilepath();
    // Nested transactions of the property database, shared with the program's own: false when
    // the statement failed. Ending at depth 0 does nothing and answers true.
    bool startTransaction();
    bool endTransaction();
    bool dbGetImmediateUpdate();
    void dbSetImmediateUpdate(bool immediate);
    // 1 when a value cache of the datatype was dropped for the name, -1 for an unknown
    // datatype name or "void".
    int dbClearCache(const QString& propName, const QString& propType);
    // Drops every value cache of the property database once its update ends.
    void dbClearCacheAll();
    // Deletes the values of the property of the listed objects (of any domain; identifiers
    // that name none are skipped) from the property database. 0 deleted; -1 the datatype has
    // no value table; -2 the delete failed; -3 the type is locked; -4 the database is not
    // open; -5 no object found.
    int dbDeleteProperty(
        const QString& objIdList, const QString& propName, const QString& propType);
    // Creates the table from the column definitions ("Name VARCHAR(100)") or adds the columns
    // it lacks: 1 done, -1 the property database is not open, -2 the database refused ("DB
    // ERROR: %1" goes to the progress).
    int dbAssertTable(const QString& tableName, const QStringList& columnsList);

    // --- Property values ---
    // Writes one value through the domain projects ("GlobalProject": the project-wide
    // property). 1 written, -1 no project or no project took it, -2 an unknown datatype, -3
    // refused (read-only). An empty value removes the stored one.
    int setPropertyValue(const QString& objId, const QString& propName, const QString& propDataType,
        const QVariant& value);
    // Writes into the repository of the domain project that holds the object, registering a
    // missing type only with createType. 1, -1 unknown object, -2 unknown datatype, -3 failed.
    int setPropertyValueRepository(const QString& objId, const QString& propName,
        const QString& propDataType, const QVariant& value, bool createType);
    int setPropertyValueRepository(const QString& objId, const QString& propName,
        const QString& propDataType, const QVariant& value);
    // Deletes the object's own value: 2 deleted, 1 there was none, -1 unknown object, -2 no
    // project or model, -3 the property may not be deleted, -4 the value stayed.
    int deleteProperty(const QString& objId, const QString& propName, const QString& propDatatype);
    // The distinct values of the property over every object of the domains, equal values of
    // several domains once; with getNullValues one empty value for the objects without one.
    QList<QVariant> getPropertyValues(const QString& propName, const QString& propDatatype,
        int maxValues, const QString& domainName, bool getNullValues);
    QList<QVariant> getPropertyValues(const QString& propName, const QString& propDatatype,
        int maxValues, const QString& domainName);
    QList<QVariant> getPropertyValues(
        const QString& propName, const QString& propDatatype, int maxValues);
    QList<QVariant> getPropertyValues(const QString& propName, const QString& propDatatype);
    // Deprecated form of getPropertyValues for one domain ("geometry" by default).
    QList<QVariant> getAvailablePropertyValues(const QString& propName, const QString& propDatatype,
        int maxValues, const QString& domainName);
    QList<QVariant> getAvailablePropertyValues(
        const QString& propName, const QString& propDatatype, int maxValues);
    // The distinct values (inherited ones included) over the listed objects, per domain
    // project of the mask, appended.
    QList<QVariant> getPropertyValuesByObjectList(const QString& propName,
        const QString& propDatatype, bool checkInh, const QString& objIdList, int maxValues,
        const QString& domainName, bool getNullValues);
    QList<QVariant> getPropertyValuesByObjectList(const QString& propName,
        const QString& propDatatype, bool checkInh, const QString& objIdList, int maxValues,
        const QString& domainName);
    QList<QVariant> getPropertyValuesByObjectList(const QString& propName,
        const QString& propDatatype, bool checkInh, const QString& objIdList, int maxValues);
    QList<QVariant> getPropertyValuesByObjectList(const QString& propName,
        const QString& propDatatype, bool checkInh, const QString& objIdList);

    // --- Property lists as JSON ---
    // The values of the chosen property types of the objects of the chosen domains ("meta",
    // "domains", "proptypes"), or {"ERROR": text} for invalid options.
    QVariantMap getPropertyListAsJSON(const QVariantMap& options);
    // Writes a map of that form into the project ("Prefix", "Suffix", "Target",
    // "HandleExisting").
    void setPropertyListAsJSON(const QVariantMap& propmap, const QVariantMap& opt);

    // --- Property types ---
    // Registers the type for the domains: target 1 the project (and its domain projects'
    // repositories), 2 the active property database, 3 the cloud provider. 1 created, 2 known
    // already (target 1: its domains widened), -1 unknown datatype or refused, -2 other target.
    int createPropertyType(const QString& propName, const QString& propDatatype,
        const QString& uomCode, bool isInh, int target, const QString& domainName);
    int createPropertyType(const QString& propName, const QString& propDatatype,
        const QString& uomCode, bool isInh, int target);
    // "DisplayName", "Unit" and "Domain" (added bits) of the registered type: 1, -1 unknown.
    int setPropertyTypeMetaData(
        const QString& pName, const QString& ptype, const QVariantMap& metadata);
    // Deletes the type in the domain projects: 1 deleted somewhere, -1 empty name, -2 unknown
    // datatype, -3 no domain, -4 refused or deleted nowhere.
    int deletePropertyType(
        const QString& propName, const QString& propDatatype, const QString& domainName);
    int deletePropertyType(const QString& propName, const QString& propDatatype);
    // In every domain of the mask; false for an unknown type or when no domain matched.
    bool setPropertyTypeActive(
        const QString& pName, const QString& ptype, const QString& domain, bool active);
    int setAllPropertyTypesActive();
    // "Name", "ID" and "Type" of every property-type bookmark, in table order.
    QList<QVariant> getPropertyTypeBookmarkList();
    // "Name", "ID", "Type" and per domain name the types ("name", "type") the bookmark leaves
    // active; empty for an unknown identifier.
    QVariantMap getPropertyTypeBookmarkByID(const QString& bookmarkId);
    // Every type active, then the bookmark's inactive ones inactive: 1, -1 unknown.
    int activatePropertyTypeBookmark(const QString& bkmId);
    int removePropertyTypeBookmarkByID(const QString& bkmId);
    // A bookmark of "Name" (made unique), "ID" (a new one when taken or empty), "Type" and the
    // types "PropertyTypes" leaves active per domain (else the current state); its identifier.
    QString addPropertyTypeBookmark(const QVariantMap& bookmarkConfig);

    // --- Wire modes of the geometry project ---
    // "reset" in any case clears every wire flag; another name shows that schema.
    void showWireModeSchema(const QString& name);
    void clearWireMode();
    // The geometric elements of the identifier list (";"-separated, of any domain).
    void setObjectsToWireMode(const QString& ids, bool wired);
    // A schema of the listed elements under the name, made unique ("name~(2)"); its name.
    QString createWireModeSchema(const QString& ids, const QString& wmName, bool overwrite);
    QString createWireModeSchema(const QString& ids, const QString& wmName);
    // The elements drawn as wire frame, each identifier followed by ";".
    QString getWired();
    int countWired();

    // --- Property scripts of the domains' providers ---
    // Per domain name the entries ("Name", "DataType", and for a registered type
    // "DisplayName", "Unit", "IsInheritable") of its scripts in table order.
    QVariantMap getPropertyScriptList();
    // The texts of the first script of the key among the domains' providers; empty without.
    QString getPropertyScriptCode(
        const QString& domain, const QString& pname, const QString& datatype);
    QString getPropertyScriptFgColor(
        const QString& domain, const QString& pname, const QString& datatype);
    QString getPropertyScriptBgColor(
        const QString& domain, const QString& pname, const QString& datatype);
    // 1 set, 0 no such script, -1 without a project.
    int setPropertyScriptCode(
        const QString& domain, const QString& pname, const QString& datatype, const QString& code);
    int setPropertyScriptFgColor(
        const QString& domain, const QString& pname, const QString& datatype, const QString& code);
    int setPropertyScriptBgColor(
        const QString& domain, const QString& pname, const QString& datatype, const QString& code);
    // A script in every provider of the domains; "Name" and "DataType" of the last one added.
    QVariantMap addPropertyScript(
        const QString& domain, const QString& pname, const QString& datatype, const QString& code);
    QVariantMap addPropertyScript(
        const QString& domain, const QString& pname, const QString& datatype);
    // The number of scripts removed, at most one per provider.
    int removePropertyScript(const QString& domain, const QString& pname, const QString& datatype);
    void propertyScriptClearCache();
    void propertyScriptClearCache(
        const QString& domain, const QString& pname, const QString& datatype);
    // "IsCached", and for a registered type "IsInheritable", "Unit", "DisplayName".
    QVariantMap getPropertyScriptOptions(
        const QString& domain, const QString& pname, const QString& datatype);
    // Sets the options the map holds: 1 done, 0 no such script, -1 without a project.
    int setPropertyScriptOptions(const QString& domain, const QString& pname,
        const QString& datatype, const QVariantMap& opt);

private:
    // The scripts' tables of the domains' providers, in the project's domain order.
    QList<PropertyCodeModel*> scriptTables(const QString& domain) const;
    // The first script of the key among them; null when none has it.
    PropertyCode* findScript(
        const QString& domain, const QString& pname, const QString& datatype) const;
    // Applies the change to that script: 1 done, 0 no such script, -1 no project.
    int changeScript(const QString& domain, const QString& pname, const QString& datatype,
        const std::function<void(PropertyCode&)>& change);
    QList<domainGeometry3D::GeometricElement*> geometricElements(const QString& ids) const;
    // The path of a marked slot: a bare name inside the project's folder; empty when the
    // project has no file then.
    QString projectRelativePath(const QString& path) const;
    // The next CSV record of the stream; false at its end or inside unclosed quotes.
    bool readCsvRecord(
        QTextStream& stream, QChar delimiter, QChar quote, QStringList& record) const;

    std::unique_ptr<QFile> outputFile;
    // The path the output file was opened under (a file opened in place forgets its name).
    QString outputPath;
    std::unique_ptr<QTextStream> outputStream;
    std::unique_ptr<QFile> csvFile;
    std::unique_ptr<QTextStream> csvStream;
    QChar csvDelimiter = QLatin1Char(';');
    QChar csvQuoteChar = QLatin1Char('"');
};

} // namespace domainBim
