/*
 * Tests the data sheet page against a navigator filled with small generated geometry. Most tests
 * hand the navigator to the page, select some triangles, call renderObjectInfo and then read the
 * text browser, either as plain text or as laid-out lines. Selecting changes only the geometry
 * project, so a test renders explicitly before it reads. The others cover the HTML template, links
 * and scrolling by dragging.
 */
#include <velmarApp/datasheetwidget.h>

#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/scenegraph.h>
#include <domainGeometry3D/surface.h>
#include <model/domainmask.h>
#include <model/propertytype.h>
#include <navigator/navigatorproject.h>

#include <xqtgl/xqglwidget.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QMessageBox>
#include <QFileInfo>
#include <domainGeometry3D/quickinfomodel.h>
#include <domainBim/navigatorprojectinfo.h>
#include <QtTest>

namespace {

// A navigator with a geometry model "M" whose container "top" holds eleven triangles "s0" to
// "s10", named like their identifiers.
struct SelectionFixture
{
    // Members are destroyed in reverse order, so the view goes before the navigator that was given
    // its address; the destructor therefore detaches it first.
    velmarCore::NavigatorProject navigator;
    xqtgl::xQGLWidget view;
    // Borrowed pointers in the order of creation: surfaces[3] is "s3". The fixture does not delete
    // them.
    QList<model::Element*> surfaces;

    SelectionFixture()
    {
        navigator.setGLWidget(&view);
        domainBim::DomainGeometry* domain = navigator.getDomainGeometry();
        domainGeometry3D::Model* model
            = domain->createModel(QStringLiteral("M"), true, QString(), QStringLiteral("top"));
        domainGeometry3D::GeometricContainer* top
            = domain->findContainer(model->getID(), QStringLiteral("top"));
        // Eleven is one more than the page still lists by name, so a test can select on both sides
        // of that limit.
        for (int i = 0; i < 11; ++i) {
            const QString name = QStringLiteral("s%1").arg(i);
            auto* surface = new domainGeometry3D::Surface(top, name, name);
            // Each triangle is shifted by one along x: for i = 3 the corners are (3,0,0), (4,0,0)
            // and (3,1,0), and the indices 0, 1, 2 join them in that order.
            surface->setTriangles({geometry3D::Point(i, 0, 0), geometry3D::Point(i + 1, 0, 0),
                                      geometry3D::Point(i, 1, 0)},
                {0, 1, 2}, {}, 1e-5);
            model->getRepository()->addObject(surface);
            surfaces << surface;
        }
        domainGeometry3D::SceneGraph::instance()->forceUpdate();
    }
    ~SelectionFixture()
    {
        navigator.setGLWidget(nullptr);
        navigator.getDocumentModel()->clear();
    }

    // Selects exactly the first count surfaces: the earlier selection is cleared first, so
    // select(2) leaves s0 and s1 whatever was selected before. The count must lie between 0 and
    // 11, as it indexes the list directly. The page is not rendered here; the caller does that
    // afterwards.
    void select(int count)
    {
        domainGeometry3D::Project* geometry = navigator.getDomainGeometry()->getProject();
        geometry->setSelectedAll(false);
        for (int i = 0; i < count; ++i)
            geometry->setSelected(surfaces[i], true);
        domainGeometry3D::SceneGraph::instance()->forceUpdate();
    }
};

// Records the links handed to the navigator.
class LinkRecorder : public model::ILinkHandler
{
public:
    // Answers 1 for any link and keeps them in order of arrival, so comparing the whole list also
    // shows a link that came twice.
    int handleLink(const QString& link) override
    {
        links << link;
        return 1;
    }
    QStringList links;
};

} // namespace

class TestDataSheet : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so a row does
    // not start with the singletons as the previous one left them.
    void init() { testSupport::resetSingletons(); }

    void rendersBySelectionSize_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << 0 << "No objects selected.";
        QTest::newRow("eleven") << 11 << "More than 10 objects selected.";
        // "s9" is the tenth and last surface selected, so finding it shows that ten objects are
        // still listed to the end.
        QTest::newRow("ten") << 10 << "s9";
        QTest::newRow("one") << 1 << "s0";
    }
    void rendersBySelectionSize()
    {
        QFETCH(int, selected);
        QFETCH(QString, expected);
        SelectionFixture fixture;
        DataSheetWidget page;
        page.setProject(&fixture.navigator);
        fixture.select(selected);
        page.renderObjectInfo();
        const QString text = page.ui.textBrowser->toPlainText();
        QVERIFY2(text.contains(expected), qPrintable(text));
        // Both notices end in "selected.", so that text has to appear for 0 and 11 objects and
        // must be absent for 1 and 10.
        QCOMPARE(text.contains(QLatin1String("selected.")), selected == 0 || selected > 10);
    }

    // The page begins with what is selected: the IFC type and the name of one object, the
    // number and the types of several.
    void theHeaderNamesWhatIsSelected_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("header");
        QTest::newRow("one typed") << 1 << true << "IfcWindow\nWindow A";
        QTest::newRow("one without type") << 1 << false << "s0";
        // s0 is the window and s1 the wall, yet the wall is expected first: the types are not
        // listed in the order of selection.
        QTest::newRow("two typed") << 2 << true << "2 objects\nIfcWall, IfcWindow";
    }
    void theHeaderNamesWhatIsSelected()
    {
        QFETCH(int, selected);
        QFETCH(bool, typed);
        QFETCH(QString, header);
        SelectionFixture fixture;
        domainGeometry3D::Project* geometry = fixture.navigator.getDomainGeometry()->getProject();
        // Both surfaces get their types even when the row selects only s0; the header must then
        // name the window alone. QCOMPARE leaves the test at once if a value was not set, so the
        // page is never judged on missing properties.
        if (typed) {
            QCOMPARE(geometry->setPropertyValue(QStringLiteral("s0"), QStringLiteral("ifcType"),
                         model::DataTypeString, QStringLiteral("IfcWindow")),
                1);
            QCOMPARE(geometry->setPropertyValue(QStringLiteral("s0"), QStringLiteral("Name"),
                         model::DataTypeString, QStringLiteral("Window A")),
                1);
            QCOMPARE(geometry->setPropertyValue(QStringLiteral("s1"), QStringLiteral("ifcType"),
                         model::DataTypeString, QStringLiteral("IfcWall")),
                1);
        }
        DataSheetWidget page;
        page.setProject(&fixture.navigator);
        fixture.select(selected);
        page.renderObjectInfo();
        const QString text = page.ui.textBrowser->toPlainText().trimmed();
        // The added line break requires the header to end there: "s0" followed by more text on the
        // same line would fail. The text was trimmed before, so blank lines above the header do
        // not matter.
        QVERIFY2(text.startsWith(header + QLatin1Char('\n')), qPrintable(text));
    }

    // In the panel's width of 300 pixels the data types, the header, a short value and the
    // row numbers stay on one line each.
    void dataTypesStayWholeInTheNarrowPanel()
    {
        SelectionFixture fixture;
        domainGeometry3D::Project* geometry = fixture.navigator.getDomainGeometry()->getProject();
        // The long value competes for the width of the table, which is what could squeeze the
        // short columns into wrapping.
        QCOMPARE(geometry->setPropertyValue(QStringLiteral("s0"), QStringLiteral("Description"),
                     model::DataTypeString,
                     QStringLiteral("A long description that wraps over several lines")),
            1);
        QCOMPARE(geometry->setPropertyValue(QStringLiteral("s0"), QStringLiteral("ObjectType"),
                     model::DataTypeString, QStringLiteral("Casement")),
            1);
        DataSheetWidget page;
        page.setProject(&fixture.navigator);
        page.resize(300, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        fixture.select(1);
        page.renderObjectInfo();
        QTextDocument* document = page.ui.textBrowser->document();
        // The full 300 pixels reach the text, so neither a frame nor a scroll bar has narrowed the
        // width that the line counts below depend on.
        QCOMPARE(page.ui.textBrowser->viewport()->width(), 300);
        // The size itself is not used; asking for it makes the document finish its layout, without
        // which the blocks might not have their final lines yet.
        document->documentLayout()->documentSize();
        int checked = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QString text = block.text();
            // The short value keeps its width beside the data types too.
            const bool rowNumber = text.size() == 2 && text.at(0).isDigit() && text.at(1).isDigit();
            // Only cells that must stay whole are checked: data types, their column header, the
            // short value and two-digit row numbers such as "01". Everything else, the long
            // description included, may wrap.
            if (!text.startsWith(QLatin1String("xs:")) && text != QLatin1String("Data Type")
                && text != QLatin1String("Casement") && !rowNumber)
                continue;
            ++checked;
            QVERIFY(block.layout());
            QVERIFY2(block.layout()->lineCount() == 1, qPrintable(text));
        }
        // Keeps the test from passing when the loop matched nothing; at least three cells must
        // have been measured.
        QVERIFY(checked > 2);
    }

    // A long name in the narrow panel breaks between words only, never inside one, also
    // between the words of a name written together; a text value keeps the unit of its type
    // and, a number, the form of the number values.
    void namesBreakBetweenWordsOnly()
    {
        SelectionFixture fixture;
        domainGeometry3D::Project* geometry = fixture.navigator.getDomainGeometry()->getProject();
        const QString longName = QStringLiteral("IdentityData:BuildingStoreyNameOfTheLevel");
        QCOMPARE(geometry->setPropertyValue(QStringLiteral("s0"), longName, model::DataTypeString,
                     QStringLiteral("Ground floor of house A")),
            1);
        // The type is registered as text with the unit "m", while the value set below is only
        // "0.36", so the unit on the page has to come from the registered type.
        model::PropertyType::registerType(QStringLiteral("ifcMaterialLayerThickness"),
            model::DataTypeString, model::DomainGeometry, QStringLiteral("m"), true, QString());
        QCOMPARE(geometry->setPropertyValue(QStringLiteral("s0"),
                     QStringLiteral("ifcMaterialLayerThickness"), model::DataTypeString,
                     QStringLiteral("0.36")),
            1);
        DataSheetWidget page;
        page.setProject(&fixture.navigator);
        page.resize(300, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        fixture.select(1);
        page.renderObjectInfo();
        // A text of measured numbers shows them as a number cell does, "0.3600 [m]" beside
        // the total thickness's "0.3600 [m]".
        QVERIFY2(page.ui.textBrowser->toPlainText().contains(QLatin1String("0.3600 [m]")),
            qPrintable(page.ui.textBrowser->toPlainText()));
        QTextDocument* document = page.ui.textBrowser->document();
        document->documentLayout()->documentSize();
        int checked = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QString text = block.text();
            QTextLayout* layout = block.layout();
            QVERIFY(layout);
            // Starts at the second line, as only a later line has a break before it; a block of
            // one line is skipped.
            for (int i = 1; i < layout->lineCount(); ++i) {
                const int start = layout->lineAt(i).textStart();
                const bool inWord
                    = text.at(start - 1).isLetterOrNumber() && text.at(start).isLetterOrNumber();
                QVERIFY2(
                    !inWord, qPrintable(text.left(start) + QLatin1Char('|') + text.mid(start)));
            }
            // The page puts zero-width spaces between the joined words, so they are removed from a
            // copy before the search. The count of 1 below then means that the name stands whole
            // in a single block.
            checked += QString(text)
                           .remove(QChar(0x200B))
                           .contains(QLatin1String("BuildingStoreyNameOfTheLevel"))
                ? 1
                : 0;
        }
        QCOMPARE(checked, 1);
        QVERIFY2(
            page.ui.textBrowser->toPlainText().contains(QStringLiteral("Building\u200BStorey")),
            "the words written together may break between them");
    }

    void templateFillsThePageUntilAMissingFileDropsIt()
    {
        SelectionFixture fixture;
        DataSheetWidget page;
        page.setProject(&fixture.navigator);
        // With s0 selected the built-in listing would show "s0", so the text tells which of the
        // two was rendered.
        fixture.select(1);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("QuickInfo.html"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<p>Quick info</p>");
        file.close();
        page.openQuickInfoTemplate(path);
        QVERIFY(page.getTemplateText().startsWith(QStringLiteral("<p>Quick info")));
        page.renderObjectInfo();
        QVERIFY2(page.ui.textBrowser->toPlainText().startsWith(QStringLiteral("Quick info")),
            qPrintable(page.ui.textBrowser->toPlainText()));
        // The template replaces the listing and is not added to it.
        QVERIFY(!page.ui.textBrowser->toPlainText().contains(QLatin1String("s0")));

        page.openQuickInfoTemplate(folder.filePath(QStringLiteral("missing.html")));
        QVERIFY(page.getTemplateText().isEmpty());
        // The page keeps its content until it renders again.
        QVERIFY(page.ui.textBrowser->toPlainText().startsWith(QStringLiteral("Quick info")));
        // With the template gone, the next render falls back to the listing of the selected
        // object.
        page.renderObjectInfo();
        QVERIFY(!page.ui.textBrowser->toPlainText().contains(QLatin1String("Quick info")));
        QVERIFY(page.ui.textBrowser->toPlainText().contains(QLatin1String("s0")));
    }

    // The panel's button keeps the active property columns as the project's QuickInfo.html,
    // which becomes the project's HTML template at once.
    void theButtonSavesTheColumnsAsTheProjectsTemplate()
    {
        SelectionFixture fixture;
        QTemporaryDir folder;
        domainBim::NavigatorProjectInfo info = fixture.navigator.getProjectInfo();
        // The template's place follows from the project's file name: P.pfs leads to
        // P.templates/QuickInfo.html beside it. The test creates neither the project file nor that
        // folder.
        info.setFileName(folder.filePath(QStringLiteral("P.pfs")));
        fixture.navigator.setProjectInfo(info);
        DataSheetWidget page;
        page.setProject(&fixture.navigator);
        testSupport::ScopedPrompts prompts;
        const QString target = folder.filePath(QStringLiteral("P.templates/QuickInfo.html"));
        // The answers are queued before the click, in the order they are asked for: first the file
        // to save to, then the button of the message box.
        prompts.enqueue(target);
        prompts.enqueue(int(QMessageBox::Ok));
        // The button is looked up at run time by its object name, so the name in the form and this
        // string have to change together.
        page.findChild<QToolButton*>(QStringLiteral("toolButtonSaveTemplate"))->click();
        QVERIFY(QFileInfo::exists(target));
        QCOMPARE(fixture.navigator.getDomainGeometry()->getProject()->getQuickInfoModel()
                     .getHtmlTemplate(),
            QString::fromUtf8(testSupport::readFile(target)));
    }

    void linksGoToTheNavigator()
    {
        SelectionFixture fixture;
        LinkRecorder recorder;
        fixture.navigator.addLinkHandler(&recorder);
        DataSheetWidget page;
        page.ui.textBrowser->setHtml(QStringLiteral("<a href=\"doc:42\">a</a>"));
        {
            testSupport::ScopedPrompts prompts;
            prompts.enqueue(int(QMessageBox::Ok));
            // The page has no project yet, so the link leads to a prompt. The recorder's list
            // below holds one link only, which shows that this one did not reach the handler.
            page.openLink(QUrl(QStringLiteral("doc:42")));
            QCOMPARE(prompts.askedTitles(), QStringList {"Open Link"});
        }
        page.setProject(&fixture.navigator);
        emit page.ui.textBrowser->anchorClicked(QUrl(QStringLiteral("doc:42")));
        QCOMPARE(recorder.links, QStringList {"doc:42"});
        // The browser must not follow the link itself, which would set its source and replace the
        // page.
        QVERIFY(page.ui.textBrowser->source().isEmpty());
        // The recorder is destroyed before the fixture, so it is taken out of the navigator while
        // both still exist.
        fixture.navigator.removeLinkHandler(&recorder);
    }

    void dragScrollsThePage()
    {
        DataSheetWidget page;
        page.resize(300, 200);
        QString lines;
        // 200 paragraphs are far taller than the 200 pixel page, which gives the scroll bar room
        // for the values used below.
        for (int i = 0; i < 200; ++i)
            lines += QStringLiteral("<p>line %1</p>").arg(i);
        page.ui.textBrowser->setHtml(lines);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QScrollBar* bar = page.ui.textBrowser->verticalScrollBar();
        bar->setValue(100);
        QWidget* viewport = page.ui.textBrowser->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(50, 100));
        // Built by hand so that the event states the left button as held. The content follows the
        // pointer: moving up from 100 to 60 adds 40 to the bar's 100, giving 140, and returning to
        // 90 leaves 110.
        QMouseEvent move(
            QEvent::MouseMove, QPoint(50, 60), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QCOMPARE(bar->value(), 140);
        QMouseEvent back(
            QEvent::MouseMove, QPoint(50, 90), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &back);
        QCOMPARE(bar->value(), 110);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(50, 90));
        // The same event again, still claiming a held button at y = 60: only the release can have
        // ended the drag, so the bar stays at 110 and does not return to 140.
        QCoreApplication::sendEvent(viewport, &move);
        QCOMPARE(bar->value(), 110);
    }
};

VELMAR_TEST(TestDataSheet)
#include "tst_datasheet.moc"
