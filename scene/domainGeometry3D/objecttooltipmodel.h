#pragma once

#include <model/objectinfomodel.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace model {
class Element;
} // namespace model

namespace domainGeometry3D {

// The tooltip templates of the geometry project, starting with the built-in "Name, ID"
// (active) and "Volume, Area, ...", and for each template the objects that show it. The
// objects are not owned. The lists live in the project's tooltip file (project base name +
// ".tip.xml").
class ObjectTooltipModel : public model::ObjectInfoModel
{
    Q_OBJECT

public:
    explicit ObjectTooltipModel(QObject* parent = nullptr);
    ~ObjectTooltipModel() override;

    // Rows outside the table are ignored.
    void addObjectList(int row, const QList<model::Element*>& objects);
    void removeObjectList(int row, const QList<model::Element*>& objects);
    // For the automation scripts: the objects named in the ";"-separated list (parts taken as
    // they are, looked up in every domain of the application-wide project, elements only) join
    // or leave the list of the first template whose name is exactly the given one; an unknown
    // name changes nothing.
    void addObjectListToTooltip(const QString& idList, const QString& tooltipName);
    void removeObjectListFromTooltip(const QString& idList, const QString& tooltipName);
    // Makes the first template of exactly that name active; its row, or -1 (and nothing
    // changes) when no template has the name.
    int activateObjTooltip(const QString& name);
    // The objects of the active template, ordered by identifier.
    QList<model::Element*> getObjectsOfActiveTemplate() const;
    // The deleted objects leave every list.
    void removeObjects(const QList<model::Element*>& objects);
    // Back to the built-in templates, the first active, without object lists.
    void clear() override;

    // Appends the folder's "*.tooltip.xml" templates after the present ones.
    void readTemplateFolder(const QString& folder);

    // Root "pTooltips" with the "IDMapping" of all listed objects and one "pTip" per template
    // with objects. Written whole; false when it could not be written.
    bool writeObjectLists(const QString& path) const;
    // Whether a template lists any object.
    bool hasObjectLists() const;
    // Adds the file's lists, also of templates no row has; identifiers that name no object of
    // the project are dropped. False, and nothing added, for a file that cannot be opened or is
    // not well-formed XML or whose "set" holds elements.
    bool readObjectLists(const QString& path);

    // The objects listed for a template identifier.
    QSet<model::Element*> getObjectList(const QString& templateId) const
    {
        return m_objectLists.value(templateId);
    }

private:
    void addBuiltInTemplates();
    QList<model::Element*> findObjects(const QString& idList) const;

    QHash<QString, QSet<model::Element*>> m_objectLists;
};

} // namespace domainGeometry3D
