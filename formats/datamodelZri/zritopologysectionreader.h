#pragma once

#include <QCoreApplication>
#include <QString>

class QXmlStreamReader;

namespace domainBuildingStructure {
class BuildingStructureElement;
} // namespace domainBuildingStructure

namespace datamodelZri {

class DataZri;

// Reads the "topologySection" of a zrixml document: the height references ("hRef") become the
// levels of a new building-structure model of the global project, and the relations of objects
// to their lower and upper levels ("hRefRel") go into the driver's level links, which the
// factory applies when it finishes the model. With "Create Building Structure" off the section
// is read over without effect.
//
// A level's identifier is "bs::" and its key, the prefix added once: levels written from an
// earlier import keep their identifiers however often they go round. The relation keeps the
// level keys without the prefix and qualifies the object like the object section does.
class ZriTopologySectionReader
{
    Q_DECLARE_TR_FUNCTIONS(ZriTopologySectionReader)

public:
    explicit ZriTopologySectionReader(DataZri& driver);

    // Reads the section the stream stands on, up to its end tag; does nothing on any other
    // element. False when the stream stopped early.
    bool readSection(QXmlStreamReader& reader);
    void readTopologySection(QXmlStreamReader& reader);
    void readHrefs(QXmlStreamReader& reader);
    void readHref(QXmlStreamReader& reader);
    void readHrefRel(QXmlStreamReader& reader);

    // The level key of a key as read: the mapped text without any "bs::" in front.
    static QString levelKey(const QString& mappedKey);
    // The identifier of the level of a key: "bs::" and the level key.
    static QString levelId(const QString& mappedKey);

private:
    QString mappedKey(const QStringRef& text) const;
    void logSkipped(const QString& text) const;

    DataZri& m_driver;
    domainBuildingStructure::BuildingStructureElement* m_root = nullptr;
    double m_unitFactor = 1.0;
};

// Makes the driver read "topologySection" elements with a ZriTopologySectionReader.
void registerTopologySectionReader(DataZri& driver);

} // namespace datamodelZri
