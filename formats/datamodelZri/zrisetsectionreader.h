#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QString>

class QXmlStreamReader;

namespace model {
class Element;
class IContainer;
} // namespace model

namespace domainGeometry3D {
class GeometricContainer;
class Project;
class SmartSetContainer;
} // namespace domainGeometry3D

namespace datamodelZri {

class DataZri;

// Reads the "setSection" of a zrixml document into the selection-set tree of the global
// project's geometry project: plain sets with their members, smart sets and their rules. A
// member is an element or a composite container of the running import, of the model being
// built or of any model of the project; a member that names nothing of that kind (an unknown
// or skipped object, a set) is passed over.
class ZriSetSectionReader
{
    Q_DECLARE_TR_FUNCTIONS(ZriSetSectionReader)

public:
    explicit ZriSetSectionReader(DataZri& driver);

    // Reads the section the stream stands on, up to its end tag, below the root (the root of
    // the selection-set tree for an import).
    static void readSetSection(
        DataZri& driver, domainGeometry3D::GeometricContainer* root, QXmlStreamReader& reader);

    // The members of a "set" element into the container.
    void readSet(model::IContainer* container, QXmlStreamReader& reader);
    // One "container" element: a new set or smart set under the parent, with its members and
    // sub-sets.
    void readContainer(
        domainGeometry3D::Project& project, model::IContainer* parent, QXmlStreamReader& reader);
    // The "smRuleList" element: the rules of the smart sets read before it.
    void readSetRules(QXmlStreamReader& reader);

private:
    void read(domainGeometry3D::GeometricContainer* root, QXmlStreamReader& reader);
    model::Element* findMember(const QString& text) const;

    DataZri& m_driver;
    QHash<QString, domainGeometry3D::SmartSetContainer*> m_smartSets;
    int m_depth = 0;
};

} // namespace datamodelZri
