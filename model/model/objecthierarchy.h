#pragma once

#include <model/containermodel.h>

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

class QTextStream;

namespace basic {
class IProgress;
} // namespace basic

namespace model {

class ExportOptions;
class IContainerObject;
class IObject;

// The base of every domain's tree model. Changes of the tree are bracketed with nested resets:
// only the outermost startReset() begins a model reset and only the matching finishReset()
// ends it, after letting the project drop its formula caches.
//
// Domain subclasses fill the display of their fixed columns and call the cell operations
// (propertyData and the colours, font and icon) for the rest. Cells are computed from the
// project's providers on every call; nothing is cached here.
class IObjectHierarchy : public ContainerModel
{
    Q_OBJECT

public:
    // Repaints on every visibility and selection change of the project.
    IObjectHierarchy(IContainer* root, const QString& name, IProject* project, QObject* parent);
    ~IObjectHierarchy() override;

    // Inside one reset: the column table emptied and formula evaluation off.
    void clear() override;
    // Nothing when unchanged; otherwise every cell may have changed, and with `announce`
    // evaluateFormulasChanged(on) is emitted.
    void setEvaluateFormulas(bool on, bool announce);
    bool isEvaluateFormulas() const { return m_evaluateFormulas; }
    int resetDepth() const { return m_resetDepth; }
    // Counts a change in the metadata of the model that holds the item's element.
    void setObjectModified(IContainerObject* item) override;

    // Font, background, foreground and row height; every other role is the domain's.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Writes the edit role into a property column through the project's providers; false
    // for a refused or read-only value.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Property cells of elements are editable where the project grants writing and take drops
    // where the node accepts them.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Edit role: the object's own value as text. Display role: the project's display text of
    // the value, inherited values included; formulas show their results while evaluation is
    // on and their text otherwise.
    virtual QVariant propertyData(const QModelIndex& index, int role) const;
    // Grey for hidden elements; fixed columns show the lock and wire-frame state, property
    // columns formulas, inherited values and the value's own colour.
    virtual QVariant foregroundData(const QModelIndex& index) const;
    // Top-level rows in their own colour, selected elements yellow, else the value's colour.
    virtual QVariant backgroundData(const QModelIndex& index) const;
    // Bold for the fixed columns of top-level rows and of containers with children.
    virtual QVariant fontData(const QModelIndex& index) const;
    // The model icon of an element: hidden, or writable or read-only, each clean or changed.
    virtual QVariant decorationData(IObject* object) const;
    // The resource path of that icon; empty when the object has none.
    QString decorationPath(IObject* object) const;
    // The cells of a domain that shows nothing but names and properties: the object's name
    // (display and edit) and icon in the fixed columns, the property cells in the others, and
    // the base's answer for every other role.
    QVariant nameAndPropertyData(const QModelIndex& index, int role) const;

    // The column filter and its value preview over the property columns; domains that handle
    // their own columns override them.
    virtual void filterColumn(int column, const QString& pattern, bool checkInh);
    virtual void getColumnValues(int column, QStringList& values, int maxValues, bool& more,
        bool& hiddenExist, bool withInherited, basic::IProgress* progress);

    // Sorts the container's children by the column's values (by name for "_OBJECT_NAME_"),
    // hidden children last, down to the depth limit (0 or less: all levels).
    void sortContainerByColumn(IContainer* container, int column, bool descending, int depthLimit);
    // Moves the visible elements below the container into one new container per value of the
    // column, in the order of the values' first appearance.
    void groupContainerByPropertyValue(IContainer* container, int column);
    // Moves the members of the container's groups back into it and deletes the groups.
    void ungroupContainer(IContainer* container);

    // The tree below the roots (the whole tree without roots) as an HTML table or as CSV with
    // ";" separators, one column per key, with outline numbers when the options ask for them.
    // Values and names are escaped for the format. False without project or when the cancel
    // flag (may be null) was seen; what was written until then stays in the stream.
    bool exportHtml(const ExportOptions& options, QTextStream& stream,
        const QList<PropertyTypeKey>& columns, const QVector<IContainerObject*>& roots,
        const bool* cancel, basic::IProgress* progress);
    bool exportCsv(const ExportOptions& options, QTextStream& stream,
        const QList<PropertyTypeKey>& columns, const QVector<IContainerObject*>& roots,
        const bool* cancel, basic::IProgress* progress);
    // The containers down to the options' depth as an HTML report with their (formula)
    // values; a row limit of 0 or less means none. Without roots the top-level rows.
    bool exportReport(QTextStream& stream, const ExportOptions& options,
        const QList<PropertyTypeKey>& columns, const QVector<IContainerObject*>& roots,
        int rowLimit, const bool* cancel, basic::IProgress* progress);

signals:
    void modelResetFinished();
    void evaluateFormulasChanged(bool on);

public slots:
    void startReset();
    // Surplus calls are ignored.
    void finishReset();

protected:
    // The row and cell writers of the exports; they work only inside an export run.
    bool writeHtmlRows(
        QTextStream& stream, const QString& prefix, IContainer* container, int& rows);
    bool writeCsvRows(QTextStream& stream, const QString& prefix, IContainer* container, int& rows);
    void writeHtmlCells(QTextStream& stream, IContainerObject* object);
    void writeCsvCells(QTextStream& stream, IContainerObject* object);
    bool writeReportRows(
        QTextStream& stream, const QList<IContainerObject*>& nodes, int depth, int& rows);

private:
    struct ExportRun;
    class ExportScope;

    bool isExportCancelled() const;
    void exportStatus(const QString& text) const;
    // Before each row: false when the export was cancelled; every fifth row reports its place.
    bool continueExport(IContainerObject* child, int rows) const;
    bool isExportVisible(IContainerObject* node) const;
    // The display text of the column for the node; hidden elements show only their name and
    // identifier.
    QString exportValue(IContainerObject* node, const PropertyTypeKey& column);
    void writeReportRow(QTextStream& stream, IContainerObject* node, int depth, int& rows);

    bool m_evaluateFormulas = false;
    int m_resetDepth = 0;
    const ExportRun* m_exportRun = nullptr;
    int m_visitedContainers = 0;
};

} // namespace model
