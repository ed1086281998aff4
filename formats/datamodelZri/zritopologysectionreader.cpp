/*
 * Turns the height references of a document into building-structure levels and notes which objects
 * belong to which levels. The driver calls the registered function on the section; control then
 * runs from readSection() through readTopologySection() to readHrefs(), which fixes the unit
 * factor and the root element before handing each entry to readHref() or readHrefRel(). Levels and
 * relations meet only through their keys, which both bring to the same form with levelKey(). The
 * relations are left in the driver, not applied here.
 */
#include "zritopologysectionreader.h"

#include "datazri.h"
#include "factorybase.h"
#include "zriformat.h"
#include "zrinames.h"

#include <model/idmapping.h>

#include <domainBim/bimproject.h>
#include <domainBim/domainbuildingstructure.h>

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructureproject.h>

#include <domainGeometry3D/geometrymodel.h>

#include <geometry/plane.h>
#include <geometry/sitelimits.h>

#include <QFileInfo>
#include <QXmlStreamReader>
#include <QtDebug>

#include <cmath>

namespace datamodelZri {

namespace {

// A unit factor below this is what an empty unit or one the catalogue does not hold gives.
const double smallestUnitFactor = 1e-6;

const QString levelSeparator = QStringLiteral("::");

QString levelPrefixText()
{
    return names::levelPrefix + levelSeparator;
}

} // namespace

ZriTopologySectionReader::ZriTopologySectionReader(DataZri& driver)
    : m_driver(driver)
{
}

// Strips the prefix as often as it is repeated: "bs::bs::L1" and "bs::L1" both give "L1". A text
// that is nothing but prefixes gives an empty key, which readHref() refuses.
QString ZriTopologySectionReader::levelKey(const QString& mappedKey)
{
    const QString prefix = levelPrefixText();
    QString key = mappedKey;
    while (key.startsWith(prefix))
        key.remove(0, prefix.size());
    return key;
}

// Strips before adding, so "L1" and "bs::L1" both give "bs::L1".
QString ZriTopologySectionReader::levelId(const QString& mappedKey)
{
    return levelPrefixText() + levelKey(mappedKey);
}

// The mapping comes before the prefix is stripped, so it sees the text as the file has it.
QString ZriTopologySectionReader::mappedKey(const QStringRef& text) const
{
    return model::mapId(m_driver.idMapping(), text.toString());
}

void ZriTopologySectionReader::logSkipped(const QString& text) const
{
    m_driver.progressError(QStringLiteral("[%1] ").arg(m_driver.fileName()) + text);
}

// On another element the stream is not moved, and the result is still true unless the stream
// already has an error.
bool ZriTopologySectionReader::readSection(QXmlStreamReader& reader)
{
    if (!reader.isStartElement() || reader.name() != names::topologySection)
        return !reader.hasError();
    m_driver.progressMessage(tr("[%1] Reading 'topologySection' ...").arg(m_driver.fileName()));
    readTopologySection(reader);
    return !reader.hasError();
}

void ZriTopologySectionReader::readTopologySection(QXmlStreamReader& reader)
{
    qDebug().noquote() << "<ZriTopologySectionReader::readTopologySection>";
    const FactoryBase* factory = m_driver.factory();
    // Without a factory, or with the option off, the lists are skipped unread, so neither levels
    // nor relations arise.
    const bool createBuildingStructure = factory && factory->options.createBuildingStructure;
    while (reader.readNextStartElement()) {
        if (reader.name() == names::hRefs && createBuildingStructure)
            readHrefs(reader);
        else
            reader.skipCurrentElement();
    }
    qDebug().noquote() << "</ZriTopologySectionReader::readTopologySection>";
}

// Creates a new structure model for the list and sets the state that readHref() works with, so the
// entries must not be read before it.
void ZriTopologySectionReader::readHrefs(QXmlStreamReader& reader)
{
    qDebug().noquote() << "<ZriTopologySectionReader::readHrefs>";
    const QString unit = reader.attributes().value(names::unit).toString();
    m_unitFactor = unitScale(unit);
    // The negated comparison also catches a factor that is not a number, which a plain "less than"
    // would let through. A factor of 0.001 is kept, while 0 falls back to 1, which takes the
    // heights as they stand.
    if (!(m_unitFactor >= smallestUnitFactor) || !std::isfinite(m_unitFactor))
        m_unitFactor = 1.0;

    // Cleared first, so that a second list in the section cannot add to the first one's model. If
    // it stays null, the levels are dropped but the relations are still noted.
    m_root = nullptr;
    domainBim::BimProject* globalProject = m_driver.globalProject();
    if (globalProject && globalProject->getDomainBuildingStructure()) {
        domainBuildingStructure::BuildingStructureModel* structure
            = globalProject->getDomainBuildingStructure()->getProject()->createModel();
        structure->setName(
            QStringLiteral("BS Model [%1]").arg(QFileInfo(m_driver.filePath()).completeBaseName()));
        // The structure takes over the metadata of the model being built, if there is one.
        const FactoryBase* factory = m_driver.factory();
        if (factory && factory->model)
            structure->getMetaData() = factory->model->getMetaData();
        m_driver.setBuildingStructureModel(structure);
        m_root = structure->getRootElement();
    } else {
        logSkipped(tr("No building structure to take the height references."));
    }

    while (reader.readNextStartElement()) {
        if (reader.name() == names::hRef)
            readHref(reader);
        else if (reader.name() == names::hRefRel)
            readHrefRel(reader);
        else
            reader.skipCurrentElement();
    }
    qDebug().noquote() << "</ZriTopologySectionReader::readHrefs>";
}

void ZriTopologySectionReader::readHref(QXmlStreamReader& reader)
{
    // Copied first, because skipping moves the stream. With the skip done up front, each return
    // below leaves the stream at the end of the element.
    const QXmlStreamAttributes attributes = reader.attributes();
    reader.skipCurrentElement();
    const QString key = levelKey(mappedKey(attributes.value(names::id)));
    QString name = attributes.value(names::name).toString();
    // Without a key no relation could ever find the level.
    if (key.isEmpty()) {
        logSkipped(tr("Height reference [%1] without ID skipped.").arg(name));
        return;
    }
    // Silent, since readHrefs() has already reported the missing structure once for the whole
    // list.
    if (!m_root)
        return;
    // A height left out or malformed reads as 0; one that is no number or lies beyond any real
    // site leaves the level out.
    double height = 0.0;
    // The limit is tested on the scaled height: 12000 with a factor of 0.001 counts as 12. A level
    // left out here is only counted, not reported one by one.
    if (!geometry3D::readOptionalSiteNumber(attributes.value(names::z), height)
        || !geometry3D::withinSite(height * m_unitFactor)) {
        m_driver.countBeyondSite();
        return;
    }
    // From here on the height is in metres, for the name as well as for the plane.
    height *= m_unitFactor;
    qDebug().noquote() << QStringLiteral("<ZriTopologySectionReader::readHref> ID=%1 z=%2")
                              .arg(key)
                              .arg(height, 0, 'f', 6);
    // The made-up name shows three significant digits in the user's number format, so 3.14159
    // appears as 3.14, or with a comma where that is the custom.
    if (name.isEmpty())
        name = tr("HRef (z = %L1 m)").arg(height, 0, 'g', 3);
    FactoryBase* factory = m_driver.factory();
    model::Element* created
        = factory ? factory->createBuildingStructureLevel(m_root, levelId(key), name) : nullptr;
    // The cast also covers a missing factory or a failed creation, as a null pointer stays null;
    // no plane is set then.
    if (auto* level = dynamic_cast<domainBuildingStructure::BuildingStructureElement*>(created)) {
        // A horizontal plane with its normal pointing up, whose distance is the height. The writer
        // of this section takes a level's height from that same distance.
        const geometry3D::Plane plane(geometry3D::Point(0.0, 0.0, 1.0), height);
        level->setPlane(&plane);
    }
}

// Does not check that the levels exist, so a relation may stand before the height references it
// names, or name one that was left out.
void ZriTopologySectionReader::readHrefRel(QXmlStreamReader& reader)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    reader.skipCurrentElement();
    // The object as the object section named it; the levels by their keys.
    const QString objectKey = m_driver.objectId(attributes.value(names::refId));
    const QString lower = levelKey(mappedKey(attributes.value(names::hRefLower)));
    const QString upper = levelKey(mappedKey(attributes.value(names::hRefUpper)));
    qDebug().noquote() << QStringLiteral(
        "<ZriTopologySectionReader::readHrefRel> refID=%1 hRefL=%2 hRefU=%3")
                              .arg(objectKey, lower, upper);
    if (!objectKey.isEmpty() && !m_driver.isSkipped(objectKey))
        m_driver.levelLinks().insert(objectKey, qMakePair(lower, upper));
    qDebug().noquote() << "</ZriTopologySectionReader::readHrefRel>";
}

// A new reader is made for each section, so the unit factor and root of one never reach the next.
// The function captures nothing and works on the driver it is called with.
void registerTopologySectionReader(DataZri& driver)
{
    driver.setSectionReader(names::topologySection, [](DataZri& context, QXmlStreamReader& reader) {
        return ZriTopologySectionReader(context).readSection(reader);
    });
}

} // namespace datamodelZri
