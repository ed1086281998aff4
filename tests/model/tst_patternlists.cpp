/*
 * Checks two table models, one holding filters (name, datatype, pattern) and one holding patterns
 * with a comment, through the plain Qt item-model interface. Each test fills a fresh model, edits
 * or removes rows, then compares the cell texts and the stored entries, so that the view side and
 * the data side are both covered. A QAbstractItemModelTester is attached before the first row goes
 * in and watches the model's signals during the changes. Signal spies count dataChanged where the
 * number of notifications matters.
 */
#include <model/patternlists.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

using model::FilterListModel;
using model::PatternListModel;
using Tester = QAbstractItemModelTester;

// Flattens a table into one string per row with the cells joined by a bar, so a whole model
// compares in one step. It reads the display role, so a datatype appears as its text: a double
// filter gives "Height|xs:double|>2".
QStringList rowTexts(const QAbstractItemModel& table)
{
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table.columnCount(); ++column)
            cells.append(table.index(row, column).data().toString());
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

} // namespace

class TestPatternLists : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init before every test function, so no test sees singleton state left by the one
    // before it.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void filterListShowsAndEditsItsCells()
    {
        FilterListModel filters;
        Tester tester(&filters, Tester::FailureReportingMode::QtTest);
        QCOMPARE(filters.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Pattern"));

        filters.addDefaultFilter();
        filters.addFilter(QStringLiteral("Height"), model::DataTypeDouble, QStringLiteral(">2"));
        QCOMPARE(rowTexts(filters),
            QStringList(
                {QStringLiteral("zrName|xs:string|*"), QStringLiteral("Height|xs:double|>2")}));
        QVERIFY(filters.flags(filters.index(0, 1)) & Qt::ItemIsEditable);
        QVERIFY(filters.flags(filters.index(0, 1)) & Qt::ItemIsDragEnabled);
        // The name cell offers no tooltip: an invalid QVariant tells a view that there is nothing
        // to show.
        QVERIFY(!filters.index(0, 0).data(Qt::ToolTipRole).isValid());

        // Without a role argument setData uses Qt::EditRole. Only the datatype half of the key
        // changes; the name beside it must survive.
        QVERIFY(filters.setData(filters.index(0, 1), QStringLiteral("xs:double")));
        QCOMPARE(filters.getFilters().at(0).getKey().getDataType(), int(model::DataTypeDouble));
        QCOMPARE(filters.getFilters().at(0).getKey().getName(), QStringLiteral("zrName"));

        // Text that names no known datatype is still accepted as an edit: "double" lacks the xs:
        // prefix, so the filter ends up with the unknown type.
        QVERIFY(filters.setData(filters.index(0, 1), QStringLiteral("double"), Qt::UserRole));
        QCOMPARE(filters.getFilters().at(0).getKey().getDataType(), int(model::DataTypeUnknown));
        QCOMPARE(filters.index(0, 1).data().toString(), QStringLiteral("datatype_unknown"));

        // The datatype stays with a new name, and the name loses the control character.
        QVERIFY(filters.setData(filters.index(1, 0), QStringLiteral("Wid\x1Ath")));
        QCOMPARE(filters.getFilters().at(1).getKey(),
            model::PropertyTypeKey(QStringLiteral("Width"), model::DataTypeDouble));
        QVERIFY(filters.setData(filters.index(1, 2), QStringLiteral("<5")));
        QCOMPARE(filters.getFilters().at(1).getPattern(), QStringLiteral("<5"));

        // Writing through the display role and writing to an invalid index are both refused, and
        // the pattern set just before stays.
        QVERIFY(!filters.setData(filters.index(1, 2), QStringLiteral("1"), Qt::DisplayRole));
        QVERIFY(!filters.setData(QModelIndex(), QStringLiteral("1")));
        QCOMPARE(filters.getFilters().at(1).getPattern(), QStringLiteral("<5"));
    }

    void settingTheCurrentTextChangesNothing()
    {
        FilterListModel filters;
        PatternListModel patterns;
        Tester filterTester(&filters, Tester::FailureReportingMode::QtTest);
        Tester patternTester(&patterns, Tester::FailureReportingMode::QtTest);
        filters.addDefaultFilter();
        patterns.addPattern(QStringLiteral("A*"), QStringLiteral("starts with A"));
        QSignalSpy filterChanges(&filters, &QAbstractItemModel::dataChanged);
        QSignalSpy patternChanges(&patterns, &QAbstractItemModel::dataChanged);

        // Writing back what a cell already shows returns false and sends no signal.
        for (int column = 0; column < 3; ++column) {
            const QModelIndex cell = filters.index(0, column);
            QVERIFY(!filters.setData(cell, cell.data()));
        }
        QVERIFY(!patterns.setData(patterns.index(0, 1), QStringLiteral("starts with A")));
        QCOMPARE(filterChanges.count(), 0);
        QCOMPARE(patternChanges.count(), 0);
    }

    void removeFiltersSkipsRowsOutsideTheList()
    {
        FilterListModel filters;
        Tester tester(&filters, Tester::FailureReportingMode::QtTest);
        for (const QString& name : QStringList({"A", "B", "C", "D"}))
            filters.addFilter(name, model::DataTypeString, QStringLiteral("*"));

        // The rows come unsorted and refer to positions before the call: 2 and 0 take out C and A,
        // while 5 and -1 are ignored. Removing row 0 first without adjusting the 2 would take D
        // instead.
        filters.removeFilters({2, 0, 5, -1});
        QCOMPARE(rowTexts(filters),
            QStringList({QStringLiteral("B|xs:string|*"), QStringLiteral("D|xs:string|*")}));

        // A row named twice is one row: its neighbour stays.
        filters.removeFilters({0, 0});
        QCOMPARE(rowTexts(filters), QStringList({QStringLiteral("D|xs:string|*")}));
    }

    void patternListShowsEditsAndSwapsRows()
    {
        PatternListModel patterns;
        Tester tester(&patterns, Tester::FailureReportingMode::QtTest);
        patterns.addPattern(QStringLiteral("A*"), QStringLiteral("first"));
        patterns.addPattern(QStringLiteral("?B"), QString());
        QCOMPARE(patterns.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Comment"));

        QSignalSpy changes(&patterns, &QAbstractItemModel::dataChanged);
        QVERIFY(patterns.setData(patterns.index(1, 1), QStringLiteral("second")));
        QVERIFY(patterns.setData(patterns.index(0, 0), QStringLiteral("AA*"), Qt::UserRole));
        QCOMPARE(changes.count(), 2);
        // The signal's first argument is the top left index, here the comment cell that was edited
        // first.
        QCOMPARE(changes.at(0).at(0).toModelIndex(), patterns.index(1, 1));

        patterns.swapItems(0, 1);
        // Row 2 lies beyond the two rows, so this swap does nothing and the order from the swap
        // before it stands.
        patterns.swapItems(0, 2);
        patterns.resetModel();
        QCOMPARE(rowTexts(patterns),
            QStringList({QStringLiteral("?B|second"), QStringLiteral("AA*|first")}));
        // Row 0 has exactly this text as its comment and still isn't found, so a comment alone
        // makes no match.
        QVERIFY(patterns.findRows(QStringLiteral("second")).isEmpty());
        QCOMPARE(patterns.getPatterns().at(1).pattern, QStringLiteral("AA*"));
    }
};

VELMAR_TEST(TestPatternLists)
#include "tst_patternlists.moc"
