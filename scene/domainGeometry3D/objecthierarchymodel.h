#pragma once

#include <model/objecthierarchy.h>

#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

namespace basic {
class ErrorCode;
class IProgress;
} // namespace basic

namespace model {
class Element;
class PropertyTypeKey;
} // namespace model

namespace domainGeometry3D {

class GeometricContainer;
class Project;
class SelectionSetsContainer;

// The files in which selection sets are kept apart from the project file.
class SelectionSetFileStore
{
public:
    virtual ~SelectionSetFileStore() = default;
    // Reads the set's own file into it; a negative code when it could not be read.
    virtual void loadSelectionSetFile(
        basic::ErrorCode& result, SelectionSetsContainer* set, basic::IProgress* progress)
        = 0;
    // The set's own file.
    virtual QFileInfo getSelectionSetFileInfo(const QString& id) const = 0;
};

// The tree model of a geometry project's hierarchy (the project structure or the selection
// sets): names with their child and link counts, an icon per object kind and state, tooltips,
// the selection colour, renaming, bulk values typed into the property cells of containers and
// sets, sets read from their own files when first expanded, and the drag text that names the
// dragged object. Column 0 is the object name; the property columns follow.
//
// Every operation needs a geometry project; with another project the cells are empty.
class ObjectHierarchyModel : public model::IObjectHierarchy
{
    Q_OBJECT

public:
    ObjectHierarchyModel(
        model::IContainer* root, const QString& name, model::IProject* project, QObject* parent);
    ~ObjectHierarchyModel() override;

    // A set kept in its own file and not read yet shows an expander; asked for its rows it is
    // read through the store (without a store, or when reading fails, it has none; a failed
    // set is tried again only after the next reset).
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Column 0 renames a geometric object; in the property cells of a container or set a text
    // beginning with ">>>" writes the rest to all its members and one beginning with ">>" to
    // the visible ones.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Adds the drag text under Qt::UserRole.
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Column 0 filters the project's elements by name; other columns as the base.
    void filterColumn(int column, const QString& pattern, bool checkInh) override;
    // Column 0: the distinct names of the visible objects below the root, up to maxValues.
    void getColumnValues(int column, QStringList& values, int maxValues, bool& more,
        bool& hiddenExist, bool withInherited, basic::IProgress* progress) override;

    // Tooltip texts that replace an element's name and identifier (the project document of a
    // model's root container).
    QHash<const model::Element*, QString>& tooltipOverrides() { return m_tooltipOverrides; }
    void setSelectionSetFiles(SelectionSetFileStore* store) { m_selectionSetFiles = store; }

    // The resource path of the node's icon in column 0; empty for none.
    QString iconPath(const QModelIndex& index) const;
    // The text that identifies the node in a drag.
    QString dragText(const QModelIndex& index) const;

    // Writes the value to the objects the set's entries stand for (nested sets excepted), all
    // or only the visible ones; answers the number of values written.
    int setPropertyForSetMembers(SelectionSetsContainer* set, const model::PropertyTypeKey& key,
        const QVariant& value, bool visibleOnly);
    // Writes the value to the geometric and generic elements below the container.
    int setPropertyForContainerElements(GeometricContainer* container,
        const model::PropertyTypeKey& key, const QVariant& value, bool visibleOnly);

private:
    Project* geometryProject() const;
    // The set below the index that is stored in its own file and not read yet; null else.
    SelectionSetsContainer* unreadSet(const QModelIndex& index) const;
    QVariant nameData(const QModelIndex& index, int role) const;
    QVariant tooltipData(const QModelIndex& index) const;
    QVariant selectionBackground(const QModelIndex& index) const;
    bool isHidden(const model::IObject* object) const;
    // Rules after the sets' own icons for nodes below the top level.
    QString objectIconPath(model::IContainerObject* node, model::IObject* object) const;
    // A top-level node shows the model icon of the base, unless it is a set with an icon of
    // its own.
    bool isTopLevelIcon(model::IContainerObject* node, model::IObject* object) const;
    // Writes the value to the accepted objects below the container; see the two callers.
    int setPropertyForMembers(model::IContainer* container, const model::PropertyTypeKey& key,
        const QVariant& value, bool visibleOnly, bool (*accepts)(model::Element*));

    QHash<const model::Element*, QString> m_tooltipOverrides;
    SelectionSetFileStore* m_selectionSetFiles = nullptr;
    // The identifiers of the sets whose own file could not be read since the last reset: a
    // view asks for rows at every paint, and such a set is not read again each time.
    mutable QSet<QString> m_unreadableSets;
};

} // namespace domainGeometry3D
