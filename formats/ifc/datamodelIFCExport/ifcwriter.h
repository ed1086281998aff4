#pragma once

#include "elementpropertykeys.h"
#include "exportoptions.h"
#include "ifcfilebuilder.h"

#include <basic/errorcode.h>
#include <basic/progress.h>
#include <model/filter.h>
#include <model/propertydata.h>
#include <model/propertytype.h>

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QSet>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

namespace domainBim {
class BimProject;
struct ExportOptionsProperties;
} // namespace domainBim
namespace domainGeometry3D {
class GeometricContainer;
class GenericElement;
class Model;
class ObjectAlignment;
class Project;
class Surface;
} // namespace domainGeometry3D
namespace model {
class Element;
class IContainer;
class IContainerObject;
class IPropertyProvider;
} // namespace model

namespace datamodelIFC {

// One rule of a type-mapping file: objects whose value of the property matches the pattern get
// the IFC type.
class IfcTypeMappingRule : public model::Filter
{
public:
    IfcTypeMappingRule(
        const QString& pattern, const model::PropertyTypeKey& key, const QString& ifcType);
    const QString& getIfcType() const { return m_ifcType; }
    // Whether the object's value of the rule's property (inherited values included) matches
    // the pattern; false when the object has no such value or there is no provider.
    bool check(model::IPropertyProvider* provider, model::IContainerObject* object) const;

private:
    QString m_ifcType;
};

// The IFC exporter, one per export: constructed with the application project, one entry
// operation, destroyed. It writes geometric objects of the system as one IFC4 file (IFC4X1
// with the option ifc4x1) in the STEP physical file form: header, owner history, the project
// with its units, the spatial structure, one product per object with its placement (relative
// to its spatial element or host), a triangulated body with its colours, openings, property
// sets, grids and alignments. Coordinates are model metres.
//
// Results (getErrorCode): 1 written; 0 "Aborted" (the user cancelled; nothing written); -1 a
// model holds elements the file has no record for (domainGeometry3D::LeftOutElements: point
// clouds), with the reason, before anything is written; -2 "No Geometry Model"; -3 "No
// Geometry Project"; -4 "Export aborted." (the properties export cancelled inside its loop);
// -5 the file could not be written, with the reason. The file is
// written whole: after any failure or cancellation a file that stood at the name stays as it
// was, and no new file is left behind.
class IfcWriter : public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(IfcWriter)

public:
    using Instance = IfcModelFile::Instance;

    // Keeps the application project and its geometry project; either may be null.
    explicit IfcWriter(domainBim::BimProject* globalProject);
    ~IfcWriter() override;

    basic::ErrorCode getErrorCode() const { return m_errorCode; }

    bool exportDocument(domainGeometry3D::Model* model, const ExportOptions& options,
        const QString& fileName, basic::IProgress* progress);
    bool exportProject(const QList<domainGeometry3D::Model*>& models, const ExportOptions& options,
        const QString& fileName, basic::IProgress* progress);
    // Products and property sets of chosen objects with chosen properties, without geometry.
    bool exportProperties(const QMap<int, QSet<model::Element*>>& objectsByDomain,
        const QMap<int, QSet<model::PropertyTypeKey>>& propertyKeysByDomain,
        const domainBim::ExportOptionsProperties& propertiesOptions, basic::IProgress* progress);

    // The object dispatch: parent is the spatial element or product the object belongs to.
    void writeElement(model::Element* element, Instance* parent, IfcFileBuilder& builder);

    // --- element writers
    Instance* writeSurface(
        domainGeometry3D::Surface* surface, Instance* parent, IfcFileBuilder& builder);
    Instance* writeGenericElement(
        domainGeometry3D::GenericElement* element, Instance* parent, IfcFileBuilder& builder);
    Instance* writeAssembly(
        domainGeometry3D::GeometricContainer* container, Instance* parent, IfcFileBuilder& builder);
    bool writeGrid(
        domainGeometry3D::GeometricContainer* container, Instance* parent, IfcFileBuilder& builder);
    bool writeAlignment(
        domainGeometry3D::ObjectAlignment* alignment, Instance* parent, IfcFileBuilder& builder);

    // --- header, project, spatial structure
    void writeHeaderAndProject(IfcFileBuilder& builder);
    void createSpatialContainmentFromIfcType(
        IfcFileBuilder& builder, model::IContainer* container, Instance* parent);
    void createSpatialContainmentFromBuildingStructure(IfcFileBuilder& builder,
        domainBuildingStructure::BuildingStructureModel* buildingStructureModel);
    void createDefaultSpatialStructure(IfcFileBuilder& builder);
    bool hasVisibleElement(model::IContainer* container) const;
    void setGlobalCoordinatesToProject(IfcFileBuilder& builder);

    // --- properties
    void writeProperties(model::Element* element, Instance* product, IfcFileBuilder& builder);
    void collectPropertiesBySet(
        model::Element* element, QMultiMap<QString, model::zriPropertyData>& sets);
    void collectProperties(model::Element* element, IfcFileBuilder::PropertyRecords& records);
    void collectSelectedPropertiesBySet(model::Element* element,
        const QMap<int, QSet<model::PropertyTypeKey>>& selectedKeys,
        const domainBim::ExportOptionsProperties& propertiesOptions,
        QMultiMap<QString, model::zriPropertyData>& sets);
    // The set name of a property name: the part before the first ":" when that colon is neither
    // the first character nor the last; else empty.
    static QString setNameOf(const QString& propertyName);
    // The set name of a collected property: the IFC set its type was imported from when the
    // name begins with it, a colon and at least one character, so that a set name with colons
    // stays whole; else the set name of the property name.
    static QString setNameOf(const model::zriPropertyData& record);

    // --- IFC types
    bool readTypeMappingFile(const QString& fileName);
    QString getIfcType(model::IContainerObject* object);
    QString getIfcTypeFromMappingRules(model::IContainerObject* object);
    const std::vector<std::unique_ptr<IfcTypeMappingRule>>& typeMappingRules() const
    {
        return m_typeMappingRules;
    }

private:
    // The property types of one provider, asked once per export.
    struct ProviderTypes
    {
        model::IPropertyProvider* provider = nullptr;
        QStringList keyTexts; // in text order; empty when narrowed
        QHash<QString, model::PropertyTypeKey> keys;
        bool narrowed = false; // asked per element for the keys it may have
    };

    // The unit and datatype name of a registered property type, by key text.
    struct RegisteredType
    {
        QString unit;
        QString dataTypeName;
        // The IFC type the values were imported with (the property type's), else empty.
        QByteArray valueType;
        // The IFC set the values were imported from (the property type's), else empty.
        QString ifcSet;
    };

    // collectSelectedPropertiesBySet as one list in key order, with the IFC type of each record
    // when valueTypes is given.
    void collectSelectedProperties(model::Element* element,
        const QMap<int, QSet<model::PropertyTypeKey>>& selectedKeys,
        const domainBim::ExportOptionsProperties& propertiesOptions,
        IfcFileBuilder::PropertyRecords& records, QVector<QByteArray>* valueTypes);
    // The records grouped by set name (ascending) and related to the product: a property set
    // of each set's values and an element quantity of its quantities (the records whose IFC
    // type is a quantity).
    void writePropertySets(IfcFileBuilder::PropertyRecords records, QVector<QByteArray> valueTypes,
        Instance* product, IfcFileBuilder& builder);
    // The providers' types, asked once per export; false without providers.
    bool prepareProviders();
    // The value of the object as the geometry project's getProperty gives it (no inherited
    // values), read as the property sets read it: from the project's values and then from the
    // sources that list the type. False where the project has to be asked itself (a computed
    // value, a formula, the project not among the prepared providers); else true, with an
    // invalid value where it has none.
    bool readProjectValue(
        model::IContainerObject* object, const QString& name, int dataType, QVariant& value);
    // collectProperties, with the IFC type of each record when valueTypes is given.
    void collectProperties(model::Element* element, IfcFileBuilder::PropertyRecords& records,
        QVector<QByteArray>* valueTypes);

    // Appends one collected property; unit and datatype name from the registered type, else
    // empty.
    void appendRecord(IfcFileBuilder::PropertyRecords& records, const model::Element* element,
        const QString& keyText, const model::PropertyTypeKey& key, const QVariant& value,
        QByteArray* valueType = nullptr);
    // Whether the file has a record for every element of the models; false, with the refusal
    // as the result, when one of them holds elements it would leave out.
    bool recordsEveryElement(const QList<domainGeometry3D::Model*>& models);
    // The models a project export may write geometric elements of: with visible objects only,
    // those with one not hidden.
    QList<domainGeometry3D::Model*> writtenModels(
        const QList<domainGeometry3D::Model*>& models, bool visibleOnly) const;
    void begin(basic::IProgress* progress, const QString& fileName);
    bool finish(IfcFileBuilder& builder);
    bool writeFile(IfcFileBuilder& builder);
    bool runElementLoop(
        IfcFileBuilder& builder, const QList<model::Element*>& objects, bool strictAssignment);
    QString exportedId(const model::Element* element) const;
    // The spatial element or product an object is written under: the one assigned to it, else
    // the nearest one of its containers, else the first spatial element of the file; null
    // when the file has none.
    Instance* parentOf(const model::Element* element, IfcFileBuilder& builder);
    QString stringProperty(
        model::IContainerObject* object, const QString& name, model::IPropertyProvider* provider);
    bool doubleProperty(model::IContainerObject* object, const QString& name, double& value);
    void setTag(model::Element* element, Instance* product, IfcFileBuilder& builder);
    int isVisible(const model::Element* element) const;
    bool isExcluded(const QString& keyText) const;
    void prepareExcludedKeys();
    Instance* placementOf(Instance* product, IfcFileBuilder& builder);
    Instance* placementAt(
        Instance* parent, const geometry3D::Point& origin, IfcFileBuilder& builder);
    domainGeometry3D::ObjectAlignment* findGradient(domainGeometry3D::ObjectAlignment* alignment);

    ExportOptions m_options;
    domainGeometry3D::Model* m_currentModel = nullptr;
    domainGeometry3D::Project* m_geometryProject = nullptr;
    domainBim::BimProject* m_navigatorProject = nullptr;
    domainBuildingStructure::BuildingStructureModel* m_buildingStructureModel = nullptr;
    QSet<const model::Element*> m_processedElements;
    QHash<const model::Element*, Instance*> m_spatialElementOf;
    // The spatial element written for a container of the model.
    QHash<const model::Element*, Instance*> m_writtenSpatialElements;
    Instance* m_fallbackSpatialElement = nullptr;
    bool m_fallbackSpatialElementFound = false;
    QHash<QString, Instance*> m_productsById;
    std::vector<std::unique_ptr<IfcTypeMappingRule>> m_typeMappingRules;
    basic::ErrorCode m_errorCode;
    QString m_fileName;
    // The property types of each provider of the options, asked once per export.
    std::vector<ProviderTypes> m_providerTypes;
    std::unique_ptr<ElementPropertyKeys> m_elementKeys;
    // Whether the element loop has put the providers in rank order.
    bool m_providersRanked = false;
    // The working lists of collectProperties, kept from one element to the next.
    QVector<const QString*> m_keyTexts;
    QVector<const model::PropertyTypeKey*> m_keys;
    QVector<const ElementPropertyKeys::Route*> m_routes;
    QVector<const QString*> m_wantedTexts;
    QVector<const model::PropertyTypeKey*> m_wantedKeys;
    QVector<const ElementPropertyKeys::Route*> m_wantedRoutes;
    QVector<ElementPropertyKeys::Reading> m_readings;
    QVector<QVariant> m_values;
    QHash<QString, RegisteredType> m_registeredTypes;
    QSet<QString> m_excludedKeys;
    bool m_activeOnly = false;
};

} // namespace datamodelIFC
