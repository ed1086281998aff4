/*
 * Drives the documents panel as a user would, by clicking its tool buttons, and checks the
 * resulting document tree and the button layout. Answers to the dialogs are queued before the
 * click that asks for them, and commands on an existing container act on the row that is current
 * in the tree view.
 */
#include <domainDocuments/documentelements.h>
#include <domainDocuments/documentmodel.h>
#include <domainDocuments/documentproject.h>
#include <domainDocuments/documentswidget.h>
#include <domainDocuments/sharepoint.h>

#include <modelTestSupport/testglobalproject.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QToolButton>
#include <QTreeView>
#include <QtTest>

class TestDocumentsWidget : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void commandsBuildTheTree()
    {
        testSupport::TempFolder folder;
        folder.writeFile("site/a.pdf", "%PDF");
        modelTestSupport::TestGlobalProject global;
        global.projectDirectory = folder.path();
        domainDocuments::DocumentProject project(&global, nullptr, nullptr);
        global.addProject(&project);
        domainDocumentsGui::DocumentsWidget panel(&project);
        testSupport::ScopedPrompts prompts;
        // Buttons are found by object name, and findChild returns null for an unknown one, so
        // these names must change together with those in the panel.
        const auto click = [&panel](const char* name) {
            panel.findChild<QToolButton*>(QLatin1String(name))->click();
        };

        // Without a model the first command makes one.
        prompts.enqueue(folder.path() + "/site");
        click("toolButtonAddFolder");
        QCOMPARE(project.getDocumentModels().size(), 1);
        domainDocuments::Container* root = project.getDocumentModels().first()->getRoot();
        QCOMPARE(root->childCount(), 1);
        auto* site = dynamic_cast<domainDocuments::Container*>(root->childAt(0));
        // The import is expected to make a container for the chosen folder, with a.pdf as its one
        // child.
        QCOMPARE(site->childCount(), 1);

        // Written after the import, so only the synchronisation can bring this file into the tree.
        folder.writeFile("site/b.pdf", "%PDF");
        QTreeView* tree = panel.treeView();
        const QModelIndex modelRow = tree->model()->index(0, 0);
        tree->setCurrentIndex(tree->model()->index(0, 0, modelRow));
        QCOMPARE(panel.currentElement(), static_cast<domainDocuments::DocumentsBaseElement*>(site));
        click("toolButtonSynchronize");
        QCOMPARE(site->childCount(), 2);

        // The synchronisation reset the tree; the library joins the chosen container.
        tree->setCurrentIndex(tree->model()->index(0, 0, tree->model()->index(0, 0)));
        prompts.enqueue(QStringLiteral("https://library.example/_api/web/root"));
        click("toolButtonAddSharePoint");
        // Index 2 follows a.pdf and b.pdf; the cast gives null if the new child is of another
        // type.
        auto* library = dynamic_cast<domainDocuments::WebServiceBrunot*>(site->childAt(2));
        QVERIFY(library);
        // The text joins its fields with "|#|": the kind, a 1, an empty field and the address.
        QCOMPARE(domainDocuments::locationText(library->getRemoteUrl()),
            QStringLiteral("BRUNOT|#|1|#||#|https://library.example/_api/web/root"));
        // A true result shows that the command had registered the library as a link handler; it is
        // taken out while both objects still exist.
        QVERIFY(global.removeLinkHandler(library));
        // The two queued answers must have been enough: any further dialog would be counted here.
        QCOMPARE(prompts.unexpectedPrompts(), 0);
    }

    // The side page is 300 pixels wide: every command shows its whole text there.
    void commandsFitTheSidePage()
    {
        domainDocuments::DocumentProject project(nullptr, nullptr, nullptr);
        domainDocumentsGui::DocumentsWidget panel(&project);
        panel.setFixedSize(300, 400);
        panel.show();
        // Button sizes are final only once the layout has run, so the test waits until the window
        // is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QList<QToolButton*> buttons = panel.findChildren<QToolButton*>();
        // A button added to or removed from the panel changes this number, which must then be
        // adjusted.
        QCOMPARE(buttons.size(), 7);
        for (QToolButton* button : buttons) {
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
            // A button's geometry is relative to its parent widget, so this comparison relies on
            // the buttons sitting directly in the panel.
            QVERIFY(panel.rect().contains(button->geometry()));
        }
    }
};

VELMAR_TEST(TestDocumentsWidget)
#include "tst_documentswidget.moc"
