#include "dxfreference.h"

#include <datamodelDWG/factorybase.h>
#include <datamodelDWGGui/importdwgdialog.h>

#include <domainGeometry3D/geometrymodel.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

#include <functional>

namespace {

// Answers the program's own dialogs by a function of the test; the dialog's result is the
// answer.
class DialogScript : public testSupport::ScopedPrompts
{
public:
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

template <typename Widget> Widget* child(QObject* dialog, const char* name)
{
    auto* widget = dialog->findChild<Widget*>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

} // namespace

// The dialog before an interactive drawing import: its two modes, the options it writes back
// and when it closes after the run.
class TestDrawingImportDialog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void modes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("picture");
        QTest::newRow("dgn, any case") << "/data/Plan.DGN"
                                       << "Import DGN file"
                                       << "m" << "fileformatDgn.png";
        QTest::newRow("dxf") << "/data/plan.dxf"
                             << "Import DXF file"
                             << "automatic" << "fileformatDxf.png";
        QTest::newRow("dwg") << "/data/plan.dwg"
                             << "Import DWG file"
                             << "automatic" << "fileformatDwg.png";
    }

    // The mode follows the file name; the options' scale does not choose the unit.
    void modes()
    {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(QString, unit);
        QFETCH(QString, picture);
        datamodelDWG::FactoryBase factory;
        factory.options.scale = 0.001;
        factory.options.importHiddenLayers = true;
        factory.options.groupObjects = false;
        datamodelDWGGui::ImportDwgDialog dialog(&factory, file);
        QCOMPARE(dialog.windowTitle(), title);
        QCOMPARE(child<QLabel>(&dialog, "labelHeader")->text(), title + QStringLiteral(" ..."));
        auto* units = child<QComboBox>(&dialog, "comboBox_unit");
        QCOMPARE(units->currentText(), unit);
        QCOMPARE(units->itemText(0), QStringLiteral("automatic"));
        QCOMPARE(units->count(), 10);
        QVERIFY(child<QCheckBox>(&dialog, "checkBoxImportHiddenLayers")->isChecked());
        QVERIFY(!child<QCheckBox>(&dialog, "checkBoxGroupLineObjects")->isChecked());
        QVERIFY(child<QCheckBox>(&dialog, "checkBoxResolveReferences")->isChecked());
        QVERIFY(!child<QCheckBox>(&dialog, "checkBoxImportBlockAttributes")->isChecked());
        const QPixmap* shown = child<QLabel>(&dialog, "labelIcon")->pixmap();
        QVERIFY(shown && !shown->isNull());
        QCOMPARE(shown->toImage(),
            QImage(QStringLiteral(":/datamodelDwg/Resources/") + picture)
                .convertToFormat(shown->toImage().format()));
    }

    // "Open" with "automatic": the unit is left to the drawing, which the reader then takes
    // from its header; the switches go into the options.
    void openTakesTheOptions()
    {
        DialogScript prompts;
        prompts.onDialog = [](QDialog* dialog) {
            child<QCheckBox>(dialog, "checkBoxGroupLineObjects")->setChecked(false);
            child<QCheckBox>(dialog, "checkBoxImportBlockAttributes")->setChecked(true);
            child<QPushButton>(dialog, "pushButtonOpen")->click();
        };
        datamodelDWG::FactoryBase factory;
        factory.options.unit = QStringLiteral("ft");
        factory.options.scale = 0.3048;
        int status = 0;
        QCOMPARE(datamodelDWGGui::execImportDialog(
                     &factory, dxfTest::fixturePath(QStringLiteral("units_mm.dxf")), status),
            1);
        QCOMPARE(status, 1);
        QVERIFY(factory.model);
        QCOMPARE(factory.options.unit, QStringLiteral("mm"));
        QCOMPARE(factory.options.scale, 0.001);
        QVERIFY(!factory.options.groupObjects);
        QVERIFY(factory.options.importBlockAttributes);
        factory.deleteModel();
    }

    // A run that reads nothing keeps "Cancel" and the scale, empties the unit and leaves the
    // dialog open for its delay; a click into the log meanwhile keeps it open after it.
    void failedRunStaysOnScreen()
    {
        testSupport::ScopedPrompts prompts;
        datamodelDWG::FactoryBase factory;
        factory.options.unit = QStringLiteral("ft");
        factory.options.scale = 0.5;
        datamodelDWGGui::ImportDwgDialog dialog(&factory, QStringLiteral("/none/plan.dxf"));
        dialog.show();
        child<QPushButton>(&dialog, "pushButtonOpen")->click();
        QVERIFY(dialog.importStatus() <= 0);
        QCOMPARE(factory.options.scale, 0.5);
        QCOMPARE(factory.options.unit, QString());
        QCOMPARE(child<QPushButton>(&dialog, "pushButtonCancel")->text(), QStringLiteral("Cancel"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), 0);
        auto* log = child<QTextBrowser>(&dialog, "textBrowserLog");
        QTest::mousePress(log->viewport(), Qt::LeftButton);
        QVERIFY(QMetaObject::invokeMethod(&dialog, "acceptIfNoInteraction"));
        QVERIFY(dialog.isVisible());
        // Without a further click the delay's end closes it.
        QVERIFY(QMetaObject::invokeMethod(&dialog, "acceptIfNoInteraction"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // "Apply to all" closes the dialog at once after the run, whatever its status.
    void applyToAllClosesAtOnce()
    {
        testSupport::ScopedPrompts prompts;
        datamodelDWG::FactoryBase factory;
        datamodelDWGGui::ImportDwgDialog dialog(&factory, QStringLiteral("/none/plan.dgn"));
        dialog.show();
        child<QCheckBox>(&dialog, "checkBoxApplyToAll")->setChecked(true);
        child<QPushButton>(&dialog, "pushButtonOpen")->click();
        QVERIFY(dialog.importStatus() <= 0);
        QCOMPARE(factory.options.applyToAll, 1);
        QCOMPARE(factory.options.unit, QStringLiteral("m"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

VELMAR_TEST(TestDrawingImportDialog)
#include "tst_drawingimportdialog.moc"
