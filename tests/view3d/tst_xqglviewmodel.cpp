/*
 * Exercises the list model of 3D viewpoints through its public calls: handing out keys, lookups,
 * deletion, cell contents, in-place editing, sorting, text search, dragging and swapping. The
 * cases build a helper that pairs a StubViewModel with Qt's model tester, so a breach of the
 * item-model rules during a change fails the running case too. Viewpoints are created on the heap
 * and handed to the model, which deletes them on removal. Where a case looks at the modified flag,
 * it first resets the flag, because filling the model may already have set it.
 */
#include "stubviewmodel.h"

#include <xqtgl/xqglview.h>
#include <xqtgl/xqglviewmodel.h>

#include <xqtglData/redliningitems.h>

#include <testSupport/scopedlocale.h>
#include <testSupport/testregistry.h>

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using xqtgl::xQGLView;
using xqtgl::xQGLViewModel;

namespace {

const QDateTime firstDay(QDate(2024, 1, 1), QTime(9, 0));

// A model under the item-model checks, holding viewpoints of the given names, made a day apart
// in this order.
struct CheckedModel
{
    explicit CheckedModel(const QStringList& names = QStringList())
        : tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
        // Row i is dated i days after firstDay, so the fourth name is made on 4 January 2024.
        // Sorting by creation time needs these times to differ.
        for (int i = 0; i < names.size(); ++i)
            add(names.at(i), firstDay.addDays(i));
    }

    // The id is derived from the name: "North" gets "North-id", which the id lookups and tooltips
    // expect. The model owns the viewpoint afterwards, so the returned pointer is good only until
    // the model removes it.
    xQGLView* add(const QString& name, const QDateTime& created = firstDay)
    {
        auto* viewpoint = new xQGLView(name + QLatin1String("-id"), QStringLiteral("me"), created);
        // Written before the viewpoint joins the model, so its row already has the name when the
        // tester first sees it.
        viewpoint->name = name;
        model.addViewpoint(0, viewpoint);
        return viewpoint;
    }

    // Reads the display text of one column from top to bottom, which lets a case compare the whole
    // row order at once.
    QStringList column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts.append(model.index(row, column).data().toString());
        return texts;
    }

    // Must stay declared before the tester, which is built on its address. Members are destroyed
    // in reverse order, so the tester goes while the model still exists.
    StubViewModel model;
    QAbstractItemModelTester tester;
};

} // namespace

class TestViewpointModel : public QObject
{
    Q_OBJECT

private slots:
    // The first argument of addViewpoint() is the lowest key wanted, and the result is the key
    // given. A taken key leads to the next free one above it; -1 means that the viewpoint was
    // refused.
    void keysAreTheSmallestFreeOnes()
    {
        CheckedModel checked;
        StubViewModel& model = checked.model;
        auto* first = new xQGLView("a", QString(), QDateTime());
        auto* second = new xQGLView("b", QString(), QDateTime());
        QCOMPARE(model.addViewpoint(0, first), 0);
        QCOMPARE(model.addViewpoint(0, second), 1);
        QCOMPARE(first->getModel(), &model);
        // Adding a held viewpoint again returns the key it already has and makes no second row.
        QCOMPARE(model.addViewpoint(0, first), 0);
        QCOMPARE(model.rowCount(), 2);
        // Deletion frees key 0, so the next viewpoint that asks from 0 gets it, although key 1 is
        // still in use.
        model.deleteViewpoint(first);
        QCOMPARE(model.addViewpoint(0, new xQGLView("c", QString(), QDateTime())), 0);
        QCOMPARE(model.addViewpoint(5, new xQGLView("d", QString(), QDateTime())), 5);
        QCOMPARE(model.addViewpoint(5, new xQGLView("e", QString(), QDateTime())), 6);
        QCOMPARE(model.addViewpoint(5, new xQGLView("f", QString(), QDateTime())), 7);
        QCOMPARE(model.addViewpoint(0, nullptr), -1);
        StubViewModel other;
        // A viewpoint belongs to one model at a time. A second owner would delete it again, so the
        // other model refuses it and stays empty.
        QCOMPARE(other.addViewpoint(0, second), -1);
        QVERIFY(other.getViewpoints().isEmpty());
        // The five left are "b" to "f", with the keys 1, 0, 5, 6 and 7.
        QCOMPARE(model.rowCount(), 5);
    }

    void lookups()
    {
        CheckedModel checked({"North", "home", "South"});
        const StubViewModel& model = checked.model;
        // The second argument asks for an exact match of case: "north" finds "North" with false
        // and nothing with true.
        QCOMPARE(model.getViewpointByName("north", false)->name, QStringLiteral("North"));
        QVERIFY(!model.getViewpointByName("north", true));
        QCOMPARE(model.getHomeViewpoint()->name, QStringLiteral("home"));
        QCOMPARE(model.getViewpointById("South-id")->name, QStringLiteral("South"));
        QCOMPARE(model.getViewpoint(model.index(2, 0))->name, QStringLiteral("South"));
        QVERIFY(!model.getViewpoint(QModelIndex()));
        QCOMPARE(model.getViewpointNames(), QSet<QString>({"North", "home", "South"}));
        QCOMPARE(model.getViewpointIds().size(), 3);

        CheckedModel blank;
        // The id is emptied after adding, so the model really holds a viewpoint whose id equals
        // the empty string looked up next. An empty id must still find nothing.
        blank.add(QString())->id.clear();
        QVERIFY(!blank.model.getViewpointById(QString()));
        QVERIFY(!blank.model.getHomeViewpoint());
    }

    // Each viewpoint given is deleted once, and only when the model holds it.
    void removingDeletesOnlyHeldViewpointsOnce()
    {
        CheckedModel checked({"a", "b", "c"});
        StubViewModel& model = checked.model;
        xQGLView* b = model.getViewpointByName("b", true);
        QPointer<xQGLView> watchB(b);
        // Lives on the stack, so a model that deleted it by mistake would corrupt memory instead
        // of just losing a row.
        xQGLView stranger("s", QString(), QDateTime());
        StubViewModel other;
        auto* foreign = new xQGLView("f", QString(), QDateTime());
        other.addViewpoint(0, foreign);
        model.setModified(false);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

        // Neither viewpoint is held by this model, so there is no reset and no modified flag, and
        // the one in the other model stays alive.
        model.removeViewpoints({&stranger, foreign});
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(resets.count(), 0);
        QVERIFY(!model.isModified());
        QCOMPARE(other.getViewpoints().size(), 1);
        QCOMPARE(foreign->name, QString());

        // The list names b twice with an unheld viewpoint between. Its image is removed once, and
        // the whole call costs one reset.
        model.removeViewpoints({b, &stranger, b});
        QVERIFY(watchB.isNull());
        QCOMPARE(model.removedImages, QStringList {"b-id"});
        QCOMPARE(checked.column(1), QStringList({"a", "c"}));
        QCOMPARE(resets.count(), 1);
        QVERIFY(model.isModified());
        // "a" and "c" keep the keys 0 and 2, so the freed key 1 is the smallest one available.
        QCOMPARE(model.addViewpoint(0, new xQGLView("d", QString(), QDateTime())), 1);

        model.setModified(false);
        model.clearViewpoints();
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(model.isModified());
        // Still only the entry for "b-id": clearing the whole model does not report images as
        // removed, unlike removeViewpoints().
        QCOMPARE(model.removedImages.size(), 1);
        model.setModified(false);
        // Clearing a model that is already empty is no change and must leave the modified flag
        // alone.
        model.clearViewpoints();
        QVERIFY(!model.isModified());
        model.removeViewpoints({});
    }

    void viewpointChangesReachTheListeners()
    {
        CheckedModel checked({"a"});
        StubViewModel& model = checked.model;
        xQGLView* a = model.getViewpointByName("a", true);
        QSignalSpy changes(&model, &xQGLViewModel::viewpointChanged);
        model.setModified(false);
        // The setter is called on the viewpoint, not on the model, so the signal and the flag show
        // that the viewpoint reports to the model holding it.
        a->setAnnotation("note");
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().first().value<xQGLView*>(), a);
        QVERIFY(model.isModified());
    }

    // The creation time in the user's form of dates.
    void cells()
    {
        // The expected date text "01.01.2024 09:00" is the German short form, so the case would
        // depend on the machine's settings without this.
        const testSupport::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        CheckedModel checked({"North"});
        StubViewModel& model = checked.model;
        xQGLView* v = model.getViewpointByName("North", true);
        v->setAnnotation("short part-----rest");
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Created"));
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("North"));
        QCOMPARE(
            model.index(0, 2).data(Qt::EditRole).toString(), QStringLiteral("short part-----rest"));
        QCOMPARE(model.index(0, 3).data().toString(),
            QStringLiteral("01.01.2024 09:00\nCreated by me"));
        // The first column shows a picture and has no text. It is also the only one to give a size
        // hint, which sets the row height for the thumbnail.
        QVERIFY(!model.index(0, 0).data().isValid());
        for (int column = 0; column < 4; ++column) {
            QCOMPARE(model.index(0, column).data(Qt::ToolTipRole).toString(),
                QStringLiteral("North / North-id"));
            QCOMPARE(model.index(0, column).data(Qt::SizeHintRole).isValid(), column == 0);
        }
        QCOMPARE(model.index(0, 0).data(Qt::SizeHintRole).toSize(), QSize(100, 80));

        // With the full annotation off, the cell shows the part before "-----". An annotation
        // without that separator is shown whole.
        model.setFullAnnotation(false);
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("short part"));
        v->setAnnotation("no separator");
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("no separator"));

        QVERIFY(!model.index(0, 1).data(Qt::DecorationRole).isValid());
        // The icon in the name column appears only once the viewpoint has markup. The viewpoint
        // takes over the new item.
        v->addRedliningItem(new xqtgl::RedliningLine(0, 0, 1, 1));
        QVERIFY(model.index(0, 1).data(Qt::DecorationRole).canConvert<QIcon>());
        QPixmap thumbnail(40, 30);
        thumbnail.fill(Qt::green);
        v->setThumbnail(thumbnail, true);
        QCOMPARE(model.index(0, 0).data(Qt::DecorationRole).value<QPixmap>().size(), QSize(40, 30));
    }

    void extraColumnsFollowTheFixedOnes()
    {
        CheckedModel checked({"North"});
        StubViewModel& model = checked.model;
        model.extraHeaders = QStringList({"Status:", "Owner:"});
        model.setShowCreatedColumn(false);
        // Headers and the created column change the number of columns, so the model is reset
        // before the tester or a view may ask again.
        model.resetModel();
        // Three fixed columns and two extra ones, so the extras start at index 3. With the created
        // column shown they start at 4, which puts "Owner:" at 5.
        QCOMPARE(model.columnCount(), 5);
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Status:"));
        QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("Status:North"));
        model.setShowCreatedColumn(true);
        model.resetModel();
        QCOMPARE(model.columnCount(), 6);
        QCOMPARE(model.index(0, 5).data().toString(), QStringLiteral("Owner:North"));
    }

    void editingInPlace()
    {
        CheckedModel checked({"North"});
        StubViewModel& model = checked.model;
        const QModelIndex name = model.index(0, 1);
        QSignalSpy edits(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy changes(&model, &xQGLViewModel::viewpointChanged);
        model.setModified(false);
        // Setting the value already there reports failure and leaves the model unmodified, so
        // closing an editor without a change costs nothing.
        QVERIFY(!model.setData(name, "North"));
        QVERIFY(!model.isModified());
        QVERIFY(!model.setData(model.index(0, 3), "x"));
        QVERIFY(!model.setData(name, "x", Qt::DisplayRole));
        QVERIFY(!model.setData(QModelIndex(), "x"));

        QVERIFY(model.setData(name, "East"));
        QVERIFY(model.isModified());
        // One edit gives one dataChanged for the views and one viewpointChanged for the other
        // listeners.
        QCOMPARE(edits.count(), 1);
        QCOMPARE(changes.count(), 1);
        QVERIFY(model.setData(model.index(0, 2), "described"));
        QCOMPARE(
            model.getViewpointByName("East", true)->getAnnotation(), QStringLiteral("described"));

        QVERIFY(model.flags(name) & Qt::ItemIsEditable);
        // Names are edited, not dragged; a drag starts from the picture column.
        QVERIFY(!(model.flags(name) & Qt::ItemIsDragEnabled));
        QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsDragEnabled);
        QVERIFY(!(model.flags(model.index(0, 3)) & Qt::ItemIsEditable));
    }

    void sorting()
    {
        CheckedModel checked({"b", "d", "a", "c"});
        StubViewModel& model = checked.model;
        model.extraHeaders = QStringList({"x"});
        model.setShowCreatedColumn(true);
        model.resetModel();
        int layouts = 0;
        connect(&model, &QAbstractItemModel::layoutChanged, this, [&layouts] { ++layouts; });
        // Points at "d" in row 1. Sorting has to move persistent indexes along with their rows, or
        // selections in a view would jump to other viewpoints.
        const QPersistentModelIndex d(model.index(1, 1));
        model.setModified(false);

        // The picture column has no order, so this sort must not even announce a layout change.
        model.sort(0);
        QCOMPARE(layouts, 0);
        model.sort(1, Qt::AscendingOrder);
        QCOMPARE(checked.column(1), QStringList({"a", "b", "c", "d"}));
        QCOMPARE(d.data().toString(), QStringLiteral("d"));
        model.sort(1, Qt::DescendingOrder);
        QCOMPARE(checked.column(1), QStringList({"d", "c", "b", "a"}));
        // Creation order is the order of adding, so this restores b, d, a, c from the reversed
        // names.
        model.sort(3, Qt::AscendingOrder);
        QCOMPARE(checked.column(1), QStringList({"b", "d", "a", "c"}));
        model.sort(4, Qt::DescendingOrder);
        QCOMPARE(checked.column(4), QStringList({"xd", "xc", "xb", "xa"}));
        // Four of the five sorts took effect. Sorting is a matter of display and does not count as
        // a modification.
        QCOMPARE(layouts, 4);
        QVERIFY(!model.isModified());
    }

    void filtering()
    {
        CheckedModel checked({"Entrance", "Roof"});
        StubViewModel& model = checked.model;
        xQGLView* roof = model.getViewpointByName("Roof", true);
        roof->setAnnotation("leak");
        roof->addRedliningItem(new xqtgl::RedliningText(0, 0, "gutter"));
        // The searched text joins annotation, ISO time, creator, name, markup text and the stub's
        // extra text, parted by spaces. Row 1 dates from 2 January 2024.
        QCOMPARE(model.itemText(1),
            QStringLiteral("leak ") + firstDay.addDays(1).toString(Qt::ISODate)
                + QStringLiteral(" me Roof gutter extra-Roof-id"));
        // The search ignores case and reaches the markup text, which no column displays.
        QCOMPARE(model.findRows("GUTTER"), QList<int> {1});
        QCOMPARE(model.findRows("entrance-id"), QList<int> {0});
    }

    void rowsAreDraggedWithTheirViewpointText()
    {
        CheckedModel checked({"North", "South"});
        StubViewModel& model = checked.model;
        QCOMPARE(model.supportedDropActions(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        QCOMPARE(model.index(1, 2).data(Qt::UserRole).toString(),
            QStringLiteral("<viewpoint>South-id</viewpoint>"));
        // Qt's own itemData() collects only the predefined roles below Qt::UserRole, so the model
        // has to add this one for the text to travel with a drag.
        QCOMPARE(model.itemData(model.index(1, 0)).value(Qt::UserRole).toString(),
            QStringLiteral("<viewpoint>South-id</viewpoint>"));

        const QStringList types = model.mimeTypes();
        // The caller owns the mime data that mimeData() returns.
        std::unique_ptr<QMimeData> mime(model.mimeData({model.index(1, 0)}));
        QVERIFY(mime);
        QByteArray encoded = mime->data(types.first());
        QDataStream stream(&encoded, QIODevice::ReadOnly);
        int row = -1;
        int column = -1;
        QMap<int, QVariant> roles;
        // Qt's item list format holds row, column and role map for each dragged index, and must be
        // read in that order.
        stream >> row >> column >> roles;
        QCOMPARE(row, 1);
        QCOMPARE(roles.value(Qt::UserRole).toString(),
            QStringLiteral("<viewpoint>South-id</viewpoint>"));
        QCOMPARE(roles.value(Qt::ToolTipRole).toString(), QStringLiteral("South / South-id"));
    }

    void swappingIgnoresPositionsOutsideTheList()
    {
        CheckedModel checked({"a", "b"});
        StubViewModel& model = checked.model;
        model.swapItems(0, 1);
        QCOMPARE(model.getViewpoints().first()->name, QStringLiteral("b"));
        // With two viewpoints the valid positions are 0 and 1. One bad position is enough for the
        // whole swap to be dropped.
        model.swapItems(0, 2);
        model.swapItems(-1, 0);
        QCOMPARE(model.getViewpoints().first()->name, QStringLiteral("b"));
        model.resetModel();
    }
};

VELMAR_TEST(TestViewpointModel)

#include "tst_xqglviewmodel.moc"
