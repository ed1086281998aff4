// Sequence numbers of the components that share a position number, in the order of their
// planned completion dates.

#include "dataproviderfanek.h"

#include "dataproviderfanekwidget.h"

#include <navigator/navigatorproject.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <basic/errorcode.h>
#include <basic/filenumbers.h>
#include <model/basedbmodel.h>
#include <model/fileobjectids.h>
#include <model/property.h>
#include <model/propertydatabase.h>
#include <model/repository.h>

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTextBrowser>

namespace velmarCore {

namespace {

// Gives components that share a position number consecutive sequence numbers, ordered by planned
// completion date. The model tree is first adjusted so that one element, the carrier, stands for
// each component; the carriers are then grouped by position number. Existing numbers are kept and
// new ones continue above the highest of the group. generateSequenceNumbers() runs the whole chain
// and reports the counts, checkSequenceNumbers() does the numbering, and adjustProjectStructure()
// supplies the carriers.
const QString positionKey = QStringLiteral("TF_Baugruppen-Positionsnummer");
const QString axisKey = QStringLiteral("TF_Achslage");
const QString sequenceKey = QStringLiteral("TF_Baugruppen-Positionsnummer-SeqNr");
const QString plannedKey = QStringLiteral("Fertigstellung-Soll-Datum");

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void allBelow(model::IContainer* container, QList<model::IContainerObject*>& nodes)
{
    // A child is added before its own descendants, and the container passed in is not part of the
    // result. The nodes are appended, so the caller provides an empty list.
    for (model::IContainerObject* child : container->getChildren()) {
        nodes.append(child);
        if (auto* below = dynamic_cast<model::IContainer*>(child))
            allBelow(below, nodes);
    }
}

// Takes the container out of its model's repository, sets the flag and registers it again.
void setComposite(
    domainGeometry3D::Project* geometry, domainGeometry3D::GeometricContainer* container, bool on)
{
    // The model is looked up while the container is still registered, and the same pointer serves
    // to register it again. A container without a model just has its flag changed.
    domainGeometry3D::Model* model = geometry->findModelOfObject(container);
    if (model)
        model->getRepository()->removeObject(container);
    container->setComposite(on);
    if (model)
        model::addOwnObject(*model->getRepository(), container);
}

} // namespace

// Returns the topmost elements that carry the position number, one for each component found. On
// the way it makes those containers composite and takes the flag from composite containers in
// between. It changes the model itself and runs outside the transaction of checkSequenceNumbers().
QSet<model::Element*> DataProviderFanek::adjustProjectStructure()
{
    domainGeometry3D::Project* geometry = geometryProject();
    appendLog(tr("Adjusting Project Structure ..."));
    QList<domainGeometry3D::GeometricElement*> elements;
    geometry->getAllGeometricElements(elements);
    QProgressBar* bar = panel ? panel->progressBar() : nullptr;
    if (bar)
        bar->setRange(0, elements.size());
    setProgressLabel(tr("Adjusting Project Structure ..."));
    QCoreApplication::processEvents();
    QSet<model::Element*> carriers;
    QSet<domainGeometry3D::GeometricContainer*> madeComposite;
    int count = 0;
    for (domainGeometry3D::GeometricElement* element : qAsConst(elements)) {
        if (++count % 50 == 0) {
            if (bar)
                bar->setValue(count);
            setProgressLabel(QStringLiteral("%1/%2").arg(count).arg(elements.size()));
            QCoreApplication::processEvents();
        }
        // Locked elements and those without both a position number and an axis value are passed
        // over. They can still lie below a carrier that another element leads to.
        if (geometry->isLocked(element) > 0
            || !readGeometryProperty(element, positionKey, model::DataTypeString, true)
            || !readGeometryProperty(element, axisKey, model::DataTypeString, true))
            continue;
        model::Element* carrier = element;
        QList<domainGeometry3D::GeometricContainer*> met;
        // Climbs as long as the parent also has a position number. Take an element in A, A in B,
        // both containers with the number and A composite: the first step moves to A, the second
        // notes A in met and moves to B. B becomes the carrier and A loses its flag. The starting
        // element is never noted.
        while (auto* parent
            = dynamic_cast<domainGeometry3D::GeometricContainer*>(carrier->getParent())) {
            if (!readGeometryProperty(parent, positionKey, model::DataTypeString, true))
                break;
            if (auto* current = dynamic_cast<domainGeometry3D::GeometricContainer*>(carrier);
                current
                && static_cast<model::Element*>(current) != static_cast<model::Element*>(element)
                && current->isComposite())
                met.append(current);
            carrier = parent;
        }
        if (auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(carrier);
            container && !container->isComposite()) {
            setComposite(geometry, container, true);
            madeComposite.insert(container);
        }
        // A container made composite in this run is the carrier of some other element, so its flag
        // stays even if it is met here as an intermediate level.
        for (domainGeometry3D::GeometricContainer* container : qAsConst(met)) {
            if (container != carrier && !madeComposite.contains(container))
                setComposite(geometry, container, false);
        }
        // Several elements of one component climb to the same carrier, and the set keeps it once.
        // Without that, one component would receive several numbers.
        carriers.insert(carrier);
    }
    if (bar)
        bar->reset();
    setProgressLabel(QString());
    return carriers;
}

// Returns false when no database is open, a property type cannot be created or the transaction
// cannot be begun or committed. The three counters start at zero on every call, and generated
// includes the carriers counted in withoutDate.
bool DataProviderFanek::checkSequenceNumbers(int& generated, int& preExisting, int& withoutDate)
{
    generated = preExisting = withoutDate = 0;
    model::IPropertyDatabase* database = getOpenDatabase();
    if (!database)
        return false;
    // Both property types must exist before values are written: the sequence number for every new
    // carrier, the planned date for those that take it from below.
    for (const auto& [name, dataType] : {std::make_pair(sequenceKey, int(model::DataTypeLong)),
             std::make_pair(plannedKey, int(model::DataTypeDate))}) {
        basic::ErrorCode result;
        database->createPropertyType(result, name, dataType, QString(), 1, true);
        if (result.code < 0)
            return false;
    }
    const QSet<model::Element*> carriers = adjustProjectStructure();
    QMap<QString, QList<model::Element*>> groups;
    for (model::Element* carrier : carriers) {
        if (const model::IProperty* position
            = readGeometryProperty(carrier, positionKey, model::DataTypeString, true))
            groups[position->getValue().toString()].append(carrier);
    }
    appendLog(tr("Checking Sequence Numbers for all elements ..."));
    QProgressBar* bar = panel ? panel->progressBar() : nullptr;
    if (bar) {
        bar->setRange(0, groups.size());
        bar->setValue(0);
    }
    QCoreApplication::processEvents();
    auto* store = dynamic_cast<model::BaseDbModel*>(database);
    if (store && !store->beginTransaction())
        return false;
    model::IPropertyProvider* writer = database->getPropertyProvider();
    domainGeometry3D::Project* geometry = geometryProject();
    int done = 0;
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        if (bar)
            bar->setValue(++done);
        QCoreApplication::processEvents();
        // A fixed order of the carriers, so that equal dates number the same way every run.
        std::sort(
            group->begin(), group->end(), [](const model::Element* a, const model::Element* b) {
                return a->getID() < b->getID();
            });
        // Starts at 0, so a group without any numbers begins at 1. It is raised to the highest
        // existing number while the group is read, and is final only after that loop. This is why
        // numbering waits for a second pass.
        qint64 n = 0;
        QMap<QDate, QList<model::Element*>> byDate;
        QList<model::Element*> undated;
        for (model::Element* carrier : qAsConst(*group)) {
            if (const model::IProperty* number
                = readGeometryProperty(carrier, sequenceKey, model::DataTypeLong, true)) {
                ++preExisting;
                n = qMax(n, basic::plainLong(number->getValue()));
                continue;
            }
            QDate date;
            if (const model::IProperty* own
                = readGeometryProperty(carrier, plannedKey, model::DataTypeDate, true))
                date = own->getValue().toDate();
            // A carrier without its own valid date takes the first valid one found among its
            // descendants. That date is also stored on the carrier, so the next run finds it there
            // directly.
            if (!date.isValid()) {
                if (auto* container = dynamic_cast<model::IContainer*>(carrier)) {
                    QList<model::IContainerObject*> below;
                    allBelow(container, below);
                    const QList<QVariant> values = geometry->getDistinctValues(below,
                        model::PropertyTypeKey(plannedKey, model::DataTypeDate), false, true, false,
                        0, nullptr, nullptr, false);
                    for (const QVariant& value : values) {
                        if (value.toDate().isValid()) {
                            date = value.toDate();
                            if (writer)
                                writer->setPropertyValue(
                                    carrier->getID(), plannedKey, model::DataTypeDate, date);
                            break;
                        }
                    }
                }
            }
            if (date.isValid()) {
                byDate[date].append(carrier);
            } else {
                ++withoutDate;
                undated.append(carrier);
            }
        }
        // QMap iterates by ascending date, and carriers without a date come last. If the highest
        // existing number is 2 and there are two dated carriers and one undated, the earlier date
        // gets 3, the later 4 and the undated one 5.
        QList<model::Element*> ordered;
        for (const QList<model::Element*>& dated : qAsConst(byDate))
            ordered += dated;
        ordered += undated;
        for (model::Element* carrier : qAsConst(ordered)) {
            if (writer)
                writer->setPropertyValue(carrier->getID(), sequenceKey, model::DataTypeLong, ++n);
            ++generated;
        }
    }
    return !store || store->commitTransaction();
}

// Wraps the numbering for the user: it turns the counters into one log line and passes the success
// on. The second number in the text tells how many of the generated ones were placed at the end
// for lack of a date.
bool DataProviderFanek::generateSequenceNumbers()
{
    int generated = 0;
    int preExisting = 0;
    int withoutDate = 0;
    const bool done = checkSequenceNumbers(generated, preExisting, withoutDate);
    if (done)
        appendLog(tr("Generated %1 Sequence Numbers (TF_Baugruppen-Positionsnummer-SeqNr), %2 "
                     "without accounting for date; %3 pre-existing.")
                      .arg(generated)
                      .arg(withoutDate)
                      .arg(preExisting));
    else
        appendLog(tr("Generating Sequence Numbers (TF_Baugruppen-Positionsnummer-SeqNr) failed; "
                     "DB not open?"));
    return done;
}

} // namespace velmarCore
