/*
 * Drives the IFC import dialog through its widgets and checks what ends up in the factory's
 * options, model and log. A fixture builds a factory, lets a test prepare its options and then
 * opens the dialog on it; tests find widgets by object name, click or edit them and read the
 * options back. The last cases run a real import of a project-only file from a temporary
 * directory, through the launcher function or the Open button. Singletons are reset around each
 * test.
 */
#include <datamodelIFCGui/importifcdialog.h>

#include <datamodelIFC/factory.h>

#include <domainBim/importoptions.h>
#include <domainGeometry3D/geometrymodel.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QLocale>
#include <QtTest>

#include <functional>
#include <memory>

using datamodelIFCGui::ImportIfcDialog;

namespace {

// A complete file, header and closing lines included, so tests write it to disk unchanged. Its
// data is a single project with no products, which keeps a real import short.
const QByteArray ProjectOnly = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                               "FILE_NAME('x.ifc','',(''),(''),'','','');\n"
                               "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
                               "#1=IFCPROJECT('0prj00000000000000000a',$,'Plan',$,$,$,$,$,$);\n"
                               "ENDSEC;\nEND-ISO-10303-21;\n";

// The dialog on its own factory, its widgets found by object name.
struct Dialog
{
    explicit Dialog(const QString& fileName = QStringLiteral("/data/Bridge North.ifc"),
        const std::function<void(domainBim::ImportOptions&)>& prepare = {})
    {
        // The options are changed before the dialog exists, because the dialog takes what it first
        // shows from them.
        if (prepare)
            prepare(factory.options);
        dialog = std::make_unique<ImportIfcDialog>(&factory, fileName);
    }
    ~Dialog()
    {
        // The dialog was built on a pointer to the factory, so it goes first; the model an import
        // left in the factory is deleted after it.
        dialog.reset();
        factory.deleteModel();
    }
    template <typename Widget> Widget* child(const char* name) const
    {
        Widget* widget = dialog->findChild<Widget*>(QLatin1String(name));
        // A misspelt name or a wrong widget type ends the whole run here, so callers use the
        // result without a null check.
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    QCheckBox* box(const char* name) const { return child<QCheckBox>(name); }
    void confirm(const char* name, const QString& text) const
    {
        // setText() does not emit editingFinished(), which a line edit sends on Return or loss of
        // focus, so it is emitted by hand to stand for a finished entry.
        child<QLineEdit>(name)->setText(text);
        emit child<QLineEdit>(name)->editingFinished();
    }
    domainBim::ImportOptions& options() { return factory.options; }

    datamodelIFC::Factory factory;
    std::unique_ptr<ImportIfcDialog> dialog;
};

} // namespace

// The IFC import dialog: the options it shows and writes back, its number fields, and the
// import it runs.
class TestIfcImportDialog : public QObject
{
    Q_OBJECT

private slots:
    // The number fields follow the user's locale: these cases are a German user's.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void showsAndWritesTheOptions()
    {
        Dialog d(QStringLiteral("/data/Bridge North.ifc"), [](domainBim::ImportOptions& o) {
            o.importOpenings = false;
            o.importGenericObjects = true;
            o.ifcImportAnnotations = true;
            o.ifcCharCM = true;
            o.readAllProperties = false;
            o.ifcModelPrecision = 1e-7;
            o.ifcFasterBooleans = false;
            o.scale = 2.0;
        });
        QCOMPARE(d.dialog->windowTitle(), QStringLiteral("Import IFC file"));
        QCOMPARE(d.child<QTabWidget>("tabWidget")->currentIndex(), 0);
        QVERIFY(!d.box("checkBoxReadOpenings")->isChecked());
        QVERIFY(d.box("checkBoxReadGenericObjects")->isChecked());
        QVERIFY(d.box("checkBoxImportAnnotations")->isChecked());
        QVERIFY(d.box("checkBoxCompatibilityMode")->isChecked());
        // Shown checked whatever the options say.
        QVERIFY(d.box("checkBoxReadAllProperties")->isChecked());
        QVERIFY(d.box("checkBoxFasterBooleans")->isChecked());
        QVERIFY(d.box("checkBoxCreateTypes")->isHidden());
        QVERIFY(d.box("checkBoxMergeParts")->isHidden());
        auto* precision = d.child<QComboBox>("comboBoxModelingPrecision");
        QCOMPARE(precision->count(), 4);
        QCOMPARE(precision->currentText(), QStringLiteral("1.0e-5 (default)"));
        QCOMPARE(d.child<QDoubleSpinBox>("doubleSpinBoxScaleFactor")->value(), 2.0);

        // Index 2 stands for 1e-6, as the check below shows. After the click the options agree
        // with the boxes: readAllProperties and ifcFasterBooleans went in as false and come out
        // true, although their boxes were not touched.
        precision->setCurrentIndex(2);
        d.box("checkBoxReadOpenings")->click();
        QVERIFY(d.options().importOpenings);
        QVERIFY(d.options().readAllProperties);
        QVERIFY(d.options().ifcFasterBooleans);
        QVERIFY(d.options().importGenericObjects);
        QVERIFY(d.options().ifcCharCM);
        QCOMPARE(d.options().ifcModelPrecision, 1e-6);
        QCOMPARE(d.options().scale, 2.0);
    }

    void numbersInTheGermanForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("offset");
        // The offset is the negated entry: 1,5 gives -1.5. A point followed by three digits is
        // read as German grouping, so 1.500 becomes 1500, while 1.5 does not fit a group and is
        // read as a decimal number. Text that is no number counts as 0.
        QTest::newRow("decimal comma") << "1,5" << -1.5;
        QTest::newRow("decimal point") << "1.5" << -1.5;
        QTest::newRow("thousands grouping") << "1.500" << -1500.0;
        QTest::newRow("letters") << "abc" << 0.0;
    }
    void numbersInTheGermanForm()
    {
        QFETCH(QString, text);
        QFETCH(double, offset);
        const QLocale before;
        Dialog d;
        d.confirm("lineEditDX", text);
        // Negating 0 gives -0.0; adding 0.0 turns that into plain 0 before the comparison.
        QCOMPARE(d.options().offset.x + 0.0, offset);
        // The dialog reads and writes German numbers without changing the program's locale.
        QCOMPARE(QLocale().name(), before.name());
        QCOMPARE(QLocale().decimalPoint(), before.decimalPoint());
    }

    void namespaceChoices()
    {
        Dialog d;
        QCheckBox* containersOnly = d.box("checkBoxSetNamespaceForContainersOnly");
        QVERIFY(!containersOnly->isEnabled());
        // The name comes from the file name without directory and extension, with the blank
        // replaced: /data/Bridge North.ifc gives Bridge_North. Choosing a namespace also enables
        // the containers-only box.
        d.box("checkBoxNamespaceFromFilename")->click();
        QCOMPARE(d.options().nameSpace, QStringLiteral("Bridge_North"));
        QVERIFY(containersOnly->isEnabled());
        containersOnly->setChecked(true);

        // The two namespace boxes exclude each other: checking this one unchecks the other, and
        // the containers-only choice made before survives the switch.
        d.box("checkBoxNamespace")->click();
        QVERIFY(!d.box("checkBoxNamespaceFromFilename")->isChecked());
        QVERIFY(d.child<QLineEdit>("lineEditNamespace")->isEnabled());
        QVERIFY(d.options().namespaceForContainersOnly);

        // A second click unchecks the box, so no namespace source is left: the name is cleared and
        // the containers-only box is disabled again.
        d.box("checkBoxNamespace")->click();
        QVERIFY(d.options().nameSpace.isEmpty());
        QVERIFY(!containersOnly->isEnabled());
    }

    // With apply to all the launcher imports at once and answers 1, also after a failure.
    void launcherWithApplyToAll_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("code");
        QTest::newRow("imported") << true << 1;
        QTest::newRow("missing file") << false << -1;
    }
    void launcherWithApplyToAll()
    {
        QFETCH(bool, readable);
        QFETCH(int, code);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plan.ifc"));
        // The file object closes at the end of this block, so its content is on disk before the
        // import opens it. In the other row the path stays without a file.
        if (readable) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(ProjectOnly);
        }
        testSupport::ScopedPrompts prompts;
        if (!readable)
            prompts.enqueue(int(QMessageBox::Ok));
        datamodelIFC::Factory factory;
        factory.options.applyToAll = 1;
        basic::ErrorCode result;
        // The return value is the dialog's answer and is 1 in both rows; whether the import worked
        // is told by result, 1 or -1.
        QCOMPARE(datamodelIFCGui::showImportDialog(result, &factory, path), 1);
        QCOMPARE(result.code, code);
        QCOMPARE(factory.model != nullptr, readable);
        QCOMPARE(prompts.unexpectedPrompts(), 0);
        factory.deleteModel();
    }

    void runsTheImportFromOpen()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plan.ifc"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ProjectOnly);
        file.close();
        Dialog d(path);
        d.box("checkBoxImportAlignments")->setChecked(true);
        QSignalSpy accepted(d.dialog.get(), &QDialog::accepted);
        // The whole import runs inside this click, so accepted() has been emitted and the log is
        // filled when the call returns.
        QTest::mouseClick(d.child<QPushButton>("pushButtonOpen"), Qt::LeftButton);
        QCOMPARE(accepted.count(), 1);
        QVERIFY(d.options().ifcImportAlignments);
        QVERIFY(d.factory.model);
        QVERIFY(d.child<QTextBrowser>("textBrowserLog")->toPlainText().contains("Post Processing ..."));
        QCOMPARE(d.child<QProgressBar>("progressBar")->maximum(), 100);
        QCOMPARE(d.child<QPushButton>("pushButtonCancel")->text(), QStringLiteral("Close"));
    }

    // Cancel, pressed while the import runs in the dialog's nested event loop, stops it and
    // discards the model.
    void cancelDuringTheImport()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plan.ifc"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ProjectOnly);
        file.close();
        testSupport::ScopedPrompts prompts;
        prompts.enqueue(int(QMessageBox::Ok));
        Dialog d(path);
        QSignalSpy rejected(d.dialog.get(), &QDialog::rejected);
        // The click on Open returns after the import has ended, so the cancel is queued first. The
        // zero timer fires once the running import lets events be processed.
        QTimer::singleShot(0, d.child<QPushButton>("pushButtonCancel"), &QPushButton::click);
        d.child<QPushButton>("pushButtonOpen")->click();
        QCOMPARE(rejected.count(), 1);
        QVERIFY(!d.factory.model);
        const QString log = d.child<QTextBrowser>("textBrowserLog")->toPlainText();
        QVERIFY(log.contains("Abort request by user, please wait ..."));
        QVERIFY(!log.contains("Post Processing ..."));
        QCOMPARE(prompts.askedTexts(), QStringList {"Import aborted by user."});
    }
};

VELMAR_TEST(TestIfcImportDialog)
#include "tst_ifcimportdialog.moc"
