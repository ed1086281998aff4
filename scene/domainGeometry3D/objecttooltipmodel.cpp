/*
 * Manages tooltip templates together with the set of objects assigned to each, and saves and loads
 * those sets as XML. The sets are keyed by template identifier, while callers address templates by
 * row or name, which is translated on each call. The text entry points resolve names and
 * identifiers first and then use the same row methods as other callers. The sets hold plain
 * pointers to objects owned elsewhere, so an object must be taken out with removeObjects before it
 * is destroyed.
 */
#include "objecttooltipmodel.h"

#include <basic/serializable.h>

#include <model/domainmask.h>
#include <model/element.h>
#include <model/globalproject.h>
#include <model/idmapping.h>
#include <model/project.h>

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace domainGeometry3D {

namespace {

QList<model::Element*> sortedById(const QSet<model::Element*>& objects)
{
    // A QSet has no dependable order; sorting gives callers and the written file the same sequence
    // for the same objects.
    QList<model::Element*> list = objects.values();
    std::sort(list.begin(), list.end(),
        [](const model::Element* a, const model::Element* b) { return a->getID() < b->getID(); });
    return list;
}

// The identifiers of the "set" text mapped back and looked up in the project.
void readSetText(const QString& text, const model::IdMapping& mapping, model::IProject* project,
    QSet<model::Element*>& objects)
{
    if (!project)
        return;
    // Repeated or trailing blanks produce no empty identifiers.
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        model::IModel* model = nullptr;
        // Identifiers that the project does not know are passed over without failing the read.
        if (model::Element* object = project->findObject(model::mapId(mapping, part), &model))
            objects.insert(object);
    }
}

} // namespace

ObjectTooltipModel::ObjectTooltipModel(QObject* parent)
    : model::ObjectInfoModel(parent)
{
    addBuiltInTemplates();
}

ObjectTooltipModel::~ObjectTooltipModel() = default;

void ObjectTooltipModel::addBuiltInTemplates()
{
    model::TooltipTemplate nameId(QStringLiteral("name_id"));
    nameId.name = tr("Name, ID");
    nameId.templateText = QStringLiteral("<b>[[zrName##xs:string]]</b><br>[[zrID##xs:ID]]");
    nameId.stylesheet = QStringLiteral("padding: 5px; border: 1px solid #aaaaaa;");
    appendTemplate(nameId);

    // Builds one table row with the label and a placeholder for the value: the key zrVolume
    // becomes [[zrVolume##xs:double]].
    const auto row = [](const QString& label, const QString& key) {
        return QStringLiteral("<tr><td>") + label + QStringLiteral("</td><td><tt>[[") + key
            + QStringLiteral("##xs:double]]</tt></td></tr>");
    };
    model::TooltipTemplate volumeArea(QStringLiteral("vol_area"));
    volumeArea.name = tr("Volume, Area, ...");
    volumeArea.templateText = QStringLiteral("<b>[[zrName##xs:string]]</b><br>[[zrID##xs:ID]]<hr>"
                                             "<table cellpadding=\"2\">")
        + row(tr("Volume"), QStringLiteral("zrVolume"))
        + row(tr("Surface Area"), QStringLiteral("zrSurfaceArea"))
        + row(tr("Lateral Area"), QStringLiteral("zrLateralArea"))
        + row(tr("Top Area"), QStringLiteral("zrTopArea"))
        + row(tr("Base Area"), QStringLiteral("zrBaseArea")) + QStringLiteral("</table>");
    appendTemplate(volumeArea);
    // Row 0 is the name and ID template as long as nothing was appended before the built-in ones,
    // as in a new model.
    setActiveIndex(0);
}

void ObjectTooltipModel::addObjectList(int row, const QList<model::Element*>& objects)
{
    if (row < 0 || row >= itemCount())
        return;
    // Creates the set when the template has none yet, even for an empty object list. An entry in
    // the hash therefore does not prove that objects are assigned.
    QSet<model::Element*>& set = m_objectLists[getTemplateId(row)];
    for (model::Element* object : objects)
        set.insert(object);
}

void ObjectTooltipModel::removeObjectList(int row, const QList<model::Element*>& objects)
{
    const auto it = m_objectLists.find(getTemplateId(row));
    if (row < 0 || row >= itemCount() || it == m_objectLists.end())
        return;
    // A set that becomes empty keeps its entry; hasObjectLists and writeObjectLists skip such
    // entries.
    for (model::Element* object : objects)
        it->remove(object);
}

QList<model::Element*> ObjectTooltipModel::findObjects(const QString& idList) const
{
    QList<model::Element*> objects;
    model::IGlobalProject* global = getProject() ? getProject()->getGlobalProject() : nullptr;
    if (!global)
        return objects;
    // The parts are looked up exactly as written, so a blank after a semicolon counts as part of
    // the identifier. An identifier given twice yields its object twice here, which the sets later
    // absorb.
    const QStringList ids = idList.split(QLatin1Char(';'));
    for (const QString& id : ids) {
        if (model::Element* object = global->findObject(id, model::DomainAll, nullptr))
            objects.append(object);
    }
    return objects;
}

void ObjectTooltipModel::addObjectListToTooltip(const QString& idList, const QString& tooltipName)
{
    const int row = indexOfItem(tooltipName);
    if (row >= 0)
        addObjectList(row, findObjects(idList));
}

void ObjectTooltipModel::removeObjectListFromTooltip(
    const QString& idList, const QString& tooltipName)
{
    const int row = indexOfItem(tooltipName);
    if (row >= 0)
        removeObjectList(row, findObjects(idList));
}

int ObjectTooltipModel::activateObjTooltip(const QString& name)
{
    const int row = indexOfItem(name);
    // An unknown name leaves the active template as it is, and the negative row returned tells the
    // caller so.
    if (row >= 0)
        setActiveIndex(row);
    return row;
}

QList<model::Element*> ObjectTooltipModel::getObjectsOfActiveTemplate() const
{
    const int active = getActiveIndex();
    if (active < 0 || active >= itemCount())
        return {};
    // Looking up with value() gives an empty set for a template without one and adds no entry.
    return sortedById(m_objectLists.value(getTemplateId(active)));
}

void ObjectTooltipModel::removeObjects(const QList<model::Element*>& objects)
{
    // Goes through the sets of all templates, not just the active one, since an object can be
    // assigned to several.
    for (auto it = m_objectLists.begin(); it != m_objectLists.end(); ++it) {
        for (model::Element* object : objects)
            it->remove(object);
    }
}

void ObjectTooltipModel::clear()
{
    // The update bracket encloses the whole exchange. The built-in templates come back last,
    // because the base class's clear would otherwise remove them again.
    beginUpdate();
    model::ObjectInfoModel::clear();
    m_objectLists.clear();
    addBuiltInTemplates();
    endUpdate();
}

void ObjectTooltipModel::readTemplateFolder(const QString& folder)
{
    loadTemplates(QDir(folder), QStringLiteral(".tooltip.xml"));
}

bool ObjectTooltipModel::hasObjectLists() const
{
    return std::any_of(m_objectLists.cbegin(), m_objectLists.cend(),
        [](const QSet<model::Element*>& list) { return !list.isEmpty(); });
}

bool ObjectTooltipModel::writeObjectLists(const QString& path) const
{
    QStringList templateIds;
    for (auto it = m_objectLists.cbegin(); it != m_objectLists.cend(); ++it) {
        if (!it->isEmpty())
            templateIds.append(it.key());
    }
    // The hash order can vary, so the identifiers are sorted to keep the file the same for the
    // same content.
    std::sort(templateIds.begin(), templateIds.end());
    model::IdIndexMapper mapper;
    QList<QList<model::Element*>> lists;
    // Every object gets its index before writing begins, because the mapping is written ahead of
    // the sets that refer to it.
    for (const QString& id : qAsConst(templateIds)) {
        lists.append(sortedById(m_objectLists.value(id)));
        for (const model::Element* object : lists.constLast())
            mapper.getIndex(object->getID());
    }
    return basic::writeXmlDocumentFile(
        path, QStringLiteral("pTooltips"), [&](QXmlStreamWriter& writer) {
            // Has to stay in front of the pTip elements: readObjectLists translates each set with
            // the mapping it has read up to that point.
            mapper.writeIdMapping(writer);
            for (int i = 0; i < templateIds.size(); ++i) {
                writer.writeStartElement(QStringLiteral("pTip"));
                writer.writeAttribute(QStringLiteral("ID"), templateIds.at(i));
                QStringList indexes;
                for (const model::Element* object : lists.at(i))
                    indexes.append(mapper.indexText(object->getID()));
                writer.writeTextElement(QStringLiteral("set"), indexes.join(QLatin1Char(' ')));
                writer.writeEndElement();
            }
        });
}

bool ObjectTooltipModel::readObjectLists(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (!basic::isWellFormedXml(data))
        return false;

    model::IdMapping mapping;
    // Gathered apart from the model's own sets, so that a failure halfway leaves those untouched.
    QHash<QString, QSet<model::Element*>> lists;
    QXmlStreamReader reader(data);
    // The set of the pTip element being read, null outside of one; a "set" element found elsewhere
    // is ignored.
    QSet<model::Element*>* set = nullptr;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            if (reader.name() == QLatin1String("pTooltips"))
                break;
            if (reader.name() == QLatin1String("pTip"))
                set = nullptr;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        if (reader.name() == model::idMappingElementName()) {
            int status = 0;
            model::readIdMapping(reader, mapping, status);
        } else if (reader.name() == QLatin1String("pTip")) {
            const QString id
                = model::mapId(mapping, reader.attributes().value(QLatin1String("ID")).toString());
            // Two pTip elements with the same identifier fill the same set.
            set = &lists[id];
        } else if (reader.name() == QLatin1String("set") && set) {
            readSetText(reader.readElementText(), mapping, getProject(), *set);
        }
    }
    // A "set" holding elements stops the reader: nothing of the file is taken.
    if (reader.hasError())
        return false;
    // The sets read are added to those present. Objects assigned before stay assigned, and reading
    // the same file twice changes nothing more.
    for (auto it = lists.cbegin(); it != lists.cend(); ++it)
        m_objectLists[it.key()].unite(it.value());
    return true;
}

} // namespace domainGeometry3D
