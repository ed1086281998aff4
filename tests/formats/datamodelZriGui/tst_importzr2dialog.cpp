/*
 * Drives the ZR2 import dialog on a small file and checks what its form shows, which options end
 * up in the factory and how Open and Cancel finish. DialogFixture holds the factory and the
 * dialog; a test prepares options, works the widgets by object name and then reads the factory.
 * The launcher cases call showImportDialog() with a factory of their own and answers queued in
 * ScopedPrompts. The default locale is German for the whole class, and the singletons are reset
 * before each test.
 */
#include "importdialogfixture.h"

#include <datamodelZriGui/importzr2dialog.h>

#include <datamodelZr2/factory.h>

#include <domainBim/importoptions.h>

#include <domainGeometry3D/geometrymodel.h>

#include <model/bookmark.h>
#include <model/filter.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QLocale>
#include <QtTest>

#include <memory>

using datamodelZr2Gui::ImportZr2Dialog;

namespace {

QString surfaceFile()
{
    return testSupport::dataPath(QStringLiteral("formats/zr2/one-surface.zr2"));
}

struct DialogFixture : zriGuiTest::ImportDialogFixture<ImportZr2Dialog, datamodelZr2::Factory>
{
    // The callback runs on the factory's options before the dialog is built, so the dialog starts
    // from the prepared values. Without a callback the options keep their defaults.
    explicit DialogFixture(const std::function<void(domainBim::ImportOptions&)>& prepare = {})
        : ImportDialogFixture(surfaceFile(), prepare)
    {
    }

    // Plain text, so that messages can be searched and counted without markup.
    QString log() const { return child<QTextBrowser>("textBrowserLog")->toPlainText(); }
};

} // namespace

class TestImportZr2Dialog : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    // The number fields follow the user's locale: these cases are a German user's.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // The default locale belongs to the whole process, so it is set to C again for whatever runs
    // afterwards.
    void cleanupTestCase()
    {
        QLocale::setDefault(QLocale::c());
        testSupport::resetSingletons();
    }

    void showsTheSettingsAndTheLogOnOnePage()
    {
        DialogFixture fixture([](domainBim::ImportOptions& options) {
            // The dialog is built directly here, so this only checks the box. Through
            // showImportDialog() the same value starts the import at once.
            options.applyToAll = 1;
            options.nameSpace = QStringLiteral("site");
            options.offset = geometry3D::Point(-1234.5, 0.0, 2.0);
            options.setRotationAngle(-30.0);
        });
        // A child widget counts as visible only once its window is shown, so the isVisible()
        // checks below need this call.
        fixture.dialog->show();
        QCOMPARE(fixture.dialog->windowTitle(), QStringLiteral("Import ZR2 file"));
        QCOMPARE(fixture.dialog->size(), QSize(749, 749));
        QVERIFY(fixture.child<QCheckBox>("checkBoxApplyToAll")->isChecked());
        QCOMPARE(
            fixture.child<QCheckBox>("checkBoxApplyToAll")->text(), QStringLiteral("Apply to all"));
        QVERIFY(fixture.child<QCheckBox>("checkBoxNamespace")->isChecked());
        QCOMPARE(fixture.edit("lineEditNamespace")->text(), QStringLiteral("site"));
        // The field shows the offset with its sign turned: -1234.5 appears as 1.234,500000, with a
        // point between the thousands and a decimal comma.
        QCOMPARE(fixture.edit("lineEditDX")->text(), QStringLiteral("1.234,500000"));
        QCOMPARE(fixture.edit("lineEditDZ")->text(), QStringLiteral("-2,000000"));
        QCOMPARE(fixture.child<QDoubleSpinBox>("doubleSpinBoxRotation")->value(), -30.0);
        QCOMPARE(fixture.child<QLabel>("labelFileName")->toolTip(), surfaceFile());
        // No tabs, object flags, unit label or rule tree; progress and log show at once.
        QVERIFY(!fixture.dialog->findChild<QTabWidget*>());
        QVERIFY(!fixture.dialog->findChild<QTreeWidget*>());
        QVERIFY(!fixture.dialog->findChild<QCheckBox*>("checkBoxImportOpenings"));
        QVERIFY(!fixture.dialog->findChild<QLabel*>("labelUnit"));
        QVERIFY(fixture.child<QProgressBar>("progressBar")->isVisible());
        QVERIFY(fixture.child<QTextBrowser>("textBrowserLog")->isVisible());
        QVERIFY(fixture.child<QLabel>("labelProgressLine")->isHidden());
    }

    void germanNumbersStayInsideTheDialog()
    {
        // A default-constructed QLocale is the application's default at that moment, so this
        // remembers it for the comparison at the end.
        const QLocale before;
        DialogFixture fixture;
        // The typed 1,5 is stored as -1.5. The toggle then shows the stored offset itself and
        // leaves it unchanged.
        fixture.confirm("lineEditDX", QStringLiteral("1,5"));
        fixture.click("toolButtonToggleTranslationMode");
        QCOMPARE(fixture.factory.options.offset.x, -1.5);
        QCOMPARE(fixture.edit("lineEditDX")->text(), QStringLiteral("-1,500000"));
        QCOMPARE(QLocale().name(), before.name());
        QCOMPARE(QLocale().decimalPoint(), before.decimalPoint());
    }

    void openLeavesObjectFlagsAndRulesAsHandedIn()
    {
        model::FilterBookmark rule(QStringLiteral("walls"), QStringLiteral("Walls"), 0);
        rule.addFilter(model::Filter(QStringLiteral("*"),
            model::PropertyTypeKey(QStringLiteral("IfcType"), model::DataTypeString), true));
        // Capturing the rule by reference is fine because the callback runs inside the fixture's
        // constructor.
        DialogFixture fixture([&rule](domainBim::ImportOptions& options) {
            options.importOpenings = false;
            options.importGenericObjects = false;
            options.removeEmptyContainers = true;
            options.createBuildingStructure = true;
            options.keepPolygonData = true;
            options.filterBookmarks = {rule};
        });
        // The import runs and the dialog accepts within the click on Open, so the spy has to be
        // connected before it.
        QSignalSpy accepted(fixture.dialog.get(), &QDialog::accepted);
        fixture.confirm("lineEditRotX", QStringLiteral("2,5"));
        fixture.click("checkBoxNamespaceFromFilename");
        fixture.click("pushButtonOpen");

        QCOMPARE(accepted.size(), 1);
        QCOMPARE(fixture.dialog->importResult().code, 1);
        QVERIFY(fixture.factory.model);
        QCOMPARE(fixture.child<QPushButton>("pushButtonCancel")->text(), QStringLiteral("Close"));
        QVERIFY(fixture.log().contains(QStringLiteral("Reading ZR2 file")));
        const domainBim::ImportOptions& options = fixture.factory.options;
        QCOMPARE(options.rotationPoint.x, 2.5);
        // The name comes from one-surface.zr2 without its suffix.
        QCOMPARE(options.nameSpace, QStringLiteral("one-surface"));
        // The form has no controls for these flags and the rules, so Open must hand them on
        // unchanged, including values that differ from one another.
        QVERIFY(!options.importOpenings);
        QVERIFY(!options.importGenericObjects);
        QVERIFY(options.removeEmptyContainers);
        QVERIFY(options.createBuildingStructure);
        QVERIFY(options.keepPolygonData);
        QCOMPARE(options.filterBookmarks.size(), 1);
        QCOMPARE(options.filterBookmarks.at(0).getName(), QStringLiteral("Walls"));
        QCOMPARE(options.filterBookmarks.at(0).getFilters().size(), 1);
    }

    void severalCancelClicksAskForTheAbortOnce()
    {
        testSupport::ScopedPrompts prompts;
        prompts.enqueue(int(QMessageBox::Ok));
        DialogFixture fixture;
        QSignalSpy finished(fixture.dialog.get(), &QDialog::finished);
        QPushButton* cancel = fixture.child<QPushButton>("pushButtonCancel");
        // Queued clicks wait until events are processed, which happens while the import runs.
        // Clicked directly, the button would act before Open.
        for (int click = 0; click < 3; ++click)
            QMetaObject::invokeMethod(cancel, "click", Qt::QueuedConnection);
        fixture.click("pushButtonOpen");

        // Three clicks arrive, but the request is logged once and one message box appears, which
        // takes the single queued answer.
        QCOMPARE(fixture.log().count(QStringLiteral("Abort request by user, please wait ...")), 1);
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Import ZR2")});
        QCOMPARE(prompts.askedTexts(), QStringList {QStringLiteral("Import aborted by user.")});
        QVERIFY(!fixture.factory.model);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    }

    void launcherCancelledBeforeOpenGivesNothing()
    {
        testSupport::ScopedPrompts prompts;
        prompts.enqueue(false);
        datamodelZr2::Factory factory;
        // The result starts with other values, so that the checks below show the launcher clearing
        // it.
        basic::ErrorCode result(5, QStringLiteral("stale"));
        QCOMPARE(datamodelZr2Gui::showImportDialog(result, nullptr, &factory, surfaceFile()), 0);
        QCOMPARE(result.code, 0);
        QCOMPARE(result.text, QString());
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Import ZR2 file")});
        QVERIFY(!factory.model);
    }

    void cancelAfterTheImportClosesAccepted()
    {
        DialogFixture fixture;
        QSignalSpy finished(fixture.dialog.get(), &QDialog::finished);
        // The user scrolls in the log while the import runs: the dialog stays open.
        QWidget* viewport = fixture.child<QTextBrowser>("textBrowserLog")->viewport();
        // The event queue takes ownership of the posted event, so it is created with new and not
        // deleted here.
        QCoreApplication::postEvent(viewport,
            new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                Qt::NoModifier));
        fixture.click("pushButtonOpen");
        QCOMPARE(fixture.dialog->importResult().code, 1);
        // The import has succeeded, yet the dialog has not finished, because of the mouse press in
        // the log.
        QCOMPARE(finished.size(), 0);
        fixture.click("pushButtonCancel");
        QCOMPARE(finished.size(), 1);
        // After an import the same button ends the dialog as accepted, whereas an abort ends it as
        // rejected.
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
        QVERIFY(!fixture.dialog->isCanceled());
    }

    void launcherWithApplyToAllImportsAtOnce()
    {
        testSupport::ScopedPrompts prompts;
        datamodelZr2::Factory factory;
        factory.options.applyToAll = 1;
        basic::ErrorCode result;
        QCOMPARE(datamodelZr2Gui::showImportDialog(result, nullptr, &factory, surfaceFile()), 1);
        QCOMPARE(result.code, 1);
        QVERIFY(factory.model);
        // No answer was queued and no title was asked for: the launcher imported without putting
        // the dialog to the user.
        QCOMPARE(prompts.askedTitles(), QStringList());
        // No fixture owns this factory, so the test deletes the model itself.
        factory.deleteModel();
    }
};

VELMAR_TEST(TestImportZr2Dialog)
#include "tst_importzr2dialog.moc"
