#pragma once

#include <basic/errorcode.h>
#include <basic/serializable.h>
#include <geometry/point3d.h>
#include <geometry/str.h>
#include <model/importoptionsbase.h>

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QString>

namespace domainBim {

// The settings every importer reads: the import dispatch fills them, the format's factory and
// reader take a copy, and the project keeps one with each imported document so that a reload
// repeats the import alike. A plain copyable value. The map form holds the attributes of the
// document's import element, as texts.
class ImportOptions : public model::ImportOptionsBase, public basic::ISerializable
{
    Q_DECLARE_TR_FUNCTIONS(ImportOptions)

public:
    ImportOptions() = default;
    ImportOptions(const ImportOptions& other) = default;
    ImportOptions& operator=(const ImportOptions& other) = default;
    ~ImportOptions() override;

    // Stores the angle (degrees) and keeps its sine and cosine.
    void setRotationAngle(double degrees);
    // Scale, then the move of the offset to the origin, then the rotation about Z around the
    // rotation point.
    geometry3D::STR getTransformation() const;

    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // Reads the attributes present. A value that does not parse (also a non-finite number or an
    // axis index outside 0 to 2) leaves the whole record unchanged and gives false.
    bool fromVariantMap(const QVariantMap& map) override;

    // The import rules (filterBookmarks) by position. The replacing operations copy rule i,
    // change the copy and assign it back; an index out of range changes nothing and gives
    // false.
    bool setImportRule(int ruleIndex, const model::FilterBookmark& rule);
    bool addImportRuleCondition(int ruleIndex, const model::Filter& condition);
    // Removes condition j of rule i.
    bool removeImportRuleCondition(int ruleIndex, int conditionIndex);
    // Condition j of rule i takes the pattern, key and enabled flag of the condition.
    bool setImportRuleCondition(int ruleIndex, int conditionIndex, const model::Filter& condition);
    // The import-rule file ("ImportRules"): the object flags, the translation, the rotation
    // and the rules, without namespace, run mode or scale. Written whole: code 1 when
    // written, -1 when the file cannot be written (an existing file then stays as it was).
    basic::ErrorCode writeImportRules(const QString& fileName) const;
    // Replaces the rules and the settings of the file by those it holds; import openings,
    // import generic objects and create building structure are true unless the file says
    // otherwise. Code 1 when read, with a warning text when numbers beyond any real site were
    // read as 0; -1 when the file is missing or cannot be opened, -2 when it is malformed, cut
    // short or no import-rule file: then the options stay as they were.
    basic::ErrorCode readImportRules(const QString& fileName);

    bool removeEmptyContainers = false;
    double scale = 1.0;
    geometry3D::Point offset;
    // The reference system (as PROJ names it, "EPSG:31468") that a reader whose file names its
    // own carries the coordinates into before the offset moves them; empty keeps them as the
    // file writes them.
    QString referenceSystem;
    // The reference system (as PROJ names it) that such a reader takes a file's coordinates in
    // when the file names none; empty takes them as they stand.
    QString fileReferenceSystem;
    double rotationAngle = 0.0;
    double rotationSine = 0.0;
    double rotationCosine = 1.0;
    geometry3D::Point rotationPoint;
    bool swapAxes = false;
    int axisIndex[3] = {0, 1, 2};
    QString unit;
    bool importHiddenLayers = false;
    bool groupObjects = true;
    bool resolveReferences = true;
    bool importBlockAttributes = false;
    bool importOpenings = true;
    bool importGenericObjects = false;
    bool importObjectData = true;
    bool keepPolygonData = false;
    bool createBuildingStructure = true;
    bool integrateBuildingStructure = true;
    bool replaceComposites = false;
    bool relabel = false;
    bool import2DGeometry = false;
    // Free for an importer's own use; never persisted.
    bool auxiliaryFlag = true;
    bool importTextures = true;
    bool importAdditionalProperties = true;
    QDateTime additionalPropertiesImported;
    // Free for an importer's own use; never persisted.
    QString auxiliaryText;
    bool runPostProcess = false;
    bool ifcCCWFaces = true;
    bool ifcSewShells = false;
    bool ifcFasterBooleans = false;
    bool ifcDisableOpeningSubtractions = false;
    bool ifcCharCM = false;
    bool readAllProperties = true;
    bool ifcUseTag = false;
    bool ifcSimpleRebar = true;
    bool ifcFixShapes = true;
    bool ifcImportAnnotations = false;
    bool ifcImportAlignments = false;
    bool createTypes = false;
    double ifcModelPrecision = 1e-5;
    bool mergeLines = false;
    int mergeFacesMode = 1;
    bool createBackSides = false;
    bool flattenHierarchy = false;
    int mergePropertiesMode = 0;
    bool groupProperties = false;
    bool importProfiles = false;
    bool importCrossSections = false;
    int colourShift[3] = {0, 0, 0};
    int dataPointReduction = 1;
    QChar columnSeparator = QLatin1Char(',');
    QColor transparencyColour;
    // An ortho image whose world file gives a positive y pixel size is turned north up.
    bool flipImage = false;
    bool useGuid = true;
    QString pointFile;
    int levelOfDetail = -1;
};

} // namespace domainBim
