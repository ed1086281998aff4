#pragma once

#include <basic/tablemodel.h>
#include <geometry/str.h>

#include <QList>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>

namespace basic {
class IProgress;
} // namespace basic

namespace model {
class Element;
class IProject;
} // namespace model

namespace domainGeometry3D {

class CuttingLine;
class GeometricContainer;
class GeometryBaseElement;
class Project;

// Shows the lines that cut at least one element of the model's filter set; none while the set
// is empty.
class CuttingObjectsProxyModel : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

// The table of the project's cutting lines. It owns the lines, edits them in nine columns,
// sorts them, keeps the relative lines in step with their elements when a container is
// transformed or its transformation is reset, forgets deleted elements, and holds the option
// that closes the cut faces when elements are cut into parts.
class CuttingObjectsModel : public basic::TableModel
{
    Q_OBJECT

public:
    enum Column {
        ColumnObjects = 0,
        ColumnStart = 1,
        ColumnEnd = 2,
        ColumnRelative = 3,
        ColumnMode = 4,
        ColumnDistance = 5,
        ColumnCreated = 6,
        ColumnCreatedBy = 7,
        ColumnComment = 8
    };

    // The project (not owned) is where the lines' elements live.
    explicit CuttingObjectsModel(Project* project, QObject* parent = nullptr);
    // Deletes the lines.
    ~CuttingObjectsModel() override;

    Project* getProject() const { return m_project; }
    CuttingObjectsProxyModel* getProxyModel() { return &m_proxy; }

    // --- Lines ---
    const QList<CuttingLine*>& getCuttingLines() const { return m_lines; }
    // Takes the line over and appends it; null and lines held already are ignored.
    void addCuttingLine(CuttingLine* line);
    // A new line with a new identifier, appended.
    CuttingLine* createCuttingLine();
    // Deletes every line.
    void clear();
    // Null outside the rows.
    CuttingLine* cuttingLineAt(int row) const;
    // The lines that cut the element, in row order.
    QList<CuttingLine*> cuttingLinesOf(const GeometryBaseElement* element) const;
    // Takes the lines out of the rows without deleting them; the caller owns them then.
    void removeCuttingLines(const QList<CuttingLine*>& lines);
    // For elements about to be deleted: they leave every line and the filter, and every line
    // without objects is deleted, whether or not it lost one now.
    void removeObjects(const QList<model::Element*>& elements);

    bool getCloseCuts() const { return m_closeCuts; }
    void setCloseCuts(bool closeCuts) { m_closeCuts = closeCuts; }

    // The elements by which the proxy filters and which lock the rows that cut them.
    const QSet<GeometryBaseElement*>& getFilterObjects() const { return m_filterObjects; }
    void setFilterObjects(const QSet<GeometryBaseElement*>& objects);

    // Cuts every surface of the element (a surface, or the surfaces of a composite container)
    // by the planes of the element's lines; the new parts replace the surface's former parts.
    // True when there was a surface to cut; false when the element has no line with a plane
    // or is neither a surface nor a composite container.
    bool cutElement(GeometryBaseElement* element);
    // Cuts every element of the lines once, in row order, after their models were loaded,
    // passing over elements that still hold the parts of an earlier cut; answers how many
    // were cut and appends those that could not be.
    int updateAll(QList<GeometryBaseElement*>& failed);

    // --- Cutting-objects file ---
    // Writes every line, or with rows only the lines of those rows, grouped by element.
    // result: 1 written, -1 the file could not be written (the former file stays).
    static void writeFile(
        const CuttingObjectsModel& model, const QString& path, const QSet<int>& rows, int& result);
    // Appends the lines of the file, finding their elements in the project. Relative lines
    // follow their elements; an element that moved since the file was written gets lines of
    // its own. Lines of missing elements are reported to the progress (may be null) and
    // dropped. result: 1 read, -1 the file could not be opened, -2 it is not well-formed XML or
    // a text element holds elements (then the lines read whole before the damage, and the
    // options read up to it, are taken; the caller keeps the file as it is).
    static void readFile(CuttingObjectsModel& model, const QString& path, model::IProject* project,
        int& result, basic::IProgress* progress);

    // The line's objects by identifier, then by name, so that lists and files of them do not
    // change from run to run.
    static QList<GeometryBaseElement*> objectsInOrder(const CuttingLine& line);
    // The translated name of a mode; empty outside 0 to 3.
    static QString modeName(int mode);

    // --- Table ---
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Columns 1 and 2 are not sorted.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override { return m_lines.size(); }
    // The identifiers of the line's objects.
    QString itemText(int i) const override;

signals:
    void cuttingLineUpdated(domainGeometry3D::CuttingLine* line);

public slots:
    void onCuttingLineUpdated(domainGeometry3D::CuttingLine* line);
    // The container's elements have just moved by the transformation: relative lines whose
    // objects all moved move along; a relative line with only some of its objects moved
    // hands those to a new line, which moves.
    void onCoordinatesTransformed(
        domainGeometry3D::GeometricContainer* container, const geometry3D::STR& transformation);
    // The same for the undoing of the transformation.
    void onCoordinatesReset(
        domainGeometry3D::GeometricContainer* container, const geometry3D::STR& transformation);

private:
    void followTransformation(GeometricContainer* container, const geometry3D::STR& transformation);
    bool isLocked(const CuttingLine& line) const;
    bool holdsAllFilterObjects(const CuttingLine& line) const;
    bool setDistance(const QModelIndex& index, CuttingLine& line, const QString& text);
    bool setPoint(const QModelIndex& index, CuttingLine& line, const QString& text);
    void updateCell(const QModelIndex& index, CuttingLine* line, bool announce);

    Project* m_project;
    QList<CuttingLine*> m_lines;
    bool m_closeCuts = true;
    QSet<GeometryBaseElement*> m_filterObjects;
    CuttingObjectsProxyModel m_proxy;
};

} // namespace domainGeometry3D
