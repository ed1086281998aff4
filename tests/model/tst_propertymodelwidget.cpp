#include <modelGui/propertymodelwidget.h>

#include <model/propertymodel.h>

#include <modelTestSupport/testglobalproject.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFile>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QStringList names(const model::PropertyModel& properties)
{
    QStringList texts;
    for (int row = 0; row < properties.rowCount(); ++row)
        texts << properties.recordAt(row)->getName();
    return texts;
}

} // namespace

// The editor of the project's property list: new names, deletion, and the list file.
class TestPropertyModelWidget : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void newPropertiesGetUniqueNamesAndOneRowIsAskedOnce()
    {
        testSupport::ScopedPrompts prompts;
        modelTestSupport::TestGlobalProject global;
        model::PropertyModel properties(&global);
        modelGui::PropertyModelWidget editor;
        editor.setPropertyModel(&properties);
        for (int i = 0; i < 3; ++i)
            editor.addProperty();
        QCOMPARE(names(properties),
            QStringList({"newProperty", "newProperty~(2)", "newProperty~(3)"}));
        QCOMPARE(editor.view()->currentIndex().row(), 2);

        QItemSelectionModel* selection = editor.view()->selectionModel();
        selection->select(properties.index(1, 0), QItemSelectionModel::ClearAndSelect);
        selection->select(properties.index(1, 2), QItemSelectionModel::Select);
        prompts.enqueue(int(QMessageBox::Yes));
        editor.removeSelectedProperty();
        QCOMPARE(prompts.askedTexts().size(), 1);
        QVERIFY(prompts.askedTexts().first().contains(QStringLiteral("<b>newProperty~(2)</b>")));
        QCOMPARE(names(properties), QStringList({"newProperty", "newProperty~(3)"}));

        selection->clearSelection();
        prompts.clear();
        editor.removeSelectedProperty();
        QCOMPARE(prompts.askedTitles(), QStringList({"Delete Project Properties"}));
        QCOMPARE(properties.rowCount(), 2);
    }

    void theListFileRoundTripsWithUniqueNames()
    {
        testSupport::ScopedPrompts prompts;
        QTemporaryDir folder;
        modelTestSupport::TestGlobalProject global;
        model::PropertyModel properties(&global);
        modelGui::PropertyModelWidget editor;
        editor.setPropertyModel(&properties);
        editor.addProperty();
        const QString file = folder.filePath(QStringLiteral("list.prjProp.xml"));
        prompts.enqueue(file);
        editor.exportPropertyList();
        QCOMPARE(prompts.askedTexts().last(), QStringLiteral("Properties exported."));
        prompts.enqueue(file);
        editor.importPropertyList();
        prompts.enqueue(file);
        editor.importPropertyList();
        QCOMPARE(names(properties),
            QStringList({"newProperty", "newProperty~(2)", "newProperty~(3)"}));

        // A file that breaks off keeps the list as it was and says so.
        QFile broken(folder.filePath(QStringLiteral("broken.prjProp.xml")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("<GlobalProperties><PropertyModel><propRec name=\"x\" dt=\"xs:string\"");
        broken.close();
        prompts.enqueue(broken.fileName());
        editor.importPropertyList();
        QCOMPARE(prompts.askedTexts().last(),
            QStringLiteral("Error reading user defined global properties (-7)."));
        QCOMPARE(properties.rowCount(), 3);
    }
};

VELMAR_TEST(TestPropertyModelWidget)
#include "tst_propertymodelwidget.moc"
