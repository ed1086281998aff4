/*
 * Checks a table model through ItemModel, a small subclass that keeps its items in a public list
 * so that a test can change them behind the model's back. The row count is cached: it changes when
 * the model resets, not when the list does. Filtering gives row numbers, reorder() takes such
 * numbers and moves those items to the front, and resetModel() shows the whole list again in its
 * new order. Signal spies and a call counter show how often the model resets and asks for its
 * size. words() and rows() turn short comma texts into the expected lists.
 */
#include <basic/tablemodel.h>

#include <testSupport/testregistry.h>

#include <QSignalSpy>
#include <QtTest>

namespace {

// A list of texts, one per row, in a single column.
class ItemModel : public basic::TableModel
{
public:
    explicit ItemModel(const QStringList& items)
        : items(items)
    {
        // Fills the cached row count. It has to happen in this body, because during the base class
        // constructor a call to itemCount() would not reach the override here.
        resetModel();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The column is not looked at, so both columns show the same text. Other roles get an
        // invalid value.
        if (!index.isValid() || role != Qt::DisplayRole)
            return QVariant();
        return items.at(index.row());
    }
    const QStringList& headerLabels() const override { return labels; }
    void swapItems(int i, int j) override { items.swapItemsAt(i, j); }
    int itemCount() const override
    {
        // The count lets nestedUpdatesGiveOneReset() tell how often the model asks; the member is
        // mutable because this method is const.
        ++itemCountCalls;
        return items.size();
    }
    QString itemText(int i) const override { return items.at(i); }

    // Reads through the model's own index() and data(), so it gives what a view would show: just
    // the first rowCount() items, while the list may hold more.
    QStringList shownItems() const
    {
        QStringList shown;
        for (int row = 0; row < rowCount(); ++row)
            shown.append(index(row, 0).data().toString());
        return shown;
    }

    QStringList items;
    QStringList labels {QStringLiteral("Item"), QStringLiteral("Note")};
    mutable int itemCountCalls = 0;
};

// "a,b,c" as a list of texts.
QStringList words(const QString& text)
{
    // Empty parts must go: an empty text would otherwise give one empty part, which rows() would
    // turn into row 0 instead of no rows.
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// "0,2" as a list of rows.
QList<int> rows(const QString& text)
{
    QList<int> result;
    for (const QString& row : words(text))
        result.append(row.toInt());
    return result;
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data only supplies the rows for the
// test of the same name.
class TestTableModel : public QObject
{
    Q_OBJECT

private slots:
    void countsComeFromTheCacheAndTheLabels()
    {
        ItemModel model({QStringLiteral("a"), QStringLiteral("b")});
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 2);
        // The list grows without a reset, so the cached count stays at 2.
        model.items.append(QStringLiteral("c"));
        QCOMPARE(model.rowCount(), 2);
        // A cell has no children, so the model is a flat table: below a valid index both counts
        // are 0.
        const QModelIndex child = model.index(0, 0);
        QCOMPARE(model.rowCount(child), 0);
        QCOMPARE(model.columnCount(child), 0);
        QCOMPARE(model.supportedDropActions(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    }

    void headerDataFallsBackToTheDefault()
    {
        ItemModel model({QStringLiteral("a")});
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Note"));
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(),
            QStringLiteral("Item"));
        // QAbstractItemModel numbers sections from 1 and answers no other role.
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("3"));
        // Section -1 has no label either, and the default numbering gives -1 + 1 = 0.
        QCOMPARE(model.headerData(-1, Qt::Horizontal).toString(), QStringLiteral("0"));
        QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
        QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::EditRole).isValid());
    }

    void findRows_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty filter keeps all") << QString() << "0,1,2,3,4";
        QTest::newRow("one word ignores case") << "WALL"
                                               << "0,1,3";
        QTest::newRow("either of two words") << "roof door"
                                             << "2,4";
        // Splitting at each blank gives "roof", "" and "door"; the empty word is found in every
        // text, so all five rows match.
        QTest::newRow("double blank gives an empty word") << "roof  door"
                                                          << "0,1,2,3,4";
        QTest::newRow("question mark is one character") << "w?ll"
                                                        << "0,1,3";
        QTest::newRow("brackets are a set") << "[dr]oo"
                                            << "2,4";
        // A pattern may match anywhere in the text, and the star covers "tern" in "External".
        QTest::newRow("star inside a word") << "ex*al"
                                            << "1";
        QTest::newRow("nothing matches") << "window"
                                         << "";
    }

    void findRows()
    {
        QFETCH(QString, filter);
        QFETCH(QString, expected);
        ItemModel model({QStringLiteral("Wall 1"), QStringLiteral("External wall"),
            QStringLiteral("Roof"), QStringLiteral("wall 2"), QStringLiteral("Door")});
        QCOMPARE(model.findRows(filter), rows(expected));
    }

    void reorderShowsTheGivenRowsFirst()
    {
        ItemModel model(words("first,second,third,fourth"));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.reorder({1, 3});
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.shownItems(), words("second,fourth"));
        // The order follows from swapping each given row to the next front place: 0 with 1 gives
        // second,first,third,fourth, then 1 with 3 gives second,fourth,third,first.
        QCOMPARE(model.items, words("second,fourth,third,first"));

        model.resetModel();
        QCOMPARE(resets.count(), 2);
        QCOMPARE(model.shownItems(), words("second,fourth,third,first"));
    }

    void findRowsSearchesOnlyTheShownRows()
    {
        ItemModel model(words("red door,red wall,blue door,red roof"));
        model.reorder(model.findRows(QStringLiteral("red")));
        QCOMPARE(model.shownItems(), words("red door,red wall,red roof"));
        // "blue door" is hidden behind the shown rows, so a further filter does not see it.
        QCOMPARE(model.findRows(QStringLiteral("door")), QList<int>({0}));
        // Without this reset the next filter would still miss "blue door", now item 3.
        model.resetModel();
        QCOMPARE(model.shownItems(), words("red door,red wall,red roof,blue door"));
        model.reorder(model.findRows(QStringLiteral("door")));
        QCOMPARE(model.shownItems(), words("red door,blue door"));
    }

    void nestedUpdatesGiveOneReset()
    {
        ItemModel model(words("a,b"));
        QSignalSpy aboutToReset(&model, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // The reset in the constructor has already been counted, so the counter starts afresh.
        model.itemCountCalls = 0;

        model.beginUpdate();
        model.beginUpdate();
        model.items.append(QStringLiteral("c"));
        model.endUpdate();
        // The depth went 0, 1, 2 and is now 1: only the outermost endUpdate() resets, so the
        // appended item is not counted yet.
        QCOMPARE(resets.count(), 0);
        QCOMPARE(model.rowCount(), 2);
        model.endUpdate();

        QCOMPARE(aboutToReset.count(), 1);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.itemCountCalls, 1);
        QCOMPARE(model.rowCount(), 3);

        // The depth is back at 0: the next bracket resets again.
        model.beginUpdate();
        model.endUpdate();
        QCOMPARE(resets.count(), 2);
    }

    void forwardDataChangedTellsOfEveryCell()
    {
        ItemModel model(words("a"));
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        // Called by name, so the method must stay known to Qt's meta-object system under this
        // spelling.
        QVERIFY(QMetaObject::invokeMethod(&model, "forwardDataChanged"));
        QCOMPARE(changes.count(), 1);
        // A pair of invalid indexes stands for the whole table, not for a range of cells.
        QVERIFY(!changes.at(0).at(0).toModelIndex().isValid());
        QVERIFY(!changes.at(0).at(1).toModelIndex().isValid());
        // ItemModel has no Q_OBJECT of its own, so the name reported is that of its base class.
        QCOMPARE(QString::fromLatin1(model.metaObject()->className()),
            QStringLiteral("basic::TableModel"));
    }
};

VELMAR_TEST(TestTableModel)
#include "tst_tablemodel.moc"
