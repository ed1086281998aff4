#pragma once

#include <model/computedvalues.h>
#include <model/model.h>

#include <QObject>

namespace domainDocuments {

class Container;

// One documents model: a tree of containers and documents below one root container, every
// element registered in the model's repository. The model owns the root and the tree.
class DocumentModel : public QObject, public model::IModel
{
    Q_OBJECT

public:
    // A new identifier; the root is named "newDocumentModel" and identified by the model's
    // identifier followed by "-oh".
    explicit DocumentModel(QObject* parent = nullptr);
    // An empty root identifier becomes the model identifier followed by "-oh".
    DocumentModel(const QString& id, const QString& rootName, const QString& rootId,
        QObject* parent = nullptr);
    ~DocumentModel() override;

    // The model's name is its root's.
    const QString& getName() const override;
    void setName(const QString& name) override;
    void close() override { }
    QString getProviderName() const override { return QStringLiteral("DocumentModel"); }
    // The document fields that the model offers as properties of the documents domain.
    void registerDefaultPropertyTypes() override;

    // A stored value, else the document field of the name: "URL", "RemoteURL", "Comment",
    // "GpsLocationJSON", "GpsLocation", "GpsDirectionJSON", "Created", "CreatedBy", "Type",
    // "DocumentID", "RefDateTimeStart", "RefDateTimeFinish" (the effective end), "RefLocationID",
    // "RefLocationFrom", "RefLocationTo" and "ModelLocation"; positions, directions and the
    // creator may come from the nearest container that has one. The values stay valid while
    // the model lives.
    model::IProperty* getProperty(model::IContainerObject* node, const QString& name, int dataType,
        bool inherit, bool* inherited) override;
    // Writes the fields above (a position or direction that is not valid, or a model location
    // that does not read, answers -1 and changes nothing; so does an altitude, model location or
    // station that is "nan", endless or beyond any real site); a change counts as a change of the
    // model and queues a fresh metadata fetch of the element.
    int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value) override;
    void getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types) override;
    void getPropertyTypesOfObject(const QString& objectId, int domainMask,
        QHash<QString, model::PropertyTypeKey>& types) override;

    // Deletes the tree below the root, empties the repository and registers the root again.
    void clear() override;
    model::IContainer* getRootContainer() const override;
    // A documents container leaves its parent and replaces the root, which is deleted; any
    // other node changes nothing. Answers the root held afterwards.
    model::IContainer* setRootContainer(model::IContainer* root) override;
    Container* getRoot() const { return m_root; }

private:
    Container* m_root;
    model::ComputedValues m_computed;
};

} // namespace domainDocuments
