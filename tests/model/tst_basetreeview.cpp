/*
 * Checks the tree view shared by the panels and its helpers by sending them real Qt events and
 * reading the answer from the event, a signal, the painted pixels or the project. Tree sets up a
 * shown view over one project with a single element, and Acceptor stands in for the object that
 * decides about drops. Details supplies plain form widgets to the details base, which then reacts
 * to clicks on them. Drag events go to the viewport, and since they are delivered synchronously
 * their accepted flag can be read right after sending.
 */
#include <modelGui/basemodeldetailswidget.h>
#include <modelGui/basetreeview.h>

#include <model/dropacceptor.h>
#include <model/metadata.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QCheckBox>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QStandardItemModel>
#include <QToolButton>
#include <QtTest>

namespace {

using modelTestSupport::TestGlobalProject;
using modelTestSupport::TestProject;

// Takes text drags; answers drops on items and on no item as told, recording each question.
class Acceptor : public model::IDropAcceptor
{
public:
    // Goes by the format alone; the content of the drag is not looked at.
    bool acceptsMimeData(const QMimeData* data) const override { return data->hasFormat(format); }
    bool acceptsDropOn(
        model::IContainerObject* item, const QMimeData*, Qt::DropAction) const override
    {
        // Recorded before the answer is given, so refused questions appear in the list as well.
        asked << (item ? QStringLiteral("item") : QStringLiteral("none"));
        return item ? onItems : onNothing;
    }

    QString format;
    bool onItems = true;
    bool onNothing = true;
    // Mutable because the interface asks through a const method.
    mutable QStringList asked;
};

// The project is constructed with the global project's address, so global is declared first. The
// view comes last and is destroyed before the model it shows.
struct Tree
{
    Tree()
        : project(&global)
    {
        global.addProject(&project);
        model = project.createModel(QStringLiteral("m"));
        wall = model->addElement(QStringLiteral("wall"));
        view.setModel(project.hierarchy());
        view.resize(300, 300);
        view.show();
        // Waits for the window, since the tests use row rectangles and the height of the viewport.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }

    // The answer of the tree to a drag at the point: accepted or not.
    bool dragMoveAccepted(const QPoint& point, Qt::DropActions actions, Qt::DropAction proposed)
    {
        // The data may live on the stack because the event is handled before this method returns.
        QMimeData data;
        data.setData(format(), "x");
        QDragMoveEvent move(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
        // The proposed action is set apart from the possible ones, as a drag can allow several.
        move.setDropAction(proposed);
        // Item views receive drag events through their viewport, not through the outer widget.
        QCoreApplication::sendEvent(view.viewport(), &move);
        return move.isAccepted();
    }

    // The first format the hierarchy offers for its own drags; with none it is an empty text
    // rather than an access out of range.
    QString format() const { return project.hierarchy()->mimeTypes().value(0); }

    TestGlobalProject global;
    TestProject project;
    modelTestSupport::TestModel* model;
    modelTestSupport::TestElement* wall;
    modelGui::BaseTreeView view;
};

class Details : public modelGui::BaseModelDetailsWidget
{
public:
    Details()
    {
        control = new QWidget(this);
        database = new QCheckBox(this);
        log = new QWidget(this);
        immediate = new QToolButton(this);
        // Checkable, so that clicks switch it on and off in turn; the test counts updates over
        // both.
        immediate->setCheckable(true);
        toggle = new QToolButton(this);
        // Called last, because the base gets the pointers and the widgets have to exist by then.
        setFormWidgets(control, database, log, immediate, toggle);
    }
    void clearWidget() override { }
    void updateDetails() override { ++updates; }

    QWidget* control;
    QCheckBox* database;
    QWidget* log;
    QToolButton* immediate;
    QToolButton* toggle;
    int updates = 0;
};

} // namespace

// The tree view of the domain panels, its header, drop indicator and details base.
class TestBaseTreeView : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void dropsAreTheAcceptorsDecision()
    {
        Tree t;
        // Just inside the row's top edge: a drop next to the item, which the tree allows.
        const QPoint onWall = t.view.visualRect(t.project.hierarchy()->index(0, 0)).topLeft()
            + QPoint(10, 1);
        // The tree has a single row at the top, so a point near the bottom lies over empty space.
        const QPoint below(10, t.view.viewport()->height() - 5);
        // Without an acceptor nothing is taken, whatever the drag-and-drop mode.
        t.view.setDragDropMode(QAbstractItemView::DragDrop);
        // Qt's own switches are all on here, so the refusal that follows comes from the missing
        // acceptor.
        t.view.setAcceptDrops(true);
        QMimeData data;
        data.setData(t.format(), "x");
        QDragEnterEvent enter(onWall, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(t.view.viewport(), &enter);
        QVERIFY(!enter.isAccepted());
        QVERIFY(!t.dragMoveAccepted(onWall, Qt::CopyAction, Qt::CopyAction));

        Acceptor acceptor;
        acceptor.format = t.format();
        t.view.setDropAcceptor(&acceptor);
        QVERIFY(t.view.dragEnabled());
        QDragEnterEvent again(onWall, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(t.view.viewport(), &again);
        QVERIFY(again.isAccepted());

        QVERIFY(t.dragMoveAccepted(onWall, Qt::CopyAction, Qt::CopyAction));
        // Nothing but the acceptor's answer changes, so the opposite result must come from it.
        acceptor.onItems = false;
        QVERIFY(!t.dragMoveAccepted(onWall, Qt::CopyAction, Qt::CopyAction));
        // Over empty space: a copy is the acceptor's, a link is refused without asking.
        acceptor.asked.clear();
        QVERIFY(t.dragMoveAccepted(below, Qt::CopyAction, Qt::CopyAction));
        QVERIFY(!t.dragMoveAccepted(below, Qt::LinkAction, Qt::LinkAction));
        // Two drags but one question: the copy was asked about, the link was turned down before
        // that.
        QCOMPARE(acceptor.asked, QStringList({QStringLiteral("none")}));
        // A move from another widget is never taken.
        acceptor.onItems = true;
        // The acceptor would agree again at this point, so the refusal is due to the move itself.
        QVERIFY(!t.dragMoveAccepted(onWall, Qt::MoveAction, Qt::MoveAction));
    }

    void theCurrentIndexIsSignalled()
    {
        Tree t;
        // Cleared before the spy is attached, so that setting the index is a real change and the
        // clearing is not counted.
        t.view.selectionModel()->clearCurrentIndex();
        QSignalSpy current(&t.view, &modelGui::BaseTreeView::sigCurrentChanged);
        const QModelIndex wall = t.project.hierarchy()->index(0, 0);
        QVERIFY(wall.isValid());
        t.view.setCurrentIndex(wall);
        QCOMPARE(current.count(), 1);
        QCOMPARE(current.first().first().toModelIndex(), wall);
    }

    void theHeaderShowsTheFunnelOnlyWithTheMouseOverIt()
    {
        Tree t;
        modelGui::HeaderViewFilter* header = t.view.filterHeader();
        QCOMPARE(header->hoveredSection(), -1);
        // Large enough to contain any mouse position, which leaves the hover state to decide the
        // answer.
        const QRect whole(QPoint(-100000, -100000), QPoint(100000, 100000));
        QVERIFY(!header->showsFunnel(whole));
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(header, &enter);
        // The enter event has no section, so it is set by hand; leaving must bring it back to -1.
        header->setHoveredSection(0);
        QVERIFY(header->showsFunnel(whole));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(header, &leave);
        QCOMPARE(header->hoveredSection(), -1);
        QVERIFY(!header->showsFunnel(whole));
    }

    void aDropBetweenRowsIsALineAcrossTheRow()
    {
        QWidget widget;
        widget.resize(120, 40);
        modelGui::BaseTreeViewStyle style;
        QImage image(120, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        QStyleOption option;
        // A height of 0 stands for a drop between two rows. The rectangle spans x from 30 to 69,
        // so the pixels tested at 0 and 100 show that the line reaches beyond it on both sides.
        option.rect = QRect(30, 20, 40, 0);
        style.drawPrimitive(QStyle::PE_IndicatorItemViewItemDrop, &option, &painter, &widget);
        painter.end();
        // The circle at the left end, the line out to the widget's right edge.
        QVERIFY(image.pixelColor(0, 20) != QColor(Qt::white));
        // Two pixels above the line's row, so this one belongs to the circle.
        QVERIFY(image.pixelColor(2, 18) != QColor(Qt::white));
        QVERIFY(image.pixelColor(100, 20) != QColor(Qt::white));
        // Ten pixels above the line the image is untouched: no frame is drawn around a row.
        QCOMPARE(image.pixelColor(100, 10), QColor(Qt::white));
    }

    void theDatabaseBoxMarksTheModelOfTheCurrentItem()
    {
        TestGlobalProject global;
        TestProject project(&global);
        global.addProject(&project);
        modelTestSupport::TestModel* owner = project.createModel(QStringLiteral("m"));
        modelTestSupport::TestElement* wall = owner->addElement(QStringLiteral("wall"));
        Details details;
        details.setProject(&project);

        // Without a current item only the control is disabled.
        details.database->click();
        QVERIFY(!details.control->isEnabled());
        // Without a current item there is no model to mark, and the identifier stays empty.
        QCOMPARE(owner->getMetaData().getProjectModelRecID(), QString());

        details.setCurrentItem(wall);
        // The click above left the box checked. It is cleared so that the next click checks it and
        // marks the model.
        details.database->setChecked(false);
        details.database->click();
        QCOMPARE(owner->getMetaData().getProjectModelRecID(), QStringLiteral("tbd"));
        details.database->click();
        // Unchecking takes the mark away again.
        QCOMPARE(owner->getMetaData().getProjectModelRecID(), QString());

        details.immediate->click();
        QCOMPARE(details.updates, 1);
        details.immediate->click();
        // Switching on updates the details at once; switching off does not, so the count stays at
        // 1.
        QCOMPARE(details.updates, 1);
        details.show();
        details.toggle->click();
        // isHidden() tells whether the widget itself was hidden, whatever the state of its
        // parents.
        QVERIFY(details.log->isHidden());
        details.toggle->click();
        QVERIFY(!details.log->isHidden());
    }
};

VELMAR_TEST(TestBaseTreeView)
#include "tst_basetreeview.moc"
