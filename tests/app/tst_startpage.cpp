#include <velmarApp/mainmenuwidget.h>
#include <velmarApp/projectlistmodel.h>
#include <velmarApp/projectlistwidget.h>
#include <velmarApp/projectmenuwidget.h>
#include <velmarApp/theme.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTouchDevice>
#include <QtTest>

namespace {

// Row r of the list page (rows flow top to bottom), at a point inside its touch area.
QPoint rowPoint(int r)
{
    return QPoint(20, 124 * r + 20);
}

// The OPEN and REMOVE buttons of current row r.
QPoint openPoint(int r)
{
    return QPoint(535 - 5 - 40, 124 * r + 119 - 5 - 15);
}
QPoint removePoint(int r)
{
    return QPoint(5 + 40, 124 * r + 119 - 5 - 15);
}

void beginTouch(QWidget* target)
{
    static QTouchDevice* device = QTest::createTouchDevice();
    QTouchEvent::TouchPoint point(0);
    point.setState(Qt::TouchPointPressed);
    QTouchEvent event(QEvent::TouchBegin, device, Qt::NoModifier, point.state(), {point});
    QCoreApplication::sendEvent(target, &event);
}

// The end of a touch as a button sees it: the mouse release that Qt makes of the touch, or
// with fromTouch false a release of the mouse itself.
void release(QWidget* target, bool fromTouch = true)
{
    const QPointF centre = QRectF(target->rect()).center();
    QMouseEvent event(QEvent::MouseButtonRelease, centre, centre,
        target->mapToGlobal(target->rect().center()), Qt::LeftButton, Qt::NoButton, Qt::NoModifier,
        fromTouch ? Qt::MouseEventSynthesizedByQt : Qt::MouseEventNotSynthesized);
    QCoreApplication::sendEvent(target, &event);
}

// A named item below root, delegates and highlight included (they have no object parent).
QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (root->objectName() == name)
        return root;
    const QList<QQuickItem*> children = root->childItems();
    for (QQuickItem* child : children) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

class TestStartPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        m_previousFolder = QDir::currentPath();
        QFile page(QStringLiteral(":/velmarZenta/Resources/LastProjects - orange.qml"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        m_pages.writeFile(QStringLiteral("Resources/LastProjects - orange.qml"), page.readAll());
        QVERIFY(QDir::setCurrent(m_pages.path()));
    }
    void cleanupTestCase() { QDir::setCurrent(m_previousFolder); }
    void init() { testSupport::resetSingletons(); }

    void tappingShowsAndOnlyOpenOpens()
    {
        ProjectListModel model;
        model.addProjects(
            {QStringLiteral("/p/A.pfs"), QStringLiteral("/p/B.pfs"), QStringLiteral("/p/C.pfs")});
        ProjectListWidget page;
        page.setModel(&model);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QQuickWidget* view = page.ui.declarativeView;
        QCOMPARE(view->status(), QQuickWidget::Ready);
        QSignalSpy show(&model, &ProjectListModel::sigShowProjectInfo);
        QSignalSpy open(&model, &ProjectListModel::sigOpenProject);

        QTest::mouseClick(view, Qt::LeftButton, {}, rowPoint(1));
        QCOMPARE(show.count(), 1);
        QCOMPARE(show.at(0).at(0).toString(), QStringLiteral("/p/B.pfs"));
        QCOMPARE(open.count(), 0);
        const auto* highlight = findItem(view->rootObject(), QStringLiteral("grid"))
                                    ->property("highlightItem")
                                    .value<QQuickItem*>();
        QTRY_COMPARE(highlight->y(), 124.0);

        QTest::mouseClick(view, Qt::LeftButton, {}, openPoint(0));
        QCOMPARE(open.count(), 0);
        QTest::mouseClick(view, Qt::LeftButton, {}, openPoint(1));
        QCOMPARE(open.count(), 1);
        QCOMPARE(open.at(0).at(0).toString(), QStringLiteral("/p/B.pfs"));

        QTest::mouseClick(view, Qt::LeftButton, {}, removePoint(1));
        QTRY_COMPARE(model.getProjectEntries(),
            QStringList({QStringLiteral("/p/A.pfs##"), QStringLiteral("/p/C.pfs##")}));
        QCOMPARE(show.count(), 1);
    }

    void emptyListHasNoButtons()
    {
        ProjectListModel model;
        ProjectListWidget page;
        page.setModel(&model);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QQuickItem* root = page.ui.declarativeView->rootObject();
        QVERIFY(root);
        QQuickItem* grid = findItem(root, QStringLiteral("grid"));
        QCOMPARE(grid->property("count").toInt(), 0);
        const auto* highlight = grid->property("highlightItem").value<QQuickItem*>();
        QVERIFY(!highlight || !highlight->isVisible());
    }

    void onlyThePositionLineIsMarkup()
    {
        testSupport::TempFolder folder;
        ProjectListModel model;
        model.addProject(folder.writeFile(QStringLiteral("Tagged.pfs"),
            "<project><projectInfo><sDesc>&lt;b&gt;Tagged&lt;/b&gt;</sDesc></projectInfo></"
            "project>"));
        ProjectListWidget page;
        page.setModel(&model);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QQuickItem* root = page.ui.declarativeView->rootObject();
        QQuickItem* name = findItem(root, QStringLiteral("prjName"));
        QVERIFY(name);
        QCOMPARE(name->property("text").toString(), QStringLiteral("<b>Tagged</b>"));
        QCOMPARE(name->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(findItem(root, QStringLiteral("prjPos"))->property("textFormat").toInt()
            != int(Qt::PlainText));
    }

    void longNamesStayInTheirEntry_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("full screen") << 1920;
        QTest::newRow("narrow window") << 400;
    }

    // A long name or folder ends in an ellipsis inside its entry and the entry inside the
    // list, instead of running under the next column or out of the window.
    void longNamesStayInTheirEntry()
    {
        QFETCH(int, width);
        // Capitals are the widest letters: the name as the list shortens it does not fit.
        const QString name
            = QStringLiteral("MUNICIPAL SWIMMING HALL NORTH WING MAIN BUILDING WORKS");
        ProjectListModel model;
        model.addProjects({QStringLiteral("/projects/customers/2026/") + name + QStringLiteral("/")
                + name + QStringLiteral(".pfs"),
            QStringLiteral("/p/B.pfs"), QStringLiteral("/p/C.pfs"), QStringLiteral("/p/D.pfs"),
            QStringLiteral("/p/E.pfs"), QStringLiteral("/p/F.pfs"), QStringLiteral("/p/G.pfs"),
            QStringLiteral("/p/H.pfs"), QStringLiteral("/p/I.pfs"), QStringLiteral("/p/J.pfs")});
        ProjectListWidget page;
        page.setModel(&model);
        page.resize(width, 1000);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QQuickWidget* view = page.ui.declarativeView;
        QCOMPARE(view->status(), QQuickWidget::Ready);
        QQuickItem* grid = findItem(view->rootObject(), QStringLiteral("grid"));
        QVERIFY(grid);
        QTRY_COMPARE(grid->width(), qreal(view->width()));
        const qreal cellWidth = grid->property("cellWidth").toReal();
        QVERIFY2(cellWidth <= grid->width(),
            qPrintable(QStringLiteral("entries %1 wide in a list %2 wide")
                           .arg(cellWidth)
                           .arg(grid->width())));
        for (const char* line : {"prjName", "prjPath"}) {
            QQuickItem* text = findItem(grid, QString::fromLatin1(line));
            QVERIFY(text);
            const QRectF shown = text->mapRectToItem(grid,
                QRectF(0, 0, text->property("paintedWidth").toReal(), text->height()));
            QVERIFY2(shown.left() >= 0 && shown.right() <= cellWidth - 5,
                qPrintable(QStringLiteral("%1 from %2 to %3 in an entry %4 wide")
                               .arg(QLatin1String(line))
                               .arg(shown.left())
                               .arg(shown.right())
                               .arg(cellWidth - 5)));
        }
    }

    // Each page of the main menu has a picture of its own.
    void menuButtonsHavePicturesOfTheirOwn()
    {
        MainMenuWidget menu;
        const QList<QToolButton*> buttons {menu.ui.pushButtonPrintPdf, menu.ui.toolButtonNotes,
            menu.ui.toolButtonObjects, menu.ui.toolButtonScripts, menu.ui.toolButtonViewpoints};
        QList<QImage> pictures;
        for (QToolButton* button : buttons) {
            const QImage picture = button->icon().pixmap(48, 48).toImage();
            QVERIFY2(!picture.isNull(), qPrintable(button->objectName()));
            QVERIFY2(!pictures.contains(picture), qPrintable(button->objectName()));
            pictures.append(picture);
        }
    }

    void menuButtonsGiveTouchFeedbackAndStillClick()
    {
        MainMenuWidget menu;
        QWidget elsewhere;
        menu.show();
        beginTouch(menu.ui.pushButtonBack);
        QCOMPARE(menu.ui.pushButtonBack->styleSheet(), themeButtonStyle());
        release(menu.ui.pushButtonHome);
        QCOMPARE(menu.ui.pushButtonBack->styleSheet(), themeButtonStyle());
        QCOMPARE(menu.ui.pushButtonHome->styleSheet(), themeButtonPressedStyle());
        release(menu.ui.pushButtonBack, false);
        QCOMPARE(menu.ui.pushButtonBack->styleSheet(), themeButtonStyle());
        release(menu.ui.pushButtonBack);
        QCOMPARE(menu.ui.pushButtonBack->styleSheet(), themeButtonPressedStyle());
        // Only the four registered buttons react.
        beginTouch(menu.ui.pushButtonSensors);
        QCOMPARE(menu.ui.pushButtonSensors->styleSheet(), QString());

        QSignalSpy home(menu.ui.pushButtonHome, &QToolButton::clicked);
        QTest::mouseClick(menu.ui.pushButtonHome, Qt::LeftButton);
        QCOMPARE(home.count(), 1);
        QVERIFY(!menu.isVisible());
    }

    void projectMenuListButtonsGiveTouchFeedback()
    {
        ProjectMenuWidget menu;
        QVERIFY(menu.ui.pushButtonForms->testAttribute(Qt::WA_TouchPadAcceptSingleTouchEvents));
        beginTouch(menu.ui.pushButtonForms);
        QCOMPARE(menu.ui.pushButtonForms->styleSheet(), themeButtonStyle());
        beginTouch(menu.ui.pushButtonCamZplus);
        QCOMPARE(menu.ui.pushButtonCamZplus->styleSheet(), QString());
    }

private:
    testSupport::TempFolder m_pages;
    QString m_previousFolder;
};

VELMAR_TEST(TestStartPage)

#include "tst_startpage.moc"
