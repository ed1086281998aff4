#pragma once

#include <model/containermodel.h>
#include <model/element.h>
#include <model/filter.h>

#include <basic/progress.h>

#include <QDateTime>
#include <QMultiHash>
#include <QSet>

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

    // The largest state of the results below, 0 without any; stored into every group on the
    // way when store is set.
    int updateCheckState(bool store);
};

// One rule of a run: a property filter with the state an object gets by default.
class FilterRule : public model::Filter
{
public:
    int defaultState = 2;
};

// A named set of rules, in order.
struct FilterRuleSet
{
    QString name;
    QList<FilterRule> rules;
};

// A check run: a group with its rule sets, its date and its active switch.
class CheckRunAttributes : public AttributeCheckContainer
{
public:
    // A new identifier and the name "newContainer".
    explicit CheckRunAttributes(model::IContainer* parent);

    // The one rule type of these runs, "Attributes".
    static QString getRuleType() { return QStringLiteral("Attributes"); }

    QList<FilterRuleSet> preconditions;
    QList<FilterRuleSet> attributeRules;
    QDateTime date;
    bool active = true;
};

// The result of one object: a leaf that refers to the object by pointer (none when it is not
// in the project) and by identifier.
class CheckResultAttributes : public AttributeCheckBaseElement
{
public:
    // A new identifier, no name and no object.
    explicit CheckResultAttributes(model::IContainer* parent);

    model::Element* getReferencedObject() const { return m_object; }
    // Takes the object's identifier too; none empties both.
    void setReferencedObject(model::Element* object);
    const QString& getReferencedId() const { return m_referencedId; }
    void setReferencedId(const QString& id) { m_referencedId = id; }

private:
    model::Element* m_object = nullptr;
    QString m_referencedId;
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

    // Inside one model reset: the columns, every item below the root and the object index go;
    // emits modelCleared().
    void clear() override;

    QList<CheckRunAttributes*> getCheckRuns() const;
    // The object index of the results with a referenced object.
    void registerResult(CheckResultAttributes* result);
    void unregisterResult(CheckResultAttributes* result);
    QList<CheckResultAttributes*> getResultsOfObject(model::Element* object) const;

    // The runs of the attribute-check file replace the model's, and every run's state is
    // computed; false, with the model unchanged, when the file does not exist, cannot be read
    // or is damaged (empty included). Such an existing file is marked unread
    // (model::markUnreadFile); so is a file of which a part was left out (a rule of another
    // type), whose readable runs the model takes.
    bool readFromFile(const QString& fileName);
    // The whole file; false when it could not be written (the old file then stays). A file
    // marked unread stays as it is, and the answer is true.
    bool writeToFile(const QString& fileName) const;
    QStringList getColumnLabels() const override;
    void setObjectModified(model::IContainerObject*) override { }

    // Before the objects leave the project: the results of the geometric ones go, all inside
    // one model reset. Other elements change nothing.
    void removeObjects(const QList<model::Element*>& objects);
    // Inside one model reset: the items leave their parents, groups and runs take everything
    // below them along, results leave the object index; then every item is deleted once.
    void deleteItems(QSet<AttributeCheckBaseElement*> items);

    // Display: the name (groups with their number of children), the translated state name, a
    // run's date and the comment; edit: the name and the comment; the state's picture, the
    // missing-object and run tooltips, bold runs on their own background and a run's active
    // switch as its check box.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Names and comments are edited, runs switched active; true only for such an edit, which
    // sends dataChanged (and checkRunNameChanged for a new name).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void modelCleared();
    // For views that keep their expansion state; the model sends neither.
    void saveExpandedState();
    void applyExpandedState();
    void checkRunNameChanged(const QString& name);
    // Declared for the views; the model does not send it.
    void checkRunModified();

private:
    AttributeCheckContainer* m_root;
    model::IProject* m_geometryProject;
    model::IGlobalProject* m_globalProject;
    domainDB::DataBaseModel* m_propertyDatabase;
    QMultiHash<model::Element*, CheckResultAttributes*> m_objectIndex;
};

} // namespace domainQABase
