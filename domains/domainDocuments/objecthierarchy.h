#pragma once

#include <model/objecthierarchy.h>

#include <QImage>

namespace domainDocuments {

class DocumentProject;
class DocumentsBaseElement;
class FileProviderThread;

// The tree model of the documents domain over the project's root container: the element names
// in the name column (with the number of linked objects), icons that tell folders, web links,
// web-service folders, missing files and photo thumbnails apart, tooltips with location and
// date, the property columns, renaming in place and drag texts naming the element. It owns
// the file state watcher, which it asks whether files exist and for thumbnails.
class ObjectHierarchy : public model::IObjectHierarchy
{
    Q_OBJECT

public:
    ObjectHierarchy(model::IContainer* root, const QString& name, DocumentProject* project);
    ~ObjectHierarchy() override;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The name column filters by "_OBJECT_NAME_"; property columns as the base does.
    void filterColumn(int column, const QString& pattern, bool checkInh) override;
    // For the name column: the distinct names of the visible elements below the root, up to
    // maxValues (`limitReached` then), and whether some element is hidden (`hasHidden`).
    void getColumnValues(int column, QStringList& values, int maxValues, bool& limitReached,
        bool& hasHidden, bool withInherited, basic::IProgress* progress) override;
    // The tree and the watcher's caches; the watcher keeps running.
    void clear() override;

    // The watcher's thumbnail of the element's resolved location; null without one.
    QImage getThumbnail(const DocumentsBaseElement* element) const;
    // Has the element's file checked again at the watcher's next run.
    void recheckFile(const DocumentsBaseElement* element);
    // Ends the watcher's thread and deletes it; afterwards every state is unknown.
    void stopFileWatcher();
    FileProviderThread* getFileWatcher() const { return m_watcher; }

private slots:
    void onStateChanged();

private:
    QVariant decoration(model::IContainerObject* node) const;
    QString resolvedText(const DocumentsBaseElement* element) const;
    int fileState(const QString& key) const;

    DocumentProject* m_documentProject;
    FileProviderThread* m_watcher = nullptr;
};

} // namespace domainDocuments
