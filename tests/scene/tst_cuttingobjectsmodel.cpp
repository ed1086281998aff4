/*
 * Exercises the cutting objects model through its Qt item interface: cell texts, roles and flags,
 * edits made as text, sorting, filtering, and what happens to lines when a container is moved.
 * Each test builds its own table, a model next to a small element tree, and compares model rows
 * with the line objects behind them. Lines are often changed through their own setters after
 * insertion, so a later cell read has to show the line's present state. Singletons are reset
 * before each test and the default locale is restored after it, which keeps one test's settings
 * out of the next.
 */
#include "scenefixtures.h"

#include <domainGeometry3D/cuttingline.h>
#include <domainGeometry3D/cuttingobjectsmodel.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/surface.h>

#include <basic/textutils.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QtTest>

using domainGeometry3D::CuttingLine;
using domainGeometry3D::CuttingObjectsModel;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometryBaseElement;
using domainGeometry3D::Surface;
using geometry3D::Point;

// QSignalSpy keeps signal arguments as QVariant, so a pointer type that it has to record must be
// known to the meta type system.
Q_DECLARE_METATYPE(domainGeometry3D::CuttingLine*)

namespace {

// A model without project over a small tree of elements.
struct Table
{
    // The destructor body runs before the members are destroyed. The elements therefore go first,
    // then the model, which is declared last, and the root container at the end.
    ~Table() { root.deleteChildren(); }

    // The line already sits in the model when its values are set, and the setters are called on
    // the line itself. The edit checks that setData applies are not involved, so a test can also
    // build an invalid line this way.
    CuttingLine* add(int mode, const Point& start, const Point& end,
        const QSet<GeometryBaseElement*>& objects = {}, double distance = 0.0)
    {
        CuttingLine* line = model.createCuttingLine();
        line->setMode(mode);
        line->setStart(start);
        line->setEnd(end);
        line->setDistance(distance);
        line->setObjects(objects);
        return line;
    }

    // Rows here are rows of the model itself, not of its proxy.
    QVariant cell(int row, int column, int role = Qt::DisplayRole) const
    {
        return model.data(model.index(row, column), role);
    }
    // Returns the verdict of setData. No view stands in between that would look at the item flags
    // first, so a refusal seen by a test comes from setData itself.
    bool edit(int row, int column, const QString& text)
    {
        return model.setData(model.index(row, column), text, Qt::EditRole);
    }

    GeometricContainer root {nullptr, QStringLiteral("root"), QStringLiteral("root")};
    CuttingObjectsModel model {nullptr};
};

geometry3D::STR translation(const Point& offset)
{
    geometry3D::STR str;
    str.reset();
    str.translation = offset;
    return str;
}

} // namespace

class TestCuttingObjectsModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<CuttingLine*>(); }
    void init() { testSupport::resetSingletons(); }
    // The default locale applies to the whole process. Restoring it here instead of at the end of
    // a test also covers a test that stops early at a failed check.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void passesModelTesterThroughEditsAndSorting()
    {
        Table table;
        // The testers listen to the model's signals and check its consistency at each structural
        // change. They are attached while the table is empty, so the insertions below are checked
        // too, and a violation is reported as a test failure.
        QAbstractItemModelTester tester(
            &table.model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester proxyTester(
            table.model.getProxyModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        Surface* a = sceneFixtures::cube(&table.root, 0, 0, 0, 1, QStringLiteral("a"));
        table.add(CuttingLine::Vertical, Point(0, 0, 0), Point(1, 0, 0), {a});
        table.add(CuttingLine::Horizontal, Point(0, 0, 0), Point(0, 0, 4), {a}, 1.5);
        // This line gets no objects. It stays out of the proxy once the filter is set, which gives
        // 2 proxy rows out of 3, and it disappears in the removal below along with the two lines
        // that lose their only object.
        CuttingLine* third = table.model.createCuttingLine();
        third->setHighlighted(true);
        QVERIFY(table.edit(0, CuttingObjectsModel::ColumnComment, QStringLiteral("c")));
        table.model.setFilterObjects({a});
        QCOMPARE(table.model.getProxyModel()->rowCount(), 2);
        table.model.sort(CuttingObjectsModel::ColumnComment, Qt::DescendingOrder);
        QCOMPARE(table.model.cuttingLineAt(0)->getComment(), QStringLiteral("c"));
        table.model.removeObjects({a});
        QCOMPARE(table.model.rowCount(), 0);
        QCOMPARE(table.model.getProxyModel()->rowCount(), 0);
    }

    void listOperationsKeepRowsAndLines()
    {
        Table table;
        Surface* a = sceneFixtures::cube(&table.root, 0, 0, 0, 1, QStringLiteral("a"));
        QList<CuttingLine*> lines;
        for (int i = 0; i < 5; ++i)
            lines.append(table.add(CuttingLine::Perpendicular, Point(), Point(1, 0, 0), {a}));
        // Adding a line that is already in the model must not create a second row.
        table.model.addCuttingLine(lines.first());
        QCOMPARE(table.model.rowCount(), 5);
        QVERIFY(!table.model.cuttingLineAt(5));
        QVERIFY(!table.model.cuttingLineAt(-1));

        table.model.removeCuttingLines({lines.at(1), lines.at(3)});
        QCOMPARE(table.model.rowCount(), 3);
        QCOMPARE(table.model.cuttingLinesOf(a),
            (QList<CuttingLine*> {lines.at(0), lines.at(2), lines.at(4)}));
        // Removal from the model does not delete the lines. They belong to the caller from then on
        // and have to be deleted here.
        delete lines.at(1);
        delete lines.at(3);

        // An empty list still clears every line left without objects.
        lines.at(2)->setObjects({});
        table.model.removeObjects({});
        QCOMPARE(table.model.rowCount(), 2);
        table.model.clear();
        QCOMPARE(table.model.rowCount(), 0);
        QVERIFY(table.model.getCloseCuts());
    }

    void showsCells()
    {
        // German uses a decimal comma, which shows which cells follow the locale: the distance
        // reads "dz:1,500", while coordinates keep the point and are separated by semicolons.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Table table;
        Surface* a = sceneFixtures::cube(&table.root, 0, 0, 0, 1, QStringLiteral("wall-1"));
        CuttingLine* horizontal
            = table.add(CuttingLine::Horizontal, Point(0, 0, 0), Point(0, 0, 4), {a}, 1.5);
        horizontal->setCreated(QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9)));
        horizontal->setCreator(QStringLiteral("me"));
        table.add(CuttingLine::Vertical, Point(0, 0, 0), Point(1, 0, 0));

        // The first column shows a number counted from 1, so row 0 yields 1.
        QCOMPARE(table.cell(0, 0), QVariant(1));
        QCOMPARE(table.cell(0, 2).toString(), QStringLiteral("0.000;0.000;4.000"));
        // Display text has three decimals. The edit text has six, so opening and confirming an
        // editor loses less precision, and the tooltip puts the six-decimal form in parentheses.
        QCOMPARE(table.cell(0, 2, Qt::EditRole).toString(),
            QStringLiteral("0.000000;0.000000;4.000000"));
        QCOMPARE(table.cell(0, 2, Qt::ToolTipRole).toString(),
            QStringLiteral("(0.000000;0.000000;4.000000)"));
        QVERIFY(!table.cell(0, 3, Qt::ToolTipRole).isValid());
        QCOMPARE(table.cell(0, 3).toString(), basic::boolToYesNo(false));
        QCOMPARE(table.cell(0, 4).toString(), QStringLiteral("horizontal"));
        QCOMPARE(table.cell(0, 5).toString(), QStringLiteral("dz:1,500"));
        QCOMPARE(table.cell(0, 6).toString(), QStringLiteral("2020-05-06T07:08:09"));
        QCOMPARE(table.cell(0, 7).toString(), QStringLiteral("me"));
        QCOMPARE(table.cell(0, 0, Qt::SizeHintRole).toSize(), QSize(24, 22));
        QVERIFY(!table.cell(0, 1, Qt::SizeHintRole).isValid());
        QCOMPARE(table.cell(0, 0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        QVERIFY(!table.cell(0, 0, Qt::BackgroundRole).isValid());
        horizontal->setHighlighted(true);
        QCOMPARE(table.cell(0, 8, Qt::BackgroundRole).value<QColor>(), QColor(255, 180, 20));

        // The hyphen of "wall-1" turns into a non-breaking hyphen in the tooltip, so the
        // identifier is not wrapped in the middle.
        const QString tooltip = table.cell(0, 0, Qt::ToolTipRole).toString();
        QVERIFY(tooltip.startsWith(
            QStringLiteral("<html><span style=\"white-space:nowrap;\"><b>Cut ID: ")));
        QVERIFY(tooltip.contains(QStringLiteral("wall&#8209;1</td>")));

        // A vertical line has no distance to show or edit.
        QVERIFY(!table.cell(1, 5).isValid());
        QVERIFY(!(table.model.flags(table.model.index(1, 5)) & Qt::ItemIsEditable));
        QVERIFY(table.model.flags(table.model.index(1, 4)) & Qt::ItemIsEditable);
        QVERIFY(!(table.model.flags(table.model.index(1, 0)) & Qt::ItemIsEditable));
        QCOMPARE(table.model.flags(QModelIndex()), Qt::NoItemFlags);
    }

    // A QSet has no defined order, so the model has to sort the identifiers itself for a stable
    // tooltip. The identifier with angle brackets shows that text is escaped for the HTML tooltip
    // but left as it is in the plain item text.
    void tooltipListsObjectsByIdentifierAndEscapesThem()
    {
        Table table;
        QSet<GeometryBaseElement*> objects;
        for (const char* id : {"c", "a<b>", "b"})
            objects.insert(sceneFixtures::cube(&table.root, 0, 0, 0, 1, QString::fromLatin1(id)));
        table.add(CuttingLine::Perpendicular, Point(), Point(1, 0, 0), objects);
        const QString tooltip = table.cell(0, 0, Qt::ToolTipRole).toString();
        const int a = tooltip.indexOf(QStringLiteral("a&lt;b&gt;</td>"));
        const int b = tooltip.indexOf(QStringLiteral(">b</td>"));
        const int c = tooltip.indexOf(QStringLiteral(">c</td>"));
        // indexOf gives -1 for a missing text. Requiring a > 0 and then a rising order therefore
        // also proves that all three identifiers were found.
        QVERIFY(a > 0 && a < b && b < c);
        QCOMPARE(table.model.itemText(0), QStringLiteral("a<b> b c"));
    }

    void invalidLineIsMarked()
    {
        Table table;
        // The end differs from the start in x and y but not in z, which is not valid for a
        // horizontal line. The horizontal line running from z 0 to z 4 in the cell test is valid.
        table.add(CuttingLine::Horizontal, Point(0, 0, 0), Point(5, 3, 0));
        QCOMPARE(table.cell(0, 0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        for (int column = 1; column <= 8; ++column)
            QCOMPARE(table.cell(0, column, Qt::ToolTipRole).toString(),
                QStringLiteral("Invalid Cutting Line"));
    }

    void filterSetLocksRowsAndGreysOthers()
    {
        Table table;
        Surface* a = sceneFixtures::cube(&table.root, 0, 0, 0, 1, QStringLiteral("a"));
        Surface* b = sceneFixtures::cube(&table.root, 0, 0, 0, 1, QStringLiteral("b"));
        table.add(CuttingLine::Perpendicular, Point(), Point(1, 0, 0), {a});
        table.add(CuttingLine::Perpendicular, Point(), Point(1, 0, 0), {b});
        // Without filter objects the proxy shows no rows at all, rather than all of them.
        QCOMPARE(table.model.getProxyModel()->rowCount(), 0);
        table.model.setFilterObjects({a});
        QCOMPARE(table.model.getProxyModel()->rowCount(), 1);
        // The line that holds a filter object is locked even in the comment column and keeps its
        // black text. The other line stays editable in the model but is drawn grey.
        QCOMPARE(table.model.flags(table.model.index(0, 8)) & Qt::ItemIsEditable, Qt::NoItemFlags);
        QVERIFY(table.model.flags(table.model.index(1, 8)) & Qt::ItemIsEditable);
        QCOMPARE(table.cell(0, 1, Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        QCOMPARE(table.cell(1, 1, Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    }

    // The line runs from the origin to (3, 4, 0), so its length is 5 and a distance from 0 to 5 is
    // accepted, both limits included. Rejected rows expect 1.0, the distance set before the edit.
    // "nan" needs its own row because NaN compares false with both limits and can slip through a
    // plain range check.
    void editsDistance_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("distance");
        QTest::newRow("beyond the end") << "10" << false << 1.0;
        QTest::newRow("at the end") << "5" << true << 5.0;
        QTest::newRow("negative zero") << "-0" << true << 0.0;
        QTest::newRow("negative") << "-1" << false << 1.0;
        QTest::newRow("percentage") << "50%" << false << 1.0;
        QTest::newRow("no number") << "abc" << false << 1.0;
        QTest::newRow("not a number") << "nan" << false << 1.0;
    }

    void editsDistance()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(double, distance);
        Table table;
        CuttingLine* line = table.add(CuttingLine::Perpendicular, Point(), Point(3, 4, 0), {}, 1.0);
        QSignalSpy updated(&table.model, &CuttingObjectsModel::cuttingLineUpdated);
        QCOMPARE(table.edit(0, CuttingObjectsModel::ColumnDistance, text), accepted);
        QCOMPARE(line->getDistance(), distance);
        // -0.0 equals 0.0 in a comparison, so only the sign bit reveals whether the input "-0" was
        // stored as a negative zero.
        QVERIFY(!std::signbit(line->getDistance()));
        QCOMPARE(updated.size(), accepted ? 1 : 0);
    }

    void editsPointsModeRelativeAndComment()
    {
        Table table;
        CuttingLine* line = table.add(CuttingLine::Vertical, Point(), Point(1, 0, 0));
        QSignalSpy updated(&table.model, &CuttingObjectsModel::cuttingLineUpdated);

        line->clearStart();
        // Semicolons separate the coordinates, which leaves the comma free as a decimal sign:
        // "1,5;2;3" becomes (1.5, 2, 3). The edit also makes the cleared start defined again.
        QVERIFY(table.edit(0, CuttingObjectsModel::ColumnStart, QStringLiteral("1,5;2;3")));
        QCOMPARE(line->getStart(), Point(1.5, 2, 3));
        QVERIFY(line->isStartDefined());
        QVERIFY(!table.edit(0, CuttingObjectsModel::ColumnEnd, QStringLiteral("1;2")));
        QCOMPARE(line->getEnd(), Point(1, 0, 0));

        // An unknown mode text is not refused but falls back to perpendicular. As the line was
        // vertical before, this counts as a change.
        QVERIFY(table.edit(0, CuttingObjectsModel::ColumnMode, QStringLiteral("something")));
        QCOMPARE(line->getMode(), int(CuttingLine::Perpendicular));
        QVERIFY(table.edit(0, CuttingObjectsModel::ColumnMode, QStringLiteral("horizontal")));
        QCOMPARE(line->getMode(), int(CuttingLine::Horizontal));
        QVERIFY(!table.edit(0, CuttingObjectsModel::ColumnMode, QStringLiteral("horizontal")));
        // The three signals come from the start edit and the two mode changes. The incomplete end
        // point and the repeated mode return false and emit nothing.
        QCOMPARE(updated.size(), 3);

        QVERIFY(table.edit(0, CuttingObjectsModel::ColumnRelative, basic::boolToYesNo(true)));
        QVERIFY(!table.edit(0, CuttingObjectsModel::ColumnRelative, basic::boolToYesNo(true)));
        QVERIFY(line->isRelative());
        QVERIFY(table.edit(0, CuttingObjectsModel::ColumnComment, QStringLiteral("note")));
        QVERIFY(!table.edit(0, CuttingObjectsModel::ColumnComment, QStringLiteral("note")));
        // Edits of the relative flag and the comment succeed without emitting cuttingLineUpdated,
        // so the count stays at 3. Writing an unchanged value returns false here as well.
        QCOMPARE(updated.size(), 3);

        QVERIFY(!table.edit(0, CuttingObjectsModel::ColumnCreatedBy, QStringLiteral("x")));
        QVERIFY(!table.model.setData(table.model.index(0, CuttingObjectsModel::ColumnComment),
            QStringLiteral("other"), Qt::DisplayRole));
    }

    void sorts()
    {
        Table table;
        const QDateTime now = QDateTime::currentDateTime();
        // The creation times are now, now + 100 s and now + 2 s, so the rows start out unsorted.
        // The fourth line, added after the loop, has no valid creation time.
        for (int i = 0; i < 3; ++i) {
            CuttingLine* line = table.model.createCuttingLine();
            line->setCreated(now.addSecs(i == 1 ? 100 : i));
        }
        table.model.createCuttingLine();
        int layoutChanges = 0;
        connect(&table.model, &QAbstractItemModel::layoutAboutToBeChanged, this,
            [&layoutChanges] { ++layoutChanges; });
        const QPersistentModelIndex second = table.model.index(1, 6);

        // The start and end columns have no sort order. A request to sort by them must leave the
        // layout alone and not even announce a change.
        table.model.sort(CuttingObjectsModel::ColumnStart);
        table.model.sort(CuttingObjectsModel::ColumnEnd, Qt::DescendingOrder);
        QCOMPARE(layoutChanges, 0);

        table.model.sort(CuttingObjectsModel::ColumnCreated, Qt::DescendingOrder);
        QCOMPARE(layoutChanges, 1);
        QCOMPARE(table.model.cuttingLineAt(0)->getCreated(), now.addSecs(100));
        // An invalid time ranks below every valid one: last when descending, first when ascending.
        QVERIFY(!table.model.cuttingLineAt(3)->getCreated().isValid());
        // The persistent index was taken on the line with now + 100 s in row 1. Sorting has to
        // update it so that it follows that line to row 0.
        QCOMPARE(second.row(), 0);
        table.model.sort(CuttingObjectsModel::ColumnCreated);
        QVERIFY(!table.model.cuttingLineAt(0)->getCreated().isValid());
        QCOMPARE(table.model.cuttingLineAt(1)->getCreated(), now);
    }

    void sortKeepsRowsHiddenByTheTextFilterHidden()
    {
        Table table;
        for (const char* comment : {"b", "a", "c"})
            table.model.createCuttingLine()->setComment(QString::fromLatin1(comment));
        // Keeps rows 0 and 2, "b" and "c", visible and hides "a". A sort over all lines would
        // bring "a" to the top, so the model must sort the visible rows only. The hidden line
        // remains in the full list, behind the visible ones.
        table.model.reorder({0, 2});
        table.model.sort(CuttingObjectsModel::ColumnComment);
        QCOMPARE(table.model.rowCount(), 2);
        QCOMPARE(table.cell(0, CuttingObjectsModel::ColumnComment).toString(), QStringLiteral("b"));
        QCOMPARE(table.cell(1, CuttingObjectsModel::ColumnComment).toString(), QStringLiteral("c"));
        QCOMPARE(table.model.getCuttingLines().last()->getComment(), QStringLiteral("a"));
    }

    void updatedLineRepaintsItsRow()
    {
        Table table;
        table.model.createCuttingLine();
        CuttingLine* line = table.model.createCuttingLine();
        CuttingLine stranger;
        QSignalSpy changed(&table.model, &QAbstractItemModel::dataChanged);
        // A line that is not in the model has no row, so the call must not emit dataChanged.
        table.model.onCuttingLineUpdated(&stranger);
        QCOMPARE(changed.size(), 0);
        table.model.onCuttingLineUpdated(line);
        QCOMPARE(changed.size(), 1);
        // The first two arguments of dataChanged are the top left and bottom right index. Columns
        // 0 to 8 of row 1 mean that the whole row is repainted.
        QCOMPARE(changed.at(0).at(0).toModelIndex(), table.model.index(1, 0));
        QCOMPARE(changed.at(0).at(1).toModelIndex(), table.model.index(1, 8));
    }

    void relativeLinesFollowTheirContainer()
    {
        Table table;
        auto* moved
            = new GeometricContainer(&table.root, QStringLiteral("moved"), QStringLiteral("moved"));
        auto* composite = new GeometricContainer(
            moved, QStringLiteral("composite"), QStringLiteral("composite"));
        composite->setComposite(true);
        Surface* owner = sceneFixtures::cube(moved, 0, 0, 0, 1, QStringLiteral("owner"));
        sceneFixtures::cube(owner, 0, 0, 0, 1, QStringLiteral("part"));
        sceneFixtures::cube(composite, 0, 0, 0, 1, QStringLiteral("inComposite"));
        Surface* still = sceneFixtures::cube(&table.root, 0, 0, 0, 1, QStringLiteral("still"));

        // All objects of this line lie below the moved container, so the line moves as a whole.
        // The next line also refers to an object outside and has to be split, and the third is not
        // relative and stays put.
        CuttingLine* whole = table.add(
            CuttingLine::Perpendicular, Point(0, 0, 0), Point(1, 0, 0), {owner, composite});
        CuttingLine* some
            = table.add(CuttingLine::Perpendicular, Point(0, 0, 0), Point(1, 0, 0), {owner, still});
        CuttingLine* absolute
            = table.add(CuttingLine::Perpendicular, Point(0, 0, 0), Point(1, 0, 0), {owner});
        whole->setRelative(true);
        some->setRelative(true);
        some->setComment(QStringLiteral("kept"));

        const geometry3D::STR offset = translation(Point(0, 0, 2));
        const QDateTime before = QDateTime::currentDateTime();
        table.model.onCoordinatesTransformed(moved, offset);
        QCOMPARE(table.model.rowCount(), 4);
        QCOMPARE(whole->getStart(), Point(0, 0, 2));
        QCOMPARE(some->getStart(), Point(0, 0, 0));
        QCOMPARE(some->getObjects(), (QSet<GeometryBaseElement*> {still}));
        QCOMPARE(absolute->getStart(), Point(0, 0, 0));
        // The split appends a fourth row that takes over the moved object, the comment and the
        // relative flag, while the old line keeps the other object and its position. The new end
        // is (1, 0, 0) + (0, 0, 2) = (1, 0, 2).
        CuttingLine* split = table.model.cuttingLineAt(3);
        QCOMPARE(split->getObjects(), (QSet<GeometryBaseElement*> {owner}));
        QCOMPARE(split->getCreator(), QStringLiteral("Coordinate Transformation"));
        QVERIFY(split->getCreated() >= before);
        QCOMPARE(split->getComment(), QStringLiteral("kept"));
        QVERIFY(split->isRelative());
        QCOMPARE(split->getEnd(), Point(1, 0, 2));

        // The reset undoes the same offset. The split line now refers to moved objects only, so no
        // further split occurs and the count stays at 4. Positions are compared with a tolerance
        // because the way back may leave rounding errors.
        table.model.onCoordinatesReset(moved, offset);
        QCOMPARE(table.model.rowCount(), 4);
        QVERIFY(whole->getStart().distance(Point(0, 0, 0)) < 1e-12);
        QVERIFY(split->getEnd().distance(Point(1, 0, 0)) < 1e-12);
    }
};

VELMAR_TEST(TestCuttingObjectsModel)

#include "tst_cuttingobjectsmodel.moc"
