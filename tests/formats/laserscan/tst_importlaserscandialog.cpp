/*
 * Works the laser scan import dialog the way a user does: child widgets are found by object name,
 * filled or clicked, and the resulting options, status and model are compared. Some cases build
 * the dialog directly and read options(); others go through execImportDialog, where DialogScript
 * takes the place of the modal loop and presses the buttons. A model handed back belongs to the
 * test and goes straight into a unique_ptr. The default locale is German while the class runs, and
 * the singletons are reset after each case.
 */
#include <datamodelLaserScanGui/importlaserscandialog.h>

#include <domainLaserScan/laserscanmodel.h>
#include <domainLaserScan/pointcloud.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QLocale>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using datamodelLaserScanGui::ImportLaserScanDialog;

// Answers the dialogs the program runs by a function of the test; the dialog's result is the
// answer.
class DialogScript : public testSupport::ScopedPrompts
{
public:
    // No event loop runs here: the script acts on the dialog synchronously and whatever result its
    // clicks left is returned. Without a script the dialog stays untouched, and a fresh QDialog
    // has the result 0.
    int runDialog(QDialog* dialog) override
    {
        ++dialogs;
        if (onDialog)
            onDialog(dialog);
        return dialog->result();
    }
    std::function<void(QDialog*)> onDialog;
    int dialogs = 0;
};

// A missing name or a wrong widget type ends the program through qFatal, so callers use the
// pointer without checking it.
template <typename Widget> Widget* child(QObject* dialog, const char* name)
{
    auto* widget = dialog->findChild<Widget*>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// setText does not emit editingFinished, which Qt sends on Return or loss of focus, so the signal
// is emitted by hand to reach what the dialog connects to it.
void type(QDialog* dialog, const char* name, const QString& text)
{
    auto* edit = child<QLineEdit>(dialog, name);
    edit->setText(text);
    emit edit->editingFinished();
}

} // namespace

class TestImportLaserScanDialog : public QObject
{
    Q_OBJECT

private:
    testSupport::TempFolder m_folder;

private slots:
    // The number fields follow the user's locale: these cases are a German user's.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // The default locale is shared by the whole process; left German, it would change how later
    // code reads and writes numbers.
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { testSupport::resetSingletons(); }

    // Numbers read in the German form first, then with a decimal point; anything else is 0.
    void numbersInBothForms_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::newRow("decimal comma") << "1,5" << 1.5;
        QTest::newRow("decimal point") << "1.5" << 1.5;
        // Three digits follow the dot, so it is a valid German group separator and the first
        // reading succeeds with 1500. In "1.5" only one digit follows, the German reading fails
        // and the decimal point form gives 1.5.
        QTest::newRow("thousands dot") << "1.500" << 1500.0;
        QTest::newRow("letters") << "abc" << 0.0;
    }
    void numbersInBothForms()
    {
        QFETCH(QString, typed);
        QFETCH(double, value);
        ImportLaserScanDialog dialog({}, QStringLiteral("a.xyz"));
        type(&dialog, "lineEditRotX", typed);
        QCOMPARE(dialog.options().rotationPoint.x, value);
    }

    // Typed in move mode the translation is stored negated; the other mode shows the stored
    // reference point in the German form.
    void translationModes()
    {
        ImportLaserScanDialog dialog({}, QStringLiteral("a.xyz"));
        type(&dialog, "lineEditDX", QStringLiteral("10"));
        QCOMPARE(dialog.options().offset.x, -10.0);
        // The slot is called by name through the meta-object, so renaming it fails here at run
        // time and not when compiling.
        QVERIFY(QMetaObject::invokeMethod(&dialog, "toggleTranslationMode"));
        QCOMPARE(child<QLineEdit>(&dialog, "lineEditDX")->text(), QStringLiteral("-10,000000"));
        QCOMPARE(child<QLabel>(&dialog, "labelMoveRefPoint")->text(),
            QStringLiteral("(X/Y/Z) to Origin"));
        // Switching the mode changes what is shown, not what is stored: the offset is still -10.
        QCOMPARE(dialog.options().offset.x, -10.0);
    }

    void columnSeparator_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QChar>("separator");
        // The typed text is two characters, a backslash and a t, which become one tab character.
        QTest::newRow("tab") << "\\t" << QChar(QLatin1Char('\t'));
        QTest::newRow("semicolon") << ";" << QChar(QLatin1Char(';'));
        QTest::newRow("empty keeps the old") << "" << QChar(QLatin1Char('|'));
    }
    void columnSeparator()
    {
        QFETCH(QString, typed);
        QFETCH(QChar, separator);
        domainBim::ImportOptions options;
        // No row types this character, so finding it afterwards shows that the separator passed in
        // was kept.
        options.columnSeparator = QLatin1Char('|');
        ImportLaserScanDialog dialog(options, QStringLiteral("a.xyz"));
        QCOMPARE(child<QLineEdit>(&dialog, "lineEditColSep")->text(), QStringLiteral("|"));
        child<QLineEdit>(&dialog, "lineEditColSep")->setText(typed);
        QVERIFY(QMetaObject::invokeMethod(&dialog, "updateOptions"));
        QCOMPARE(dialog.options().columnSeparator, separator);
    }

    void unitFollowsTheScale_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("first");
        QTest::newRow("millimetre") << 0.001 << false;
        // No unit has the factor 2.5, so the box falls back to its first entry; 0.001 selects
        // "mm".
        QTest::newRow("no unit's factor") << 2.5 << true;
    }
    void unitFollowsTheScale()
    {
        QFETCH(double, scale);
        QFETCH(bool, first);
        domainBim::ImportOptions options;
        options.scale = scale;
        ImportLaserScanDialog dialog(options, QStringLiteral("a.xyz"));
        auto* units = child<QComboBox>(&dialog, "comboBox_unit");
        QVERIFY(units->count() > 1);
        if (first)
            QCOMPARE(units->currentIndex(), 0);
        else
            QCOMPARE(units->currentText(), QStringLiteral("mm"));
    }

    // Open reads the file with the options of the widgets and closes the dialog when the user
    // left the log alone; the model and the options go back to the caller.
    void openReadsWithTheWidgetsOptions()
    {
        const QString path
            = m_folder.writeFile(QStringLiteral("cloud.xyz"), "1;2;3\n4;5;6\n7;8;9\n10;11;12\n");
        DialogScript prompts;
        prompts.onDialog = [](QDialog* dialog) {
            child<QLineEdit>(dialog, "lineEditColSep")->setText(QStringLiteral(";"));
            child<QSpinBox>(dialog, "spinBoxOneOf")->setValue(2);
            child<QCheckBox>(dialog, "checkBoxSwapYZ")->setChecked(true);
            child<QComboBox>(dialog, "comboBox_unit")->setCurrentText(QStringLiteral("mm"));
            child<QPushButton>(dialog, "pushButtonOpen")->click();
        };
        domainBim::ImportOptions options;
        domainLaserScan::Model* read = nullptr;
        int status = 0;
        QCOMPARE(datamodelLaserScanGui::execImportDialog(read, options, path, status), 1);
        const std::unique_ptr<domainLaserScan::Model> model(read);
        QVERIFY(model);
        QCOMPARE(status, 1);
        QCOMPARE(options.dataPointReduction, 2);
        QCOMPARE(options.columnSeparator, QLatin1Char(';'));
        QCOMPARE(options.scale, 0.001);
        const std::vector<domainLaserScan::ScanPoint>& points = model->getPointCloud()->points();
        QCOMPARE(points.size(), size_t(2));
        // Every second line, x from x, y from -z, z from y, in millimetres.
        QCOMPARE(points[1].position.x, 0.010);
        QCOMPARE(points[1].position.y, -0.012);
        QCOMPARE(points[1].position.z, 0.011);
    }

    // With apply to all the file is read at once, with the options as they came.
    void applyToAllReadsAtOnce()
    {
        const QString path = m_folder.writeFile(QStringLiteral("b.xyz"), "1,2,3\n4,5,6\n7,8,9\n");
        DialogScript prompts;
        domainBim::ImportOptions options;
        options.applyToAll = 1;
        // Step 3 keeps the third of the three lines, so one point remains; a shorter file would
        // leave no cloud.
        options.dataPointReduction = 3;
        domainLaserScan::Model* read = nullptr;
        int status = 0;
        QCOMPARE(datamodelLaserScanGui::execImportDialog(read, options, path, status), 1);
        const std::unique_ptr<domainLaserScan::Model> model(read);
        QCOMPARE(prompts.dialogs, 0);
        QVERIFY(model);
        QCOMPARE(status, 1);
        QCOMPARE(options.dataPointReduction, 3);
        QCOMPARE(options.applyToAll, 1);
    }

    // Cancel while the reader runs: it stops, the user is told, no model is handed back.
    void cancelDuringTheImport()
    {
        QByteArray text;
        for (int i = 0; i < 20000; ++i)
            text += QByteArray::number(i) + ",0,0\n";
        const QString path = m_folder.writeFile(QStringLiteral("big.xyz"), text);
        testSupport::ScopedPrompts prompts;
        ImportLaserScanDialog dialog({}, path);
        // The timer must be set before Open is clicked, because that click returns only when the
        // import has ended. The cancel therefore arrives through events handled while the reader
        // runs, which is why the file has 20000 lines.
        QTimer::singleShot(0, child<QPushButton>(&dialog, "pushButtonCancel"), &QPushButton::click);
        child<QPushButton>(&dialog, "pushButtonOpen")->click();
        QCOMPARE(prompts.askedTexts(), QStringList {QStringLiteral("Import aborted by user.")});
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!std::unique_ptr<domainLaserScan::Model>(dialog.takeModel()));
        QCOMPARE(dialog.status(), -2);
    }

    void cancelWhileIdleRejects()
    {
        DialogScript prompts;
        prompts.onDialog
            = [](QDialog* dialog) { child<QPushButton>(dialog, "pushButtonCancel")->click(); };
        domainBim::ImportOptions options;
        domainLaserScan::Model* read = nullptr;
        // Starts at a value no outcome here uses, so the 0 below shows that the status was
        // written.
        int status = 5;
        QCOMPARE(datamodelLaserScanGui::execImportDialog(
                     read, options, QStringLiteral("/none/a.xyz"), status),
            0);
        QVERIFY(!read);
        QCOMPARE(status, 0);
    }
};

VELMAR_TEST(TestImportLaserScanDialog)
#include "tst_importlaserscandialog.moc"
