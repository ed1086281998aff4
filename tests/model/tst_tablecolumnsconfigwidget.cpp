#include <modelGui/tablecolumnsconfigwidget.h>

#include <model/bookmarkmodels.h>
#include <model/tablecolumnsmodel.h>
#include <model/tablecolumnsvisiblemodel.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/typeprovider.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QComboBox>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using model::PropertyTypeKey;

QString text(const QString& name)
{
    return PropertyTypeKey(name, model::DataTypeDouble).toString();
}

// The column table of a test project with the types Alpha, Beta, Gamma and Delta, and the
// configuration window on it.
struct Fixture
{
    Fixture()
    {
        QList<PropertyTypeKey> keys;
        for (const QString name : {"Alpha", "Beta", "Gamma", "Delta"}) {
            model::PropertyType::registerType(
                name, model::DataTypeDouble, modelTestSupport::TestDomain, QString(), true, QString());
            keys.append(PropertyTypeKey(name, model::DataTypeDouble));
        }
        provider.setTypes(keys);
        project.getPropertyTypeModel()->addPropertyProvider(&provider, false);
        provider.announce();
        window.setColumnsModel(table());
    }

    model::TableColumnsModel* table() { return project.getObjectHierarchy()->getTableColumnsModel(); }
    QStringList shown() { return table()->getVisibleModel()->getVisibleKeyTexts(); }
    void setBookmarkName(const QString& name)
    {
        window.findChild<QComboBox*>(QStringLiteral("comboBoxBookmarks"))->setEditText(name);
    }

    modelTestSupport::TestProject project;
    modelTestSupport::TypeProvider provider;
    modelGui::TableColumnsConfigWidget window;
};

} // namespace

// The column configuration window: filtering, the refusals without a selection, and column
// bookmarks kept, written to a file, read back and applied.
class TestTableColumnsConfigWidget : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void bookmarksAreWrittenReadAndApplied()
    {
        testSupport::ScopedPrompts prompts;
        QTemporaryDir folder;
        Fixture f;
        f.table()->setVisibleKeys({text("Delta"), text("Beta")}, true, true);
        f.setBookmarkName(QStringLiteral("Two"));
        f.window.addBookmark();
        QCOMPARE(f.window.messageText(), QStringLiteral("User Bookmark 'Two' added."));
        f.setBookmarkName(QStringLiteral("Two"));
        f.window.addBookmark();
        QCOMPARE(f.window.messageText(), QStringLiteral("Bookmark 'Two' could not be created."));

        const QString file = folder.filePath(QStringLiteral("columns.bkxml"));
        prompts.enqueue(file);
        f.window.exportBookmarks();
        QCOMPARE(f.window.messageText(), QStringLiteral("Bookmarks exported."));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray xml = written.readAll();
        QVERIFY(xml.contains("name=\"Two\""));
        QVERIFY(xml.indexOf("v=\"Delta##xs:double\"") < xml.indexOf("v=\"Beta##xs:double\""));

        // Read into a fresh project, where it is the user's, and applied there.
        Fixture other;
        prompts.enqueue(file);
        other.window.importBookmarks();
        QCOMPARE(other.window.messageText(), QStringLiteral("Bookmarks imported."));
        QVERIFY(other.shown().isEmpty());
        other.window.activateBookmark(QStringLiteral("Two"));
        QCOMPARE(other.window.messageText(), QStringLiteral("Bookmark 'Two' activated."));
        QCOMPARE(other.shown(), QStringList({text("Delta"), text("Beta")}));
        QCOMPARE(other.window.findChild<QComboBox*>(QStringLiteral("comboBoxBookmarks"))->currentText(),
            QStringLiteral("Two"));

        // A second import of the same name gets a unique one.
        prompts.enqueue(file);
        other.window.importBookmarks();
        QVERIFY(other.table()->getBookmarkModel()->findByName(QStringLiteral("Two~(2)")));
    }

    void aDamagedFileSaysWhatItAdded_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("added");
        const QString failed = QStringLiteral("Failed to import bookmarks.");
        const QByteArray start("<?xml version=\"1.0\"?><bookmarks><cBookmarkList>"
                               "<cBookmark name=\"A\"><col v=\"Alpha##xs:double\"/>");
        QTest::newRow("missing") << QByteArray() << failed << 0;
        QTest::newRow("cut off in the first") << start << failed << 0;
        QTest::newRow("cut off in the second")
            << start + "</cBookmark><cBookmark name=\"B\"><col v=\"Beta##xs:double\"/>"
            << QStringLiteral("The file is damaged: imported the 1 bookmark before the damage.")
            << 1;
    }

    void aDamagedFileSaysWhatItAdded()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, told);
        QFETCH(int, added);
        testSupport::ScopedPrompts prompts;
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("broken.bkxml"));
        if (!content.isEmpty()) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        Fixture f;
        prompts.enqueue(file);
        f.window.importBookmarks();
        QCOMPARE(
            f.window.messageText(), QStringLiteral("<font color=\"#f00\">%1</font>").arg(told));
        QCOMPARE(f.table()->getBookmarkModel()->itemCount(), added);
    }

    void exportWithoutBookmarksAsksNoFile()
    {
        testSupport::ScopedPrompts prompts;
        Fixture f;
        f.window.exportBookmarks();
        QCOMPARE(prompts.askedTitles(), QStringList({QStringLiteral("Export Bookmarks")}));
        QCOMPARE(prompts.askedTexts(), QStringList({QStringLiteral("No bookmarks defined.")}));
    }

    void theFilterNarrowsWhatItShows()
    {
        Fixture f;
        f.window.setFilter(QStringLiteral("TA"));
        QCOMPARE(f.table()->rowCount(), 2);
        // Extending the text searches only the rows shown; a blank matches all of them.
        f.window.setFilter(QStringLiteral("TA "));
        QCOMPARE(f.table()->rowCount(), 2);
        f.window.setFilter(QStringLiteral("g"));
        QCOMPARE(f.table()->rowCount(), 1);
        f.window.setFilter(QString());
        QCOMPARE(f.table()->rowCount(), 4);
    }

    void operationsWithoutASelectionExplain_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("title");
        QTest::newRow("show") << 0 << "Show columns";
        QTest::newRow("hide") << 1 << "Hide columns";
        QTest::newRow("up") << 2 << "Move rows up";
        QTest::newRow("bookmark") << 3 << "Create Bookmark";
        QTest::newRow("delete types") << 4 << "Delete Property Types";
    }

    void operationsWithoutASelectionExplain()
    {
        QFETCH(int, operation);
        QFETCH(QString, title);
        testSupport::ScopedPrompts prompts;
        Fixture f;
        switch (operation) {
        case 0: f.window.showSelected(); break;
        case 1: f.window.hideSelected(); break;
        case 2: f.window.moveSelectedUp(); break;
        case 3: f.window.addBookmark(); break;
        default: QMetaObject::invokeMethod(&f.window, "onDeletePropertyTypesClicked"); break;
        }
        QCOMPARE(prompts.askedTitles(), QStringList({title}));
        QVERIFY(f.shown().isEmpty());
    }

    void showAndHideTheSelectedRows()
    {
        Fixture f;
        QTableView* available = f.window.getPropertyListView();
        available->selectionModel()->select(f.table()->index(0, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        available->selectionModel()->select(f.table()->index(2, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        f.window.showSelected();
        QCOMPARE(f.shown().size(), 2);

        // Hiding the current last row makes the new last row current.
        QTableView* visible = f.window.getVisiblePropertyListView();
        visible->selectionModel()->setCurrentIndex(
            f.table()->getVisibleModel()->index(1, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        f.window.hideSelected();
        QCOMPARE(f.shown().size(), 1);
        QCOMPARE(visible->currentIndex().row(), 0);
    }
};

VELMAR_TEST(TestTableColumnsConfigWidget)
#include "tst_tablecolumnsconfigwidget.moc"
