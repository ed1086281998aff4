#include "objectdeleter.h"

#include <domainBim/bimtexts.h>

#include <domainGeometry3D/geometrybaseelement.h>

#include <basic/textutils.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainBim {

namespace {

const QString removeEmptyContainerAttribute = QStringLiteral("removeEmptyContainer");

} // namespace

ObjectDeleter::ObjectDeleter(domainGeometry3D::Project* project)
    : ObjectSelector(project)
{
}

QString ObjectDeleter::getElementName() const
{
    return QStringLiteral("delete");
}

void ObjectDeleter::readAttributes(const QXmlStreamReader& reader)
{
    removeEmptyContainer
        = basic::toBool(reader.attributes().value(removeEmptyContainerAttribute).toString());
}

void ObjectDeleter::writeAttributes(QXmlStreamWriter& writer) const
{
    writer.writeAttribute(removeEmptyContainerAttribute,
        removeEmptyContainer ? QStringLiteral("1") : QStringLiteral("0"));
}

bool ObjectDeleter::run(bool useRules, QSet<model::Element*>&)
{
    progressStatus(QString());
    progressMessage(BimTexts::tr("Start deleting objects ..."));
    // The candidates form a set: an object listed twice counts and goes once.
    QList<model::IObject*> candidates;
    QSet<model::IObject*> listed;
    for (model::IObject* object : useRules ? collectMatchingObjects() : getObjects()) {
        if (!listed.contains(object)) {
            listed.insert(object);
            candidates.append(object);
        }
    }
    if (candidates.isEmpty()) {
        progressMessage(useRules ? BimTexts::tr("No object matches rules.")
                                 : BimTexts::tr("No objects selected."));
        return false;
    }
    progressMessage(BimTexts::tr("%1 objects to delete ...").arg(candidates.size()));
    QList<model::Element*> doomed;
    for (model::IObject* object : qAsConst(candidates)) {
        if (auto* element = dynamic_cast<domainGeometry3D::GeometryBaseElement*>(object)) {
            doomed.append(element);
            progressStatus(BimTexts::tr("Prepare [%1] for deletion ...").arg(element->getName()));
        }
    }
    deleteElements(doomed);
    progressMessage(BimTexts::tr("%1 objects deleted.").arg(doomed.size()));
    return true;
}

} // namespace domainBim
