/*
 * Checks which documents the tooltip painter shows in a 3D view, in what form, and how clicks on
 * them change the project's selection. Every test builds a Site, places documents at model points
 * and puts a painter on the project and view. What should be drawn is read from layout(), which
 * sorts the documents into labels, pins and selected pins. Tests that look at hit areas or click
 * run paintedTexts first, because the areas are read as painting left them.
 */
#include "../../view3d/gl/overlayview.h"

#include <domainDocuments/documentelements.h>
#include <domainDocuments/documentmodel.h>
#include <domainDocuments/documentproject.h>
#include <domainDocuments/documentstooltippainter.h>

#include <modelGui/openlinkwidget.h>

#include <xqtgl/xqglwidget.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QImage>
#include <QtTest>

#include <memory>

using domainDocuments::Document;
using domainDocumentsGL::DocumentsTooltipPainter;
using geometry3D::Point;
using overlayViews::paintedTexts;

namespace {

// The documents project on the overlay view; documents are placed by their model reference
// points.
struct Site : overlayViews::GeometryViewSite
{
    // Declared before model, whose initialiser calls it. As a member of the derived struct it is
    // also built after the global and geometry of the base and destroyed before them.
    std::unique_ptr<domainDocuments::DocumentProject> documents
        = std::make_unique<domainDocuments::DocumentProject>(&global, geometry.get(), nullptr);
    domainDocuments::DocumentModel* model = documents->createModel();

    // The global project receives a plain pointer; the unique_ptr above keeps the ownership.
    Site() { global.addProject(documents.get()); }

    // The path doubles as the document's name in the layout: adding near.pdf yields an entry named
    // near.pdf. The returned pointer lets a test select, hide or rename the document.
    Document* add(const QString& path, const Point& position)
    {
        Document* document = documents->createDocument(nullptr, path);
        document->getLocationMetaData().setModelRefPoint(position);
        return document;
    }
};

// Keeps the order of the entries, so comparing the result with a list checks order and
// completeness at once.
QStringList names(const QList<DocumentsTooltipPainter::Entry>& entries)
{
    QStringList result;
    for (const DocumentsTooltipPainter::Entry& entry : entries)
        result.append(entry.name);
    return result;
}

} // namespace

// In each test the painter is declared after the Site, so it is destroyed first, while the project
// and the view it was given still exist.
class TestDocumentsTooltipPainter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each data row too, so the four pinIcons rows don't
    // share singletons.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Slightly nearer than 2000 units a document is labelled, slightly further away pinned;
    // in an orthographic view both are labelled. Documents behind the camera or without a
    // position are not drawn.
    void nearAndFar()
    {
        Site site;
        QVERIFY(site.shown());
        // Distances count from x = 10, looking towards negative x: 10 - 1999 = -1989 lies 1999
        // units away, just under the limit, and 10 - 2001 = -1991 lies 2001 units away, just over
        // it. The document at x = 30 is 20 units behind.
        site.add(QStringLiteral("near.pdf"), Point(10 - 1999, 0, 0));
        site.add(QStringLiteral("far.pdf"), Point(10 - 2001, 0, 0));
        site.add(QStringLiteral("behind.pdf"), Point(30, 0, 0));
        // Created without add(), so that no reference point is set. The exact lists below prove
        // that it becomes neither a label nor a pin.
        site.documents->createDocument(nullptr, QStringLiteral("nowhere.pdf"));
        DocumentsTooltipPainter painter(site.documents.get(), site.view.get());
        // Constructing the painter is enough to make it the project's tooltip painter.
        QCOMPARE(site.documents->getTooltipPainter(), &painter);
        DocumentsTooltipPainter::Layout layout = painter.layout();
        QCOMPARE(names(layout.labels), QStringList({"near.pdf"}));
        QCOMPARE(names(layout.pins), QStringList({"far.pdf"}));

        // Projection 1 is the orthographic one, where the 2000 unit limit no longer separates
        // labels from pins.
        site.view->getCamera().setProjection(1);
        site.view->getCamera().setOrthoHeight(10);
        site.view->repaint();
        layout = painter.layout();
        // Three documents have a position, so a count of two also shows that one is still left
        // out.
        QCOMPARE(names(layout.labels).size(), 2);
        QVERIFY(layout.pins.isEmpty());
    }

    void pinIcons_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("selectedIcon");
        const QString pinned = QStringLiteral(":/documents/Resources/documents/document_pinned");
        const QString photo = QStringLiteral(":/documents/Resources/documents/photo_landscape");
        QTest::newRow("json") << "a.json" << pinned + "_16x16.png" << pinned + "_yellow_16x16.png";
        // The suffix rules differ: JSON in capitals misses the pinned icon that json gets, while
        // JPG in capitals still gets the photo icon.
        QTest::newRow("JSON is case-sensitive") << "a.JSON" << QString() << QString();
        QTest::newRow("JPG") << "a.JPG" << photo + "_16x16.png" << photo + "_selected_16x16.png";
        QTest::newRow("other") << "a.pdf" << QString() << QString();
    }

    // A visible selected document far away gets its selected pin; a selected one that is
    // hidden gets nothing.
    void pinIcons()
    {
        QFETCH(QString, path);
        QFETCH(QString, icon);
        QFETCH(QString, selectedIcon);
        Site site;
        QVERIFY(site.shown());
        // At x = -2500 a document is 2510 units away, well beyond the label limit.
        Document* shown = site.add(path, Point(-2500, 0, 0));
        Document* hidden = site.add(QStringLiteral("hidden.pdf"), Point(-2500, 1, 0));
        site.documents->setVisibleList({hidden}, false);
        site.documents->setSelectedList({shown, hidden}, true);
        DocumentsTooltipPainter painter(site.documents.get(), site.view.get());
        const DocumentsTooltipPainter::Layout layout = painter.layout();
        // A failed comparison leaves the test function, so first() below is reached only with an
        // entry in the list.
        QCOMPARE(names(layout.selectedPins), QStringList({path}));
        QCOMPARE(layout.selectedPins.first().icon, icon);
        QCOMPARE(layout.selectedPins.first().selectedIcon, selectedIcon);
        QVERIFY(layout.pins.isEmpty());
        QVERIFY(layout.labels.isEmpty());
    }

    // 26 near documents and maxItems 25: the warning and 26 pins.
    void tooManyNearDocuments()
    {
        Site site;
        QVERIFY(site.shown());
        // The documents stand 10 units away, spread from y = -1.3 to y = 1.2 in steps of 0.1, so
        // all 26 count as near and exceed the limit by one.
        for (int i = 0; i < 26; ++i)
            site.add(QStringLiteral("d%1.pdf").arg(i), Point(0, i * 0.1 - 1.3, 0));
        DocumentsTooltipPainter painter(site.documents.get(), site.view.get());
        const RecordedTexts drawn = paintedTexts(painter, site.view.get());
        QCOMPARE(drawn.texts, QStringList({"More than 25 documents!"}));
        // value(0) yields a default point if nothing was recorded, so a missing text fails the
        // comparison instead of reading past the list.
        QCOMPARE(drawn.positions.value(0), QPointF(20, 20));
        // The pins alone make up the 26 areas; the warning text adds none.
        QCOMPARE(painter.hitAreas().size(), 26);
        QCOMPARE(painter.layout().pins.size(), 26);
    }

    // Labels are drawn for named documents only; each label is a hit area.
    void labelsOfNamedDocuments()
    {
        Site site;
        QVERIFY(site.shown());
        Document* named = site.add(QStringLiteral("a.pdf"), Point(0, -1, 0));
        site.add(QStringLiteral("b.pdf"), Point(0, 1, 0))->setName(QString());
        DocumentsTooltipPainter painter(site.documents.get(), site.view.get());
        // The layout still lists the nameless document; it is dropped only when painting, which
        // leaves one hit area.
        QCOMPARE(painter.layout().labels.size(), 2);
        paintedTexts(painter, site.view.get());
        QCOMPARE(painter.hitAreas().size(), 1);
        const xqtgl::TooltipHitArea& area = painter.hitAreas().first();
        QCOMPARE(area.element, named);
        QCOMPARE(area.rect.topLeft(), area.position);
        // 16 is the width of a pin icon, so the area has to reach beyond that.
        QVERIFY(area.rect.width() > 16);
    }

    // A photo's label shows its picture at the thumbnail width; other labels their names.
    void photoLabelsShowTheirPicture()
    {
        Site site;
        QVERIFY(site.shown());
        // Declared before the painter and so removed after it: the file has to be there while the
        // picture is read in the background.
        testSupport::TempFolder folder;
        QImage picture(300, 150, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString path = folder.filePath(QStringLiteral("photo.png"));
        QVERIFY(picture.save(path));
        Document* photo = site.add(path, Point(0, -1, 0));
        site.add(QStringLiteral("plan.pdf"), Point(0, 1, 0));
        DocumentsTooltipPainter painter(site.documents.get(), site.view.get());
        // Asks for a fresh layout at each call, since an entry copied earlier would keep its null
        // thumbnail. The null image returned at the end also covers a photo that has no label.
        const auto thumbnailOf = [&painter, photo]() {
            for (const DocumentsTooltipPainter::Entry& entry : painter.layout().labels) {
                if (entry.document == photo)
                    return entry.thumbnail;
            }
            return QImage();
        };
        // The picture is read in the background after it was first asked for.
        QTRY_VERIFY_WITH_TIMEOUT(!thumbnailOf().isNull(), 15000);
        // The saved picture is 300 pixels wide, so a width of 100 shows that it was scaled down.
        QCOMPARE(thumbnailOf().width(), 100);
        // Both sides are false for the photo and true for the plan, so one comparison covers both
        // cases.
        for (const DocumentsTooltipPainter::Entry& entry : painter.layout().labels)
            QCOMPARE(entry.thumbnail.isNull(), entry.document != photo);
        paintedTexts(painter, site.view.get());
        QCOMPARE(painter.hitAreas().size(), 2);
        for (const xqtgl::TooltipHitArea& area : painter.hitAreas()) {
            if (area.element == photo)
                QVERIFY(area.rect.width() >= 100);
        }
    }

    // A click on a pin selects its document alone; a plain click beside everything deselects
    // all documents and leaves the click to the view.
    void clicks()
    {
        Site site;
        QVERIFY(site.shown());
        Document* far = site.add(QStringLiteral("far.pdf"), Point(-2500, 0, 0));
        Document* other = site.add(QStringLiteral("other.pdf"), Point(-2500, 3, 0));
        site.documents->setSelectedList({other}, true);
        DocumentsTooltipPainter painter(site.documents.get(), site.view.get());
        paintedTexts(painter, site.view.get());
        // The icon extends right and down from the projected point, so adding 8 to each coordinate
        // aims at the middle of its 16 pixels.
        const QPoint pin = site.view->worldToScreen(Point(-2500, 0, 0)) + QPoint(8, 8);
        int result = 0;
        painter.clickAt(result, pin.x(), pin.y(), 1, 1, 0, false, true);
        // A result of -1 means that the painter has used the click, 1 that it is left to the view.
        // isSelected likewise answers 1 or -1, not true or false, so it must be compared and not
        // used as a condition.
        QCOMPARE(result, -1);
        QCOMPARE(site.documents->isSelected(far), 1);
        QCOMPARE(site.documents->isSelected(other), -1);

        // The result still holds -1 from the first click, so reading 1 afterwards shows that this
        // call sets it itself.
        painter.clickAt(result, 2, 2, 1, 1, 0, false, true);
        QCOMPARE(result, 1);
        QCOMPARE(site.documents->isSelected(far), -1);
    }

    // A right click on a pin opens the one link popup at the cursor with the document's link;
    // a right click elsewhere is left to the view.
    void rightClickShowsTheLink()
    {
        Site site;
        QVERIFY(site.shown());
        site.add(QStringLiteral("https://example.org/plans/plan.pdf"), Point(-2500, 0, 0));
        DocumentsTooltipPainter painter(site.documents.get(), site.view.get());
        paintedTexts(painter, site.view.get());
        int result = 0;
        painter.secondaryClickAt(result, 2, 2);
        QCOMPARE(result, 1);

        const QPoint pin = site.view->worldToScreen(Point(-2500, 0, 0)) + QPoint(8, 8);
        painter.secondaryClickAt(result, pin.x(), pin.y());
        QCOMPARE(result, -1);
        // The popup is reached through the class and not through this painter, so it is shared and
        // has to be hidden again at the end of the test.
        modelGui::OpenLinkWidget* popup = DocumentsTooltipPainter::linkPopup();
        QVERIFY(popup);
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->getLink(), QStringLiteral("https://example.org/plans/plan.pdf"));
        QCOMPARE(popup->pos(), site.view->mapToGlobal(pin));
        popup->hide();
    }

    // Documents created while the painter lives are drawn; deleted ones are forgotten; the
    // painter leaves the project when it goes.
    void followsCreatedAndDeletedDocuments()
    {
        Site site;
        QVERIFY(site.shown());
        {
            // The inner block ends the painter's life before the Site's, so that the project can
            // be asked afterwards whether it has let go of it.
            DocumentsTooltipPainter painter(site.documents.get(), site.view.get());
            Document* added = site.add(QStringLiteral("new.pdf"), Point(0, 0, 0));
            QCOMPARE(names(painter.layout().labels), QStringList({"new.pdf"}));

            QSet<model::Element*> removed;
            QHash<QString, QSet<model::IProperty*>> taken;
            // The deleted elements are handed over in removed and the test has to free them. It
            // does so only after the layout was read, and added must not be used after that.
            site.documents->deleteObjects({added}, removed, taken);
            QVERIFY(painter.layout().labels.isEmpty());
            qDeleteAll(removed);
        }
        QVERIFY(!site.documents->getTooltipPainter());
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in a source file
// and not in a header.
VELMAR_TEST(TestDocumentsTooltipPainter)
#include "tst_documentstooltippainter.moc"
