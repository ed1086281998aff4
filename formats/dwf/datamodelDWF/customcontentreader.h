#pragma once

#include "dwfpropertydata.h"
#include "dwftoolkit.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace domainGeometry3D {
class GeometricContainer;
} // namespace domainGeometry3D

namespace datamodelDWF {

class DataDWF;

// Turns the entities and objects of a package's content definition into the container tree
// of the model with their properties. An object takes the records of the entity it renders
// (received before it) ahead of its own.
class CustomContentReader : public DWFToolkit::DWFContentReader
{
    Q_DECLARE_TR_FUNCTIONS(DataDWF)

public:
    explicit CustomContentReader(DataDWF* owner);
    ~CustomContentReader() override;

    void notifyEndElement(const QString& name) override;
    DWFToolkit::DWFEntity* provideEntity(
        DWFToolkit::DWFEntity* entity, const QStringList& references) override;
    DWFToolkit::DWFObject* provideObject(
        DWFToolkit::DWFObject* object, const QStringList& references) override;
    DWFToolkit::DWFNode* provideNode(
        DWFToolkit::DWFNode* node, const QStringList& references) override;
    void resolveEntities() override;
    void resolveObjects() override;

    DWFToolkit::DWFEntity* readEntity(DWFToolkit::DWFEntity* entity, const QStringList& references);
    DWFToolkit::DWFObject* readObject(DWFToolkit::DWFObject* object, const QStringList& references);
    DWFToolkit::DWFNode* readNode(DWFToolkit::DWFNode* node, const QStringList& references);

private:
    bool cancelled();
    void countReference(const QStringList& references);
    // The records of the entity (copies, owned by the caller) followed by the own ones.
    QList<DwfPropertyData*> withEntityRecords(
        const QString& entityId, const QList<DwfPropertyData*>& own) const;
    void addChildObjects(const DWFToolkit::DWFObject& object,
        domainGeometry3D::GeometricContainer* parent, int depth);

    DataDWF* m_owner;
    QSet<QString> m_seenReferences;
    QHash<QString, QList<DwfPropertyData>> m_entityRecords;
    quint64 m_entityCount = 0;
    quint64 m_referenceCount = 0;
    quint64 m_nodeCount = 0;
};

} // namespace datamodelDWF
