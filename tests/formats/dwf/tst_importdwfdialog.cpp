/*
 * Drives the DWF import dialog through its widgets, found by object name, and through
 * updateOptions and open, invoked by name, then checks what reaches the factory, the result code
 * and the window. The option tests use a helper that owns a factory and a dialog built on it: they
 * set a box, call updateOptions and read factory.options. The import tests write a small file to a
 * temporary folder, call open and read importResult, which is filled in by the time the call
 * returns.
 */
#include "dwfpackagewriter.h"

#include <datamodelDWF/factory.h>
#include <datamodelDWFGui/importdwfdialog.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QValidator>
#include <QtTest>

#include <memory>

namespace {

struct Dialog
{
    explicit Dialog(const QString& fileName)
    {
        dialog = std::make_unique<datamodelDWFGui::ImportDwfDialog>(&factory, fileName);
    }
    // The dialog was given the factory's address, so it goes first; only then is the factory's
    // model deleted.
    ~Dialog()
    {
        dialog.reset();
        factory.deleteModel();
    }
    template <typename Widget> Widget* child(const char* name) const
    {
        Widget* widget = dialog->findChild<Widget*>(QLatin1String(name));
        // A wrong object name ends the whole run here, so callers can use the returned pointer
        // without a null check.
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }

    // Declared before the dialog so that it is constructed first and destroyed last.
    datamodelDWF::Factory factory;
    std::unique_ptr<datamodelDWFGui::ImportDwfDialog> dialog;
};

} // namespace

class TestImportDwfDialog : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init before each test function and each data row.
    void init() { testSupport::resetSingletons(); }

    // The availability line of the companion file, and the PXML box unchecked without one.
    void companionFileLine()
    {
        QTemporaryDir folder;
        // The two dots show that only the last suffix is exchanged: a.b.dwfx looks for a.b.pxml,
        // not a.pxml.
        const QString withCompanion = folder.filePath(QStringLiteral("a.b.dwfx"));
        QFile pxml(folder.filePath(QStringLiteral("a.b.pxml")));
        QVERIFY(pxml.open(QIODevice::WriteOnly));
        // The file stays empty; its presence alone is enough for the status line and the ticked
        // box.
        pxml.close();
        Dialog present(withCompanion);
        QCOMPARE(present.child<QLabel>("labelPxmlStatus")->text(),
            QStringLiteral("Additional property file available."));
        QVERIFY(present.child<QCheckBox>("checkBoxImportPxml")->isChecked());
        Dialog missing(folder.filePath(QStringLiteral("other")));
        QCOMPARE(missing.child<QLabel>("labelPxmlStatus")->text(),
            QStringLiteral("Additional property file not available!"));
        QVERIFY(!missing.child<QCheckBox>("checkBoxImportPxml")->isChecked());
        // The missing file only sets the initial state: a box ticked afterwards still reaches the
        // options.
        missing.child<QCheckBox>("checkBoxImportPxml")->setChecked(true);
        QVERIFY(QMetaObject::invokeMethod(missing.dialog.get(), "updateOptions"));
        QVERIFY(missing.factory.options.importAdditionalProperties);
    }

    // The swap box shows checked whatever the options hold and gives the Y-Z swap.
    void swapsAxesUnlessUnchecked()
    {
        Dialog dialog(QStringLiteral("model.dwf"));
        QVERIFY(dialog.child<QCheckBox>("checkBoxSwapYZ")->isChecked());
        // Invoking by name returns false if no such method exists, so the check also catches a
        // rename.
        QVERIFY(QMetaObject::invokeMethod(dialog.dialog.get(), "updateOptions"));
        QCOMPARE(dialog.factory.options.axisIndex[1], -3);
        QCOMPARE(dialog.factory.options.axisIndex[2], 1);
        dialog.child<QCheckBox>("checkBoxSwapYZ")->setChecked(false);
        // The second call must write the plain order back: entries 1 and 2 go from -3 and 1 to 1
        // and 2.
        QVERIFY(QMetaObject::invokeMethod(dialog.dialog.get(), "updateOptions"));
        QCOMPARE(dialog.factory.options.axisIndex[1], 1);
        QCOMPARE(dialog.factory.options.axisIndex[2], 2);
    }

    // Without a configuration file: "<not available>", the run box disabled and checked, the
    // rule list of one item behind the show button, no path stored.
    void withoutConfigurationFile()
    {
        Dialog dialog(QStringLiteral("model.dwf"));
        dialog.dialog->show();
        QCOMPARE(dialog.child<QLineEdit>("lineEditConfigFile")->text(),
            QStringLiteral("<not available>"));
        auto* run = dialog.child<QCheckBox>("checkBoxRunPostProcess");
        QVERIFY(!run->isEnabled());
        QVERIFY(run->isChecked());
        auto* rules = dialog.child<QListWidget>("listWidgetConfigOptions");
        // isHidden tells the list's own state, which the click on the tool button changes.
        QVERIFY(rules->isHidden());
        dialog.child<QToolButton>("toolButtonHelpConfig")->click();
        QVERIFY(!rules->isHidden());
        QCOMPARE(rules->count(), 1);
        QCOMPARE(rules->item(0)->text(), QStringLiteral("Merge <W\u00e4nde>"));
        QVERIFY(QMetaObject::invokeMethod(dialog.dialog.get(), "updateOptions"));
        // The disabled box still counts: its tick is carried into the options.
        QVERIFY(dialog.factory.options.runPostProcess);
        // The placeholder text in the line edit must not end up in the factory as a path.
        QVERIFY(dialog.factory.postProcessConfigFile().isEmpty());
    }

    // QtTest pairs this table with the test of the same name without _data and runs that once per
    // row.
    void namespaceRefusesSeparators_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << QStringLiteral("Site") << true;
        QTest::newRow("blank") << QStringLiteral("a b") << false;
        QTest::newRow("star") << QStringLiteral("a*") << false;
        QTest::newRow("colon") << QStringLiteral("a:b") << false;
        QTest::newRow("quote") << QStringLiteral("a\"") << false;
    }
    void namespaceRefusesSeparators()
    {
        QFETCH(QString, text);
        Dialog dialog(QStringLiteral("model.dwf"));
        const QValidator* validator = dialog.child<QLineEdit>("lineEditNamespace")->validator();
        QVERIFY(validator);
        int position = 0;
        // Intermediate and Invalid both count as refused, since only Acceptable compares equal.
        // validate takes the position by reference, hence the variable.
        QTEST(validator->validate(text, position) == QValidator::Acceptable, "accepted");
    }

    // A failed import without interaction waits three seconds, then accepts; the status
    // stays negative.
    void failedImportWaitsThenAccepts()
    {
        testSupport::ScopedPrompts prompts;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("broken.dwf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file holds nothing but this short text, which makes the import fail with code -2.
        file.write("(W2D V06.00)");
        file.close();
        datamodelDWF::Factory factory;
        datamodelDWFGui::ImportDwfDialog dialog(&factory, path);
        dialog.show();
        QVERIFY(QMetaObject::invokeMethod(&dialog, "open"));
        QCOMPARE(dialog.importResult().code, -2);
        // Still visible right after open returns, so the dialog did not close at once.
        QVERIFY(dialog.isVisible());
        // The macro keeps processing events while it polls, which lets the delayed close happen;
        // 6000 ms leaves double the three seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 6000);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // A package read in part does not close at once: the log's account of what was left out
    // stays in view, and the model is kept.
    void partlyReadPackageWaits()
    {
        testSupport::ScopedPrompts prompts;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("partly.dwf"));
        dwftest::W3DWriter stream;
        // One triangle precedes the record 'P', so the stream has content to keep as well as
        // something to leave out.
        stream.fileInfo().open(QStringLiteral("root")).tag().triangle().record('P', "abc");
        dwftest::Package package;
        package.sections << dwftest::Package::modelSection(stream.bytes(), {});
        QVERIFY(package.write(path));
        datamodelDWF::Factory factory;
        datamodelDWFGui::ImportDwfDialog dialog(&factory, path);
        dialog.show();
        QVERIFY(QMetaObject::invokeMethod(&dialog, "open"));
        // A positive code marks the partial read, against -2 for the failed import above.
        QCOMPARE(dialog.importResult().code, 2);
        QVERIFY(dialog.isVisible());
        QVERIFY(factory.model);
        factory.deleteModel();
    }
};

VELMAR_TEST(TestImportDwfDialog)

#include "tst_importdwfdialog.moc"
