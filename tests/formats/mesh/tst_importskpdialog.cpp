/*
 * Drives the SketchUp import dialog through its widgets in code, without running it as a modal
 * window. A test sets up a factory, constructs the dialog on it with a path, and compares the
 * widgets as they open, or clicks Open and looks at the factory's options and model and at the
 * dialog's log. The factory is declared before the dialog that gets its address, so it outlives
 * the dialog.
 */
#include <skpStandIn/skpstandin.h>

#include <datamodelMeshGui/importskpdialog.h>
#include <datamodelSKP/factory.h>

#include <domainGeometry3D/geometrymodel.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QLabel>
#include <QtTest>

namespace {

// Looks among all descendants by object name and widget type together, so a widget of that name
// but another type counts as missing. qFatal() ends the program, which is why callers use the
// result without a null check.
template <typename Widget> Widget* child(QObject* dialog, const char* name)
{
    auto* widget = dialog->findChild<Widget*>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// A stand-in SketchUp file with one face.
QString writeModel(const testSupport::TempFolder& folder, const QString& name)
{
    datamodelSKP::su::Model model;
    testSupport::skp::addRectangle(model.entities, 0, 0, 10, 10);
    testSupport::SkpStandInFiles files;
    const QString path = folder.filePath(name);
    files.save(model, path, 10);
    return path;
}

} // namespace

class TestImportSkpDialog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function, also after one that a failed check left early.
    void cleanup() { testSupport::resetSingletons(); }

    // Fresh options as the dialog shows them; "Merge lines" opens checked whatever they hold.
    void showsTheOptions()
    {
        datamodelSKP::Factory factory;
        // Set before the dialog is built and against the tick expected below: if the box followed
        // this option, it would open unchecked.
        factory.options.mergeLines = false;
        datamodelSKPGui::ImportSkpDialog dialog(&factory, QStringLiteral("/none/a.skp"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("SketchUp Import"));
        const QImage picture(QStringLiteral(":/datamodelSKP/Resources/fileformatSKP.png"));
        // A missing resource loads as a null image; this check reports that before the comparison.
        QVERIFY(!picture.isNull());
        // The pixmap may come back in another pixel format, and images of different formats do not
        // compare equal, hence the conversion.
        QCOMPARE(child<QLabel>(&dialog, "labelIcon")->pixmap()->toImage().convertToFormat(
                     picture.format()),
            picture);
        auto* tabs = child<QTabWidget>(&dialog, "tabWidget");
        QCOMPARE(tabs->tabText(0), QStringLiteral("Import Options"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Post Processing"));
        QVERIFY(child<QCheckBox>(&dialog, "checkBoxImportTextures")->isChecked());
        QVERIFY(!child<QCheckBox>(&dialog, "checkBoxImportHiddenLayers")->isChecked());
        QVERIFY(!child<QCheckBox>(&dialog, "checkBoxGroupByLayer")->isEnabled());
        QVERIFY(!child<QCheckBox>(&dialog, "checkBoxCreateBackSides")->isEnabled());
        QVERIFY(!child<QCheckBox>(&dialog, "checkBoxFlattenHierarchy")->isEnabled());
        QCOMPARE(child<QComboBox>(&dialog, "comboBoxMergeFacesMode")->currentText(),
            QStringLiteral("Merge faces with same material"));
        QCOMPARE(child<QComboBox>(&dialog, "comboBoxMergeProperties")->currentText(),
            QStringLiteral("Keep common properties"));
        QVERIFY(child<QCheckBox>(&dialog, "checkBoxMergeLines")->isChecked());
        QVERIFY(!child<QCheckBox>(&dialog, "checkBoxUseDictNameAsPrefix")->isChecked());
        QVERIFY(!child<QCheckBox>(&dialog, "checkBoxRemoveEmptyContainers")->isChecked());
        // The namespace field refuses a colon and white space.
        child<QCheckBox>(&dialog, "checkBoxNamespace")->click();
        auto* field = child<QLineEdit>(&dialog, "lineEditNamespace");
        QVERIFY(field->isEnabled());
        // Typed key by key, because a line edit does not validate text given to setText(). Five
        // keys go in and three letters stay.
        QTest::keyClicks(field, QStringLiteral("a:b c"));
        QCOMPARE(field->text(), QStringLiteral("abc"));
    }

    // Open writes every choice into the factory's options (the unit always metres) and builds
    // the model with the dialog as progress sink.
    void openTakesTheChoicesAndImports()
    {
        testSupport::TempFolder folder;
        const QString path = writeModel(folder, QStringLiteral("shop.skp"));
        testSupport::SkpStandInFiles files;
        datamodelSKP::Factory factory;
        // Any unit but metres will do here: it shows that "m" below was written by Open and was
        // not there before.
        factory.options.unit = QStringLiteral("ft");
        datamodelSKPGui::ImportSkpDialog dialog(&factory, path);
        child<QComboBox>(&dialog, "comboBoxMergeFacesMode")->setCurrentIndex(2);
        child<QComboBox>(&dialog, "comboBoxMergeProperties")->setCurrentIndex(1);
        // This choice arrives in options.groupProperties, a name unlike that of the box.
        child<QCheckBox>(&dialog, "checkBoxUseDictNameAsPrefix")->setChecked(true);
        child<QCheckBox>(&dialog, "checkBoxImportHiddenLayers")->setChecked(true);
        child<QCheckBox>(&dialog, "checkBoxReplaceComposites")->setChecked(true);
        child<QPushButton>(&dialog, "pushButtonOpen")->click();
        const domainBim::ImportOptions& options = factory.options;
        QCOMPARE(options.unit, QStringLiteral("m"));
        QVERIFY(options.mergeLines);
        QCOMPARE(options.mergeFacesMode, 2);
        QCOMPARE(options.mergePropertiesMode, 1);
        QVERIFY(options.groupProperties && options.importHiddenLayers && options.replaceComposites);
        QVERIFY(factory.model);
        // The button changes its text once an import has succeeded; after a refused file it still
        // reads "Cancel".
        QCOMPARE(child<QPushButton>(&dialog, "pushButtonCancel")->text(), QStringLiteral("Close"));
        factory.deleteModel();
    }

    // In this build a SketchUp file is refused with the reason in the log; nothing is built.
    void thisBuildRefusesSketchUpFiles()
    {
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("shop.skp"), "SketchUp Model");
        datamodelSKP::Factory factory;
        datamodelSKPGui::ImportSkpDialog dialog(&factory, path);
        child<QPushButton>(&dialog, "pushButtonOpen")->click();
        QVERIFY(!factory.model);
        // Looks for the sentence within the log, so other log lines around it do not matter.
        QVERIFY(child<QTextBrowser>(&dialog, "textBrowserLog")
                    ->toPlainText()
                    .contains(QStringLiteral("This build reads no SketchUp files")));
        QCOMPARE(child<QPushButton>(&dialog, "pushButtonCancel")->text(), QStringLiteral("Cancel"));
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
VELMAR_TEST(TestImportSkpDialog)
#include "tst_importskpdialog.moc"
