/*
 * Reads the selection sets of a document in one forward pass over the XML stream. The top-level
 * loop hands members to readSet(), sets to readContainer(), which calls itself for sub-sets, and
 * the rule list to readSetRules(). Smart sets are noted by identifier as they are created, and the
 * rules find their set there, so the rule list has to come after the sets it refers to.
 * Identifiers pass through the driver's mapping, and members are looked up through the driver.
 */
#include "zrisetsectionreader.h"

#include "datazri.h"
#include "zrinames.h"

#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/selectionsetscontainer.h>
#include <domainGeometry3D/selectionsettree.h>
#include <domainGeometry3D/smartsetcontainer.h>
#include <domainGeometry3D/smartsetrules.h>

#include <model/element.h>
#include <model/idmapping.h>

#include <basic/textutils.h>

#include <QDateTime>
#include <QXmlStreamReader>
#include <QtDebug>

namespace datamodelZri {

namespace {

// Progress is reported at every this many sets and containers of the top level.
const int reportEvery = 5;
// Deeper nesting than any real tree of sets; a document beyond it is refused rather than read
// into a recursion without end.
const int maxNesting = 512;

} // namespace

ZriSetSectionReader::ZriSetSectionReader(DataZri& driver)
    : m_driver(driver)
{
}

// Works on a temporary reader, so the noted smart sets and the nesting depth start fresh for each
// section.
void ZriSetSectionReader::readSetSection(
    DataZri& driver, domainGeometry3D::GeometricContainer* root, QXmlStreamReader& reader)
{
    ZriSetSectionReader(driver).read(root, reader);
}

void ZriSetSectionReader::read(domainGeometry3D::GeometricContainer* root, QXmlStreamReader& reader)
{
    m_smartSets.clear();
    auto* project = dynamic_cast<domainGeometry3D::Project*>(m_driver.project());
    if (!root || !project) {
        m_driver.progressError(QStringLiteral("[%1] ").arg(m_driver.fileName())
            + tr("No selection sets to take the sets of the file; they were skipped."));
        // Skipping leaves the stream on the section's end tag, so the caller can go on with what
        // follows.
        reader.skipCurrentElement();
        return;
    }
    auto* rootSet = dynamic_cast<domainGeometry3D::SelectionSetsContainer*>(root);
    int count = 0;
    while (reader.readNextStartElement()) {
        const QStringRef name = reader.name();
        if (name == names::set || name == names::container) {
            if (name == names::set)
                readSet(root, reader);
            else
                readContainer(*project, root, reader);
            // A root of another kind still takes sets but has no state to set here.
            if (rootSet)
                rootSet->setState(1);
            // Counts sets and containers together, so the 5th, the 10th and so on report. The size
            // check keeps the division from meeting zero.
            if (++count % reportEvery == 0 && m_driver.fileSize() > 0)
                m_driver.progressValue(double(reader.characterOffset()) / m_driver.fileSize());
        } else if (name == names::smRuleList) {
            readSetRules(reader);
        } else {
            reader.skipCurrentElement();
        }
    }
    // The table holds plain pointers to sets it does not own, so none are kept past the section.
    m_smartSets.clear();
}

// Gives null for an empty name, a skipped object, an unknown one or one of the wrong kind, which
// readSet() passes over without a message.
model::Element* ZriSetSectionReader::findMember(const QString& text) const
{
    if (text.isEmpty())
        return nullptr;
    // Objects of this file carry its namespace; those of the project's other models are
    // named as they stand.
    const QString qualified = m_driver.objectId(text);
    // Both forms of the name are tested against the skipped objects before any lookup; otherwise
    // an object skipped under one form could be found under the other. The file's own object wins
    // when both forms would name one.
    const QString mapped = model::mapId(m_driver.idMapping(), text);
    if (m_driver.isSkipped(qualified) || m_driver.isSkipped(mapped))
        return nullptr;
    model::Element* object = m_driver.findObject(qualified);
    if (!object && mapped != qualified)
        object = m_driver.findObject(mapped);
    // A set is no member: a set naming itself or one above it would hold itself.
    return domainGeometry3D::isSetMemberKind(object) ? object : nullptr;
}

// Expects the stream on the start tag of a set; on anything else it moves on by a single token and
// reads nothing.
void ZriSetSectionReader::readSet(model::IContainer* container, QXmlStreamReader& reader)
{
    if (!reader.isStartElement() || reader.name() != names::set) {
        reader.readNext();
        return;
    }
    // Text inside child elements is left out, and the stream ends up on the set's end tag.
    const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
    // The text of a broken element may be cut anywhere.
    if (reader.hasError())
        return;
    // Two spaces in a row give an empty part, which findMember() turns down. A name that appears
    // twice makes two references, since nothing here compares the parts.
    const QStringList parts = text.split(QLatin1Char(' '));
    for (const QString& part : parts) {
        model::Element* object = findMember(part);
        if (!object)
            continue;
        auto* reference = new model::HierarchyProxy(container, true);
        reference->setObject(object);
        // Passes the identifier of the object found, which may differ from the text in the file
        // after mapping or qualifying.
        m_driver.addSetMember(reference, object->getID());
    }
}

void ZriSetSectionReader::readContainer(
    domainGeometry3D::Project& project, model::IContainer* parent, QXmlStreamReader& reader)
{
    // Checked before anything is created: top-level containers enter at depth 0, so 512 levels are
    // read and the 513th raises the error. The error ends the reading loops of all enclosing
    // calls, which unwinds the recursion.
    if (m_depth >= maxNesting) {
        reader.raiseError(tr("Selection sets are nested too deeply."));
        return;
    }
    // The attributes are taken before the loop below moves the stream off the start tag.
    const QXmlStreamAttributes attributes = reader.attributes();
    const QString id = model::mapId(m_driver.idMapping(), attributes.value(names::id).toString());
    const QString name = attributes.value(names::name).toString();
    domainGeometry3D::SelectionSetTree& sets = project.getSelectionSets();
    domainGeometry3D::SelectionSetsContainer* set = nullptr;
    if (basic::toBool(attributes.value(names::smart).toString())) {
        domainGeometry3D::SmartSetContainer* smartSet = sets.createSmartSet(parent, id, name);
        // A date that is missing or not in ISO form gives an invalid QDateTime and does not stop
        // the reading.
        smartSet->setCreated(
            QDateTime::fromString(attributes.value(names::created).toString(), Qt::ISODate));
        smartSet->setUpdated(
            QDateTime::fromString(attributes.value(names::updated).toString(), Qt::ISODate));
        // readSetRules() looks up by the mapped identifier, so the rules reach the set only if the
        // set's own identifier equals it. Of two sets with the same identifier, the later one
        // replaces the earlier in the table.
        m_smartSets.insert(smartSet->getID(), smartSet);
        set = smartSet;
    } else {
        set = sets.createSelectionSet(parent, id, name);
    }
    ++m_depth;
    while (reader.readNextStartElement()) {
        if (reader.name() == names::set) {
            readSet(set, reader);
        } else if (reader.name() == names::container) {
            readContainer(project, set, reader);
            // Applies only to a set that holds sub-sets; one with members alone is left as
            // created.
            set->setState(1);
        } else {
            reader.skipCurrentElement();
        }
    }
    // Reached after a stream error too, as that merely ends the loop, so the depth stays balanced.
    --m_depth;
}

// Goes through two levels: the smart sets of the list, then the rule items of each. Other elements
// are skipped at either level.
void ZriSetSectionReader::readSetRules(QXmlStreamReader& reader)
{
    while (reader.readNextStartElement()) {
        if (reader.name() != names::smartSet) {
            // Rules before the first smart set belong to none.
            reader.skipCurrentElement();
            continue;
        }
        const QString id
            = model::mapId(m_driver.idMapping(), reader.attributes().value(names::id).toString());
        domainGeometry3D::SmartSetContainer* smartSet = m_smartSets.value(id);
        // An unknown set is only logged. Its items are still read, so that the stream reaches the
        // end of the element and the next smart set is met at the right level.
        if (!smartSet)
            qDebug().noquote() << QStringLiteral("COULD NOT FIND SMARTSET [%1]").arg(id);
        while (reader.readNextStartElement()) {
            if (reader.name() != names::ruleItem) {
                reader.skipCurrentElement();
                continue;
            }
            std::unique_ptr<domainGeometry3D::RuleBase> rule
                = domainGeometry3D::readSmartSetRule(reader);
            // Ownership passes to the set; a rule whose set is unknown is destroyed with the
            // pointer.
            if (rule && smartSet)
                smartSet->appendRule(std::move(rule));
        }
    }
}

} // namespace datamodelZri
