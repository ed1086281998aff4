#pragma once

#include <model/containermodel.h>
#include <model/element.h>

#include <basic/progress.h>

namespace model {
class IGlobalProject;
class IProject;
} // namespace model

namespace domainDB {
class DataBaseModel;
} // namespace domainDB

namespace domainQABase {

// An item of the attribute-check tree: a check state and a comment on top of the object
// model's element. Joins its parent (may be null) as a counted child.
class AttributeCheckBaseElement : public model::Element
{
public:
    AttributeCheckBaseElement(model::IContainer* parent, const QString& id, const QString& name);

    // The quality-check domain bit.
    int getType() const override { return 16; }

    virtual QString getComment() const { return m_comment; }
    virtual void setComment(const QString& comment) { m_comment = comment; }
    virtual int getCheckState() const { return m_checkState; }
    virtual void setCheckState(int state) { m_checkState = state; }

private:
    int m_checkState = 0;
    QString m_comment;
};

// A group of the attribute-check tree; its children are deleted by its owner.
class AttributeCheckContainer : public AttributeCheckBaseElement, public model::IContainer
{
public:
    // A new identifier and the name "newContainer".
    explicit AttributeCheckContainer(model::IContainer* parent);
    AttributeCheckContainer(model::IContainer* parent, const QString& id, const QString& name);

    bool acceptsChildType(const QString& type) const override;
};

// The item model of the attribute checks over a tree that it owns: runs below the root, groups
// and results below the runs. Columns: name, check state, check date and comment.
class AttributeCheckModel : public model::ContainerModel, public basic::IProgressDelegate
{
    Q_OBJECT

public:
    // The name becomes the object name. The results refer to objects of the geometry project;
    // none of the three is owned.
    AttributeCheckModel(const QString& name, model::IProject* geometryProject,
        model::IGlobalProject* globalProject, domainDB::DataBaseModel* propertyDatabase);
    ~AttributeCheckModel() override;

    model::IProject* getGeometryProject() const { return m_geometryProject; }
    model::IGlobalProject* getGlobalProject() const { return m_globalProject; }
    domainDB::DataBaseModel* getPropertyDatabase() const { return m_propertyDatabase; }
    AttributeCheckContainer* getRoot() const { return m_root; }

    // Inside one model reset: the columns and every item below the root go; emits
    // modelCleared().
    void clear() override;
    QStringList getColumnLabels() const override;
    void setObjectModified(model::IContainerObject*) override { }

    // Display: the name (groups with their number of children), the translated state name and
    // the comment; edit: the name and the comment.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    void modelCleared();

private:
    AttributeCheckContainer* m_root;
    model::IProject* m_geometryProject;
    model::IGlobalProject* m_globalProject;
    domainDB::DataBaseModel* m_propertyDatabase;
};

} // namespace domainQABase
