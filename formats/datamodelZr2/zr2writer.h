#pragma once

#include <domainBim/exportoptions.h>

#include <model/idmapping.h>

#include <basic/errorcode.h>
#include <basic/progress.h>

#include <geometry/point3d.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace model {
class Element;
class IContainer;
class IObject;
class IPropertyProvider;
class IProperty;
class MetaData;
} // namespace model

namespace domainGeometry3D {
class GeometricContainer;
class GeometricElement;
class GeometricProxy;
class Material;
class Model;
class ObjectAlignment;
class ObjectLines;
class ObjectText;
class Project;
class Surface;
} // namespace domainGeometry3D

namespace datamodelZr2 {

// The options of a zr2 export; the writer reads only those that every exporter shares.
struct ExportOptions : public domainBim::ExportOptions
{
};

// Writes one geometry model, or several written as one, into a zr2 stream: the header, the
// identifier table, the materials, the object hierarchy, the geometry and the property values.
// The caller owns the stream and decides about compression (see Zr2File). Identifiers are
// numbered from 0 in the order in which the writer registers them; every coordinate written
// gets the translation offset added.
class Zr2Writer : public basic::IProgressDelegate, public model::IdIndexMapper
{
    Q_DECLARE_TR_FUNCTIONS(Zr2Writer)

public:
    // Looks up the key texts that a property-type bookmark of the given name marks inactive.
    using BookmarkLookup = std::function<QSet<QString>(const QString& bookmarkName)>;

    // The project answers the visibility of objects and holds the active property types.
    explicit Zr2Writer(domainGeometry3D::Project* project);
    ~Zr2Writer() override;

    // True when everything was written; a cancelled write ends with the set section tag and
    // the result "Aborted"; a stream that did not take every byte gives the result -1.
    bool writeModel(
        domainGeometry3D::Model* model, QDataStream& stream, basic::IProgress* progress);
    bool writeConsolidatedModel(const QList<domainGeometry3D::Model*>& models, QDataStream& stream,
        basic::IProgress* progress);

    // Code 1 after a complete write, -1 "Aborted" after a cancelled one or -1 with its text
    // after a failed one, 0 before any.
    const basic::ErrorCode& result() const { return m_result; }

    // What the model holds that the format cannot carry, one text per kind, first the elements
    // it has no record for (domainGeometry3D::LeftOutElements); empty when the model writes
    // whole. A text item keeps only its rotation about z.
    static QStringList losesData(const domainGeometry3D::Model* model);

    // The project's translation offset, used and recorded with the option writeTranslation;
    // none means the project's translation is switched off.
    void setProjectTranslation(const std::optional<geometry3D::Point>& offset);
    // The time recorded as the export's creation; the current time when it is not valid.
    void setExportTime(const QDateTime& time) { m_exportTime = time; }
    // Answers the option propertyTypeBookmark; without it no key is excluded.
    void setBookmarkLookup(const BookmarkLookup& lookup) { m_bookmarkLookup = lookup; }

    ExportOptions exportOptions;

private:
    // The progress object current for the length of a write, the previous one restored.
    class ProgressScope;

    // Filter -------------------------------------------------------------------------------
    bool isShown(const model::IObject* object) const;
    bool passes(const model::IObject* object) const;
    bool writesSurface(const domainGeometry3D::Surface* surface) const;
    bool writesTopLevel(const domainGeometry3D::GeometricContainer* container) const;
    bool writesProxy(const domainGeometry3D::GeometricProxy* proxy) const;
    // The container's geometry element when its record is written.
    domainGeometry3D::GeometricElement* writtenGeometry(
        const domainGeometry3D::GeometricContainer* container) const;
    void buildKeptContainers(const QList<domainGeometry3D::Model*>& models);
    void collectUsedMaterials(
        const model::IContainer* container, QList<domainGeometry3D::Material*>& used) const;
    void prepareMaterials(const QList<domainGeometry3D::Model*>& models);
    domainGeometry3D::Material* materialOf(const domainGeometry3D::GeometricElement* element) const;
    void computeTranslation();

    // Writing ----------------------------------------------------------------------------------
    bool writeModels(const QList<domainGeometry3D::Model*>& models, const model::MetaData& header,
        QDataStream& stream);
    void writeHeader(const model::MetaData& metaData, QDataStream& stream) const;
    void setUpIdMapping(const QList<domainGeometry3D::Model*>& models);
    void registerObjects(const model::IContainer* container, const domainGeometry3D::Model* model);
    void registerObject(const model::Element* object, const domainGeometry3D::Model* model);
    void writeIdMapping(QDataStream& stream) const;
    void writeMaterials(QDataStream& stream);
    void writeObjectSection(const QList<domainGeometry3D::Model*>& models, QDataStream& stream);
    QList<model::Element*> writtenChildren(const model::IContainer* container) const;
    int countObjects(const model::IContainer* container) const;
    void writeChild(model::Element* child, QDataStream& stream);
    void writeContainer(domainGeometry3D::GeometricContainer* container, QDataStream& stream);
    void writeObject3D(domainGeometry3D::Surface* surface, QDataStream& stream);
    void writeProxy(domainGeometry3D::GeometricProxy* proxy, QDataStream& stream);
    void writeElementRecord(model::Element* element, QDataStream& stream);
    void writeObjectAlignment(const domainGeometry3D::ObjectAlignment* alignment, qint32 index,
        qint32 materialIndex, QDataStream& stream) const;
    void countWritten(const QString& statusText);
    void writeDataSection(const QList<domainGeometry3D::Model*>& models, QDataStream& stream);
    void collectDataRecords(const domainGeometry3D::GeometricContainer* container,
        QList<model::Element*>& records) const;
    void collectElementData(model::Element* element, QList<model::Element*>& records) const;
    void collectSurfaceData(
        domainGeometry3D::Surface* surface, QList<model::Element*>& records) const;
    // Called on the threads that format the data records.
    void writeDataRecord(model::Element* element, QDataStream& stream) const;
    void writeDataLines(const domainGeometry3D::ObjectLines* lines, QDataStream& stream) const;
    void writeDataText(const domainGeometry3D::ObjectText* text, QDataStream& stream) const;
    void writeDataAlignment(
        const domainGeometry3D::ObjectAlignment* alignment, QDataStream& stream) const;
    void writeDataContainer(
        const domainGeometry3D::GeometricContainer* container, QDataStream& stream) const;

    // Properties -------------------------------------------------------------------------------
    void writePropertySection(QDataStream& stream);
    void writeConsolidatedPropertySection(
        const QList<domainGeometry3D::Model*>& models, QDataStream& stream);
    bool writesWholeRepository() const;
    void writeWholeRepository(QDataStream& stream);
    void writeCollected(const QList<domainGeometry3D::Model*>& models, QDataStream& stream);
    void writeTypeRecords(const QStringList& keyTexts, QDataStream& stream);
    void writeValueRecord(const QString& objectId, const model::IProperty* value, int count,
        int total, int every, QDataStream& stream);
    void endPropertySection();

    int objectIndex(const QString& id) const;

    domainGeometry3D::Model* m_currentModel = nullptr;
    basic::ErrorCode m_result;
    domainGeometry3D::Project* m_project = nullptr;
    QMap<QString, int> m_typeIndex;
    QList<domainGeometry3D::Material*> m_materials;
    QList<domainGeometry3D::Material*> m_extraMaterials;
    int m_written = 0;
    int m_total = 0;
    QSet<const model::IContainer*> m_keptContainers;
    geometry3D::Point m_offset;
    std::optional<geometry3D::Point> m_projectTranslation;
    bool m_translated = false;
    QDateTime m_exportTime;
    BookmarkLookup m_bookmarkLookup;
};

} // namespace datamodelZr2
