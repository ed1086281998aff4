#pragma once

#include <basic/errorcode.h>
#include <basic/tablemodel.h>

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

namespace xqtgl {

class xQGLView;

// The table of all viewpoints of the open project. It owns the viewpoints, gives each a unique
// integer key, shows a preview, the name, the description, the creation stamp and the extra
// columns of the application, lets names and descriptions be edited in place, sorts, offers
// rows for drag and drop (each row carries "<viewpoint>id</viewpoint>" under Qt::UserRole), and
// tells its listeners of every change of a viewpoint it holds.
//
// The application's subclass supplies image storage, the extra columns, import and export and
// the recording of element sets.
class xQGLViewModel : public basic::TableModel
{
    Q_OBJECT

public:
    enum Column { PreviewColumn = 0, NameColumn = 1, DescriptionColumn = 2, CreatedColumn = 3 };

    explicit xQGLViewModel(QObject* parent = nullptr);
    // Deletes every viewpoint still held.
    ~xQGLViewModel() override;

    // ---- Lookup, linear and first match; null when nothing matches.
    xQGLView* getViewpoint(const QModelIndex& index) const;
    // An empty text finds nothing.
    xQGLView* getViewpointById(const QString& id) const;
    xQGLView* getViewpointByName(const QString& name, bool caseSensitive) const;
    // The viewpoint named "home" in any letter case.
    xQGLView* getHomeViewpoint() const;
    QSet<QString> getViewpointIds() const;
    QSet<QString> getViewpointNames() const;
    const QList<xQGLView*>& getViewpoints() const { return m_items; }
    // The viewpoints by ascending key: the order in which they were added.
    QVector<xQGLView*> getViewpointsInKeyOrder() const;

    // ---- Changes
    // Takes the viewpoint over under the smallest free key from startKey upwards and answers
    // the key. A viewpoint held already keeps its key; null, or a viewpoint that another model
    // holds, gives -1.
    int addViewpoint(int startKey, xQGLView* viewpoint);
    // Removes and deletes the listed viewpoints that the model holds, each once, and removes
    // their stored images. Viewpoints the model does not hold are left alone.
    void removeViewpoints(const QList<xQGLView*>& viewpoints);
    void deleteViewpoint(xQGLView* viewpoint);
    // Deletes every viewpoint; stored images stay.
    void clearViewpoints();
    // Marks the model modified and emits viewpointChanged; the viewpoints call it.
    void emitViewpointChanged(xQGLView* viewpoint);
    // Tells the views that a held viewpoint was taken anew (camera, pictures and all): its row
    // changed in every column, and the viewpoint changed. Nothing for a viewpoint not held.
    void viewpointRetaken(xQGLView* viewpoint);

    // Whether column 3 is the Created column; the extra columns follow the fixed ones. Callers
    // reset the model afterwards so that views see the new columns.
    void setShowCreatedColumn(bool show);
    // Whether the Description column shows the whole annotation or the part before "-----".
    void setFullAnnotation(bool full) { m_fullAnnotation = full; }

    // ---- The item model
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    // By name, description, creation time or an extra column's text; column 0 leaves the
    // order as it is. Only the rows shown (after filtering) are sorted.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // ---- basic::TableModel
    const QStringList& headerLabels() const override { return m_headerLabels; }
    // Positions outside the list are ignored.
    void swapItems(int i, int j) override;
    int itemCount() const override { return m_items.size(); }
    // Annotation, creation time, creator, name, the redlining texts and the extra search text.
    QString itemText(int i) const override;

    // ---- Supplied by the application
    virtual bool exportViewpoints(const QString& fileName, const QList<xQGLView*>& viewpoints) = 0;
    // One topic folder, or with oneArchiveEach one archive, per viewpoint in the folder;
    // answers the written paths. bcfVersion: 10, 20 or 21.
    virtual QStringList exportBcf(basic::ErrorCode& result, const QList<xQGLView*>& viewpoints,
        const QString& folder, int bcfVersion, bool oneArchiveEach, bool overwrite)
        = 0;
    // Every viewpoint a topic of the one archive.
    virtual void exportBcfTopics(basic::ErrorCode& result, const QList<xQGLView*>& viewpoints,
        const QString& archive, int bcfVersion)
        = 0;
    // Adds the viewpoints of an exchange file to the list.
    virtual void importViewpoints(basic::ErrorCode& result, const QString& fileName) = 0;
    // The stored picture of a viewpoint by its identifier.
    virtual bool saveImage(const QString& id, const QPixmap& image) = 0;
    virtual void removeImage(const QString& id) = 0;
    // A null pixmap when there is none.
    virtual QPixmap loadImage(const QString& id) = 0;
    virtual QStringList getExtraColumnHeaders() const = 0;
    // The cell of an extra column, counted from 0.
    virtual QString getExtraColumnText(const xQGLView* viewpoint, int column) const = 0;
    virtual QString getExtraSearchText(const xQGLView* viewpoint) const = 0;
    // The viewpoints whose stored selection holds an element selected now.
    virtual QSet<xQGLView*> getViewpointsWithSelection() const = 0;
    // Empties the viewpoint's element sets, then records the visible and the selected
    // elements as its saveVis and saveSel flags ask.
    virtual void storeElementSets(xQGLView* viewpoint) = 0;

signals:
    void viewpointChanged(xqtgl::xQGLView* viewpoint);

private:
    // The index of the first extra column.
    int firstExtraColumn() const;
    QVariant displayData(const xQGLView* viewpoint, int column) const;
    QVariant decoration(const xQGLView* viewpoint, int column) const;

    QHash<int, xQGLView*> m_itemsByKey;
    QList<xQGLView*> m_items;
    bool m_showCreatedColumn = true;
    bool m_fullAnnotation = true;
    QStringList m_headerLabels;
};

} // namespace xqtgl
