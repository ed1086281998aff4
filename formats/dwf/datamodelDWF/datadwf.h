#pragma once

#include "dwfpropertydata.h"

#include <geometry/matrix.h>

#include <basic/progress.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace DWFToolkit {
class DWFContent;
class DWFEModelSection;
class DWFManifest;
class DWFObjectDefinition;
class DWFDefinedObjectInstance;
class DWFProperty;
class DWFPropertyContainer;
class DWFSection;
struct tPackageInfo;
} // namespace DWFToolkit

namespace domainGeometry3D {
class GeometricContainer;
} // namespace domainGeometry3D

namespace datamodelDWF {

class Factory;

// The description of one section of a package.
struct SectionDef
{
    QString name;
    QString author;
    QDateTime created;
    QString creator;
    QString unit;
    double scale = 0.0;
    vmp::aMatrix transform;
    DWFToolkit::DWFEModelSection* eModelSection = nullptr;
    bool has3DGraphics = false;
    bool hasContentDefinition = false;
    bool hasObjectDefinition = false;
    bool isEModel = false;
};

// Reads one DWF or DWFx package into the factory's model: the object tree with its
// properties from the content or object definitions, the geometry of the W3D streams, the
// companion ".pxml" property file, then the factory's post-processing. One reader per file.
class DataDWF : public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(DataDWF)

public:
    DataDWF();
    ~DataDWF() override;

    // Status: 1 read, 2 read in part (a W3D stream stopped early: what was read before is
    // kept and the error line names what was left out), 0 nothing read or cancelled, -1 no
    // such file, -2 not a supported package (or no eModel in the first section, or an eModel
    // without 3D graphics), -3 an eModel without object data, -4 a W3D stream that is not one
    // (no stream header), -5 the content could not be read (the model is deleted).
    void importFile(
        Factory* factory, const QString& fileName, int& status, basic::IProgress* progress);

    // Section description, node table and object tree ------------------------------------------
    SectionDef readSectionDef(DWFToolkit::DWFSection* section);
    bool buildNodeIDObjectIDHash(DWFToolkit::DWFContent* content);
    bool buildObjectTreeFromObjectDef(
        domainGeometry3D::GeometricContainer* root, DWFToolkit::DWFEModelSection* section);
    void addDefinedInstance(domainGeometry3D::GeometricContainer* parent,
        const DWFToolkit::DWFObjectDefinition& definition,
        const DWFToolkit::DWFDefinedObjectInstance& instance, int depth);
    // The records of an element's properties (owned by the caller); the identifier and the
    // label are updated in place, and the values of its "id" properties, which the property
    // files name it by, are added to `guids`.
    QList<DwfPropertyData*> collectProperties(const DWFToolkit::DWFPropertyContainer& properties,
        QString& id, QString& name, bool& hasOwnId, int depth, QStringList& guids);
    void getCustomizedAttributes(const DWFToolkit::DWFProperty* property, DwfPropertyData& record);
    static void removeLabelNumber(QString& label);

    // W3D geometry ------------------------------------------------------------------------------
    // Reads the section's own W3D stream. False when the section has no usable 3D stream or
    // the stream has no stream header; true when it was read, also in part (an opcode the
    // reader does not know, a damaged or cut off stream: the error line says what was kept
    // and what was left out, streamState() tells), or the user cancelled.
    bool readW3DStream(DWFToolkit::DWFSection* section);
    enum class StreamState { Whole, Partial, Unread };
    // Holds the elements of the stream just read against the volumes and areas the objects
    // state: when those give the stream in another length unit than the section names, the
    // elements are scaled to it (and the log says so).
    void checkStatedUnits();
    StreamState streamState() const { return m_streamState; }

    Factory* factory() const { return m_factory; }
    // The companion property file of a package: the path up to its last "." and ".pxml".
    static QString companionFileName(const QString& fileName);

    // Package checks ----------------------------------------------------------------------------
    static bool checkPackageInfo(const DWFToolkit::tPackageInfo& info, QString& versionText);
    void checkManifest(DWFToolkit::DWFManifest* manifest);
    // True when the package holds 2D sheets and no 3D model section.
    static bool holdsOnly2DSheets(const DWFToolkit::DWFManifest& manifest);
    int readUserDefinedProperties(const DWFToolkit::DWFPropertyContainer& properties,
        QHash<QString, DwfPropertyData>& result);

private:
    Factory* m_factory = nullptr;
    basic::IProgress* m_progress = nullptr;
    qint64 m_streamBytes = 0;
    qint64 m_objectCount = 0;
    // The number of the section being read (from 1), and the object IDs its object
    // definition gave so far.
    int m_sectionNumber = 0;
    QSet<QString> m_sectionIds;
    StreamState m_streamState = StreamState::Whole;
};

} // namespace datamodelDWF
