/*
 * Drives the ZRI import dialog with its number fields, namespace controls, rule tree and log, and
 * checks that the form and the factory's options stay in step. DialogFixture builds the dialog on
 * prepared options; tests then click, type or call slots by name and compare widget texts or
 * rulesText() of the options. File choosers and message boxes take their answers from
 * ScopedPrompts in the order they were queued. The class runs under a German default locale, so a
 * test that changes it has to put it back for the next. Row i of the tree stands for rule i, and
 * several tests rest on that.
 */
#include "importdialogfixture.h"
#include "importrulestext.h"

#include <datamodelZriGui/importzridialog.h>

#include <datamodelZri/factorybase.h>

#include <domainGeometry3D/geometrymodel.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QLocale>
#include <QtTest>

#include <memory>

using datamodelZriGui::ImportZriDialog;
using zriGuiTest::rulesText;

namespace {

QString frameFile()
{
    return testSupport::dataPath(QStringLiteral("formats/zrixml/frame.zrixml"));
}

// The id is the name in lower case, so "Walls" gives the line rule walls 'Walls' 0. Each property
// name becomes a string condition with the pattern *, and an empty list gives a rule without
// conditions.
model::FilterBookmark rule(const QString& name, const QStringList& propertyNames)
{
    model::FilterBookmark made(name.toLower(), name, 0);
    for (const QString& propertyName : propertyNames)
        made.addFilter(model::Filter(QStringLiteral("*"),
            model::PropertyTypeKey(propertyName, model::DataTypeString), true));
    return made;
}

// The zrixml dialog with its rule tree and log.
struct DialogFixture : zriGuiTest::ImportDialogFixture<ImportZriDialog, datamodelZri::FactoryBase>
{
    // The callback is handed to the base, which runs it before the dialog reads the options.
    explicit DialogFixture(const QString& fileName = frameFile(),
        const std::function<void(domainBim::ImportOptions&)>& prepare = {})
        : ImportDialogFixture(fileName, prepare)
    {
    }

    QTreeWidget* tree() const { return child<QTreeWidget>("treeWidget"); }
    // The rows of the rule tree, a condition row indented under its rule row.
    QStringList treeText() const
    {
        QStringList lines;
        // Only two levels are walked, rules and their conditions. A rule row gives its first
        // column, a condition row all three, as in "  Width|xs:string|*".
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* ruleRow = tree()->topLevelItem(i);
            lines << ruleRow->text(0);
            for (int j = 0; j < ruleRow->childCount(); ++j) {
                const QTreeWidgetItem* row = ruleRow->child(j);
                lines << QStringLiteral("  %1|%2|%3").arg(row->text(0), row->text(1), row->text(2));
            }
        }
        return lines;
    }
    // HTML rather than plain text, so that a test can also see the colour of a line.
    QString log() const { return child<QTextBrowser>("textBrowserLog")->toHtml(); }
};

void withRules(domainBim::ImportOptions& options)
{
    options.filterBookmarks << rule(QStringLiteral("Walls"), {QStringLiteral("IfcType")})
                            << rule(QStringLiteral("Doors"),
                                   {QStringLiteral("Width"), QStringLiteral("Height")})
                            << rule(QStringLiteral("Slabs"), {});
}

} // namespace

class TestImportZriDialog : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    // The number fields follow the user's locale: these cases are a German user's.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // The default locale is shared by the whole process, so it must not stay German after the last
    // test.
    void cleanupTestCase()
    {
        QLocale::setDefault(QLocale::c());
        testSupport::resetSingletons();
    }

    void controlsShowTheOptions()
    {
        // The flags are chosen so that both states occur, which a form showing one fixed state
        // would not pass.
        DialogFixture fixture(frameFile(), [](domainBim::ImportOptions& options) {
            options.applyToAll = 0;
            options.importOpenings = false;
            options.importGenericObjects = true;
            options.removeEmptyContainers = true;
            options.createBuildingStructure = true;
            options.keepPolygonData = true;
            options.offset = geometry3D::Point(-1234.5, 0.0, 2.0);
            options.rotationPoint = geometry3D::Point(1.5, -2.0, 0.0);
            options.setRotationAngle(12.5);
        });
        QCOMPARE(fixture.dialog->windowTitle(), QStringLiteral("Import ZRI file"));
        QCOMPARE(fixture.child<QTabWidget>("tabWidget")->currentIndex(), 0);
        QVERIFY(!fixture.box("checkBoxImportOpenings")->isChecked());
        QVERIFY(fixture.box("checkBoxImportGenericObjects")->isChecked());
        QVERIFY(fixture.box("checkBoxRemoveEmptyContainers")->isChecked());
        // These two always start unchecked.
        QVERIFY(!fixture.box("checkBoxCreateBuildingStructure")->isChecked());
        QVERIFY(!fixture.box("checkBoxKeepPolygonData")->isChecked());
        // Move-by mode shows the negated offset, in the German number form.
        QCOMPARE(fixture.edit("lineEditDX")->text(), QStringLiteral("1.234,500000"));
        QCOMPARE(fixture.edit("lineEditDY")->text(), QStringLiteral("0,000000"));
        QCOMPARE(fixture.edit("lineEditDZ")->text(), QStringLiteral("-2,000000"));
        // The rotation point keeps its sign in the form, unlike the offset above.
        QCOMPARE(fixture.edit("lineEditRotX")->text(), QStringLiteral("1,500000"));
        QCOMPARE(fixture.edit("lineEditRotY")->text(), QStringLiteral("-2,000000"));
        QCOMPARE(fixture.child<QDoubleSpinBox>("doubleSpinBoxRotation")->value(), 12.5);
        QCOMPARE(
            fixture.child<QLabel>("labelMoveRefPoint")->text(), QStringLiteral("Move by dX/dY/dZ"));
        QCOMPARE(fixture.edit("lineEditDX")->toolTip(), QStringLiteral("Translation dX"));
        QCOMPARE(fixture.child<QLabel>("labelFileName")->toolTip(), frameFile());
        // isHidden() asks for the widget's own state, so it works although the dialog is never
        // shown here.
        QVERIFY(fixture.child<QLabel>("labelProgressLine")->isHidden());
    }

    void germanNumbersStayInsideTheDialog()
    {
        const QLocale before;
        DialogFixture fixture;
        fixture.confirm("lineEditDX", QStringLiteral("1,5"));
        // The slot is called by name through the meta-object system, without going through its
        // button.
        fixture.invoke("toggleTranslationMode");
        QCOMPARE(QLocale().name(), before.name());
        QCOMPARE(QLocale().decimalPoint(), before.decimalPoint());
        // The dialog has the decimal comma in its own locale as well, while the application's
        // default is as it was.
        QCOMPARE(fixture.dialog->locale().decimalPoint(), QChar(QLatin1Char(',')));
    }

    // The fields show numbers in the user's own form, and reading them back, as Open does,
    // gives every digit of a georeferenced offset again.
    void numbersFollowTheUsersLocale_data()
    {
        // The X value needs seven decimals and gets them, while a whole number such as the Z value
        // is padded to six. The C locale writes no group separators.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("shownX");
        QTest::addColumn<QString>("shownZ");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates)
                                 << "388,662.0659534" << "-2.000000";
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany)
                                << "388.662,0659534" << "-2,000000";
        QTest::newRow("C") << QLocale::c() << "388662.0659534" << "-2.000000";
    }

    void numbersFollowTheUsersLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, shownX);
        QFETCH(QString, shownZ);
        // The default has to be in place before the fixture builds the dialog.
        QLocale::setDefault(locale);
        const geometry3D::Point offset(-388662.0659534, 5625113.27, 2.0);
        DialogFixture fixture(frameFile(), [&offset](domainBim::ImportOptions& options) {
            options.offset = offset;
        });
        QCOMPARE(fixture.edit("lineEditDX")->text(), shownX);
        QCOMPARE(fixture.edit("lineEditDZ")->text(), shownZ);
        QCOMPARE(fixture.dialog->locale().decimalPoint(), locale.decimalPoint());
        // No field was edited, so this turns the displayed texts back into numbers. A digit lost
        // in the display would be lost in the offset too.
        fixture.invoke("updateOptions");
        QCOMPARE(fixture.factory.options.offset.x, offset.x);
        QCOMPARE(fixture.factory.options.offset.y, offset.y);
        QCOMPARE(fixture.factory.options.offset.z, offset.z);
        // initTestCase() runs once for the class, so the German default is restored here for the
        // tests that follow.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void numberFieldsReadGermanThenPointForm_data()
    {
        // The value is what the text means, the last column what the field shows once the entry is
        // confirmed.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("german") << "1.234,5" << 1234.5 << "1.234,500000";
        // In German a point separates groups of three digits, so 1234.5 is no German number and is
        // read in the point form. The field then shows it in German.
        QTest::newRow("point") << "1234.5" << 1234.5 << "1.234,500000";
        QTest::newRow("negative comma") << "-0,25" << -0.25 << "-0,250000";
        QTest::newRow("no number") << "abc" << 0.0 << "0,000000";
        QTest::newRow("empty") << "" << 0.0 << "0,000000";
        // Infinity is refused like text that is no number, so it never reaches the offset.
        QTest::newRow("infinite") << "inf" << 0.0 << "0,000000";
    }

    void numberFieldsReadGermanThenPointForm()
    {
        QFETCH(QString, typed);
        QFETCH(double, value);
        QFETCH(QString, shown);
        DialogFixture fixture;
        fixture.confirm("lineEditDX", typed);
        fixture.confirm("lineEditRotY", typed);
        const domainBim::ImportOptions& options = fixture.factory.options;
        // The offset has the opposite sign of the field, the rotation point the same sign.
        // Subtracting from 0.0 gives plain zero for a value of 0, where -value would give negative
        // zero.
        QCOMPARE(options.offset.x, 0.0 - value);
        QCOMPARE(options.rotationPoint.y, value);
        QCOMPARE(options.rotationPoint.z, 0.0);
        QCOMPARE(fixture.edit("lineEditDX")->text(), shown);
        QCOMPARE(fixture.edit("lineEditRotY")->text(), shown);
    }

    // The stored offset stays the same across a toggle, and only the way it is shown changes. A
    // typed 10 is stored as -10 in move-by mode, so the other mode shows -10,000000.
    void toggledModeShowsTheStoredOffsetTheOtherWay()
    {
        DialogFixture fixture;
        fixture.confirm("lineEditDX", QStringLiteral("10"));
        QCOMPARE(fixture.factory.options.offset.x, -10.0);
        fixture.click("toolButtonToggleTranslationMode");
        QCOMPARE(fixture.edit("lineEditDX")->text(), QStringLiteral("-10,000000"));
        QCOMPARE(fixture.child<QLabel>("labelMoveRefPoint")->text(),
            QStringLiteral("(X/Y/Z) to Origin"));
        QCOMPARE(
            fixture.edit("lineEditDX")->toolTip(), QStringLiteral("Reference Point X-Coordinate"));
        QCOMPARE(fixture.factory.options.offset.x, -10.0);

        // In to-origin mode the fields are the offset itself; unconfirmed text is replaced.
        fixture.confirm("lineEditDY", QStringLiteral("3"));
        QCOMPARE(fixture.factory.options.offset.y, 3.0);
        // setText() does not emit editingFinished, so 99 never gets to the options. The toggle
        // refills the field from the stored z, which is 0.
        fixture.edit("lineEditDZ")->setText(QStringLiteral("99"));
        fixture.click("toolButtonToggleTranslationMode");
        QCOMPARE(fixture.edit("lineEditDZ")->text(), QStringLiteral("0,000000"));
        // Back in move-by mode, the stored y of 3 appears with its sign turned.
        QCOMPARE(fixture.edit("lineEditDY")->text(), QStringLiteral("-3,000000"));
        QCOMPARE(fixture.factory.options.offset.z, 0.0);
    }

    void flagsAndRotationGoToTheOptions()
    {
        DialogFixture fixture;
        // Both boxes start unchecked, so one click must turn each option on.
        fixture.click("checkBoxCreateBuildingStructure");
        fixture.click("checkBoxKeepPolygonData");
        fixture.click("checkBoxImportOpenings");
        // setChecked() does not emit clicked(), unlike the click() used for the other boxes. The
        // options are read only after a further click on another box.
        fixture.box("checkBoxApplyToAll")->setChecked(true);
        fixture.child<QDoubleSpinBox>("doubleSpinBoxRotation")->setValue(90.0);
        fixture.click("checkBoxRemoveEmptyContainers");
        const domainBim::ImportOptions& options = fixture.factory.options;
        QVERIFY(options.createBuildingStructure);
        QVERIFY(options.keepPolygonData);
        // The expected value is the opposite of the default, so the test holds whatever the
        // default is.
        QCOMPARE(options.importOpenings, !domainBim::ImportOptions().importOpenings);
        QCOMPARE(options.removeEmptyContainers, !domainBim::ImportOptions().removeEmptyContainers);
        QCOMPARE(options.applyToAll, 1);
        QCOMPARE(options.rotationAngle, 90.0);
        // Changing the angle in the form must bring the stored sine along. The comparison allows a
        // tiny error because the sine is computed in floating point.
        QVERIFY(qAbs(options.rotationSine - 1.0) < 1e-12);
    }

    void namespaceFromFileNameOrTyped_data()
    {
        // Blanks become underscores, and only the last suffix is dropped, so a.b.zrixml gives a.b.
        // Open is not pressed in this test, so the paths serve as names only.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("nameSpace");
        QTest::newRow("blanks") << "/data/my model.zrixml"
                                << "my_model";
        QTest::newRow("dots") << "/data/a.b.zrixml"
                              << "a.b";
    }

    void namespaceFromFileNameOrTyped()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, nameSpace);
        DialogFixture fixture(fileName);
        QLineEdit* edit = fixture.edit("lineEditNamespace");
        // The field accepts text only while the user-defined namespace is checked.
        QVERIFY(!edit->isEnabled());

        fixture.click("checkBoxNamespaceFromFilename");
        QCOMPARE(fixture.factory.options.nameSpace, nameSpace);
        QVERIFY(fixture.factory.options.namespaceFromFileName);

        // The user-defined namespace takes over; the asterisk, colon, quote and blank are refused.
        fixture.click("checkBoxNamespace");
        QVERIFY(!fixture.box("checkBoxNamespaceFromFilename")->isChecked());
        QVERIFY(edit->isEnabled());
        // The text is sent key by key. Of the eight characters typed, the four refused ones drop
        // out and ns1x remains.
        QTest::keyClicks(edit, QStringLiteral("ns*1:\" x"));
        QCOMPARE(edit->text(), QStringLiteral("ns1x"));
        // The namespace is read after a click on another box, so this test does not show that
        // typing alone stores it.
        fixture.click("checkBoxImportOpenings");
        QCOMPARE(fixture.factory.options.nameSpace, QStringLiteral("ns1x"));
        QVERIFY(!fixture.factory.options.namespaceFromFileName);

        // Both unchecked: no namespace, the typed text stays in the field.
        fixture.click("checkBoxNamespace");
        QCOMPARE(fixture.factory.options.nameSpace, QString());
        QVERIFY(!edit->isEnabled());
        QCOMPARE(edit->text(), QStringLiteral("ns1x"));

        // A dialog opened on these options shows them again.
        fixture.factory.options.nameSpace = QStringLiteral("typed");
        // This dialog shares the fixture's factory and so reads the options changed just above.
        // Being declared after the fixture, it is destroyed before the factory it points to.
        ImportZriDialog typed(nullptr, &fixture.factory, fileName);
        QCOMPARE(typed.findChild<QLineEdit*>("lineEditNamespace")->text(), QStringLiteral("typed"));
        QVERIFY(typed.findChild<QCheckBox*>("checkBoxNamespace")->isChecked());
        // The stored namespace is still "typed", but with this flag set the form shows the name
        // made from the file name instead.
        fixture.factory.options.namespaceFromFileName = true;
        ImportZriDialog fromFile(nullptr, &fixture.factory, fileName);
        QCOMPARE(fromFile.findChild<QLineEdit*>("lineEditNamespace")->text(), nameSpace);
        QVERIFY(fromFile.findChild<QCheckBox*>("checkBoxNamespaceFromFilename")->isChecked());
        QVERIFY(!fromFile.findChild<QCheckBox*>("checkBoxNamespace")->isChecked());
    }

    void launcherCancelledBeforeOpenGivesNothing()
    {
        testSupport::ScopedPrompts prompts;
        prompts.enqueue(false);
        datamodelZri::FactoryBase factory;
        // Stale values go in, so that the zero and the empty text afterwards must come from the
        // launcher.
        basic::ErrorCode result(5, QStringLiteral("stale"));
        QCOMPARE(datamodelZriGui::showImportDialog(result, nullptr, &factory, frameFile()), 0);
        QCOMPARE(result.code, 0);
        QCOMPARE(result.text, QString());
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Import ZRI file")});
        QVERIFY(!factory.model);
    }

    void launcherWithApplyToAllImportsAtOnce()
    {
        testSupport::ScopedPrompts prompts;
        datamodelZri::FactoryBase factory;
        factory.options.applyToAll = 1;
        // A value other than what the test found as the default elsewhere would be hard to see
        // without a form, so the check after the import looks at the option itself.
        factory.options.importOpenings = false;
        basic::ErrorCode result;
        QCOMPARE(datamodelZriGui::showImportDialog(result, nullptr, &factory, frameFile()), 1);
        QCOMPARE(result.code, 1);
        QCOMPARE(result.text, QStringLiteral("OK"));
        QVERIFY(factory.model);
        QVERIFY(!factory.options.importOpenings);
        // Neither the dialog nor a message box asked for an answer.
        QCOMPARE(prompts.askedTitles(), QStringList());
        factory.deleteModel();
    }

    void openImportsAndClosesWithoutInteraction()
    {
        DialogFixture fixture;
        QSignalSpy accepted(fixture.dialog.get(), &QDialog::accepted);
        // Confirming the field stores -10, and the check at the end shows that Open keeps this
        // value.
        fixture.confirm("lineEditDX", QStringLiteral("10"));
        fixture.click("pushButtonOpen");
        // Nobody touched the dialog during the import, so it has accepted itself by the time the
        // click returns.
        QCOMPARE(accepted.size(), 1);
        QCOMPARE(fixture.dialog->importResult().code, 1);
        QVERIFY(fixture.factory.model);
        // A second import from the same dialog is ruled out, and the other button now reads
        // "Close".
        QVERIFY(!fixture.child<QPushButton>("pushButtonOpen")->isEnabled());
        QCOMPARE(fixture.child<QPushButton>("pushButtonCancel")->text(), QStringLiteral("Close"));
        QCOMPARE(fixture.child<QTabWidget>("tabWidget")->currentIndex(), 1);
        QCOMPARE(fixture.factory.options.offset.x, -10.0);
        // The importer's warnings are red lines of the log, escaped.
        QVERIFY(fixture.log().contains(QStringLiteral("color:#ff0000")));
        QVERIFY(fixture.log().contains(QStringLiteral("Reading ZRI file")));
    }

    void clickInTheLogKeepsTheDialogOpen()
    {
        DialogFixture fixture;
        QSignalSpy finished(fixture.dialog.get(), &QDialog::finished);
        QWidget* viewport = fixture.child<QTextBrowser>("textBrowserLog")->viewport();
        // Delivered while the import runs, as the progress reports process pending events.
        QCoreApplication::postEvent(viewport,
            new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                Qt::NoModifier));
        // The import has finished when this call returns, and the posted mouse press was handled
        // during it.
        fixture.invoke("open");
        QCOMPARE(fixture.dialog->importResult().code, 1);
        QCOMPARE(finished.size(), 0);
        // The delayed check only clears the mark; "Close" ends the dialog accepted.
        fixture.invoke("acceptIfNoInteraction");
        QCOMPARE(finished.size(), 0);
        // The import succeeded, so the button now ends the dialog as accepted instead of asking
        // for an abort.
        fixture.click("pushButtonCancel");
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    }

    void cancelDuringTheImportAbortsIt()
    {
        testSupport::ScopedPrompts prompts;
        prompts.enqueue(int(QMessageBox::Ok));
        DialogFixture fixture;
        QSignalSpy finished(fixture.dialog.get(), &QDialog::finished);
        // The click is queued so that it is delivered while the import processes events. A direct
        // click would come before the import starts.
        QMetaObject::invokeMethod(
            fixture.child<QPushButton>("pushButtonCancel"), "click", Qt::QueuedConnection);
        fixture.invoke("open");
        QCOMPARE(prompts.askedTexts(), QStringList {QStringLiteral("Import aborted by user.")});
        // This is the title of the message box. The dialog window itself is titled "Import ZRI
        // file".
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Import ZRI")});
        QVERIFY(!fixture.factory.model);
        // Code 0 sets an abort apart from the 1 of a finished import.
        QCOMPARE(fixture.dialog->importResult().code, 0);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
        QVERIFY(fixture.log().contains(QStringLiteral("Abort request by user, please wait ...")));
    }

    void progressReportsReachTheForm()
    {
        DialogFixture fixture;
        ImportZriDialog& dialog = *fixture.dialog;
        // The fraction becomes a percentage cut to a whole number: 0.257 gives 25, where rounding
        // would give 26.
        dialog.setProgress(0.257);
        QCOMPARE(fixture.child<QProgressBar>("progressBar")->value(), 25);
        dialog.status(QStringLiteral("busy"));
        QCOMPARE(fixture.child<QLabel>("labelProgressLine")->text(), QStringLiteral("busy"));
        // The status text is stored in the label, yet the label stays hidden.
        QVERIFY(fixture.child<QLabel>("labelProgressLine")->isHidden());
        // Markup in messages and errors must be escaped. If it were interpreted, the tags would be
        // missing from the plain text below.
        dialog.message(QStringLiteral("<b>a</b> & b"));
        dialog.error(QStringLiteral("<i>bad</i>"));
        const QString plain = fixture.child<QTextBrowser>("textBrowserLog")->toPlainText();
        QCOMPARE(plain, QStringLiteral("<b>a</b> & b\n<i>bad</i>"));
        QVERIFY(!dialog.isCanceled());
        QCOMPARE(dialog.prefix(), QString());
    }

    // Rules ------------------------------------------------------------------------------------

    void addRuleWithoutSelectionMakesANewRule()
    {
        testSupport::ScopedPrompts prompts;
        DialogFixture fixture;
        fixture.click("toolButtonAddRule");
        // A new rule comes with one placeholder condition, so it can be edited in the tree at
        // once.
        QCOMPARE(
            fixture.treeText(), QStringList({"newFilter", "  newPropertyName|datatype_unknown|"}));
        QVERIFY(fixture.tree()->topLevelItem(0)->isExpanded());
        // The pattern column means nothing in a rule row, and the grey background marks it.
        QCOMPARE(fixture.tree()->topLevelItem(0)->background(2).color(), QColor(230, 230, 230));
        QCOMPARE(fixture.factory.options.filterBookmarks.size(), 1);
        // The id is made by the dialog, so the test reads it and builds the expected line from it.
        const QString id = fixture.factory.options.filterBookmarks.at(0).getID();
        QVERIFY(!id.isEmpty());
        QCOMPARE(rulesText(fixture.factory.options).mid(2),
            QStringList({"rule " + id + " 'newFilter' 0", "  'newPropertyName' 0 '' 1"}));

        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("new.zrr"));
        // The queued path is the answer to the file chooser that the export opens.
        prompts.enqueue(path);
        fixture.click("toolButtonExportRules");
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Save Import Rules")});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The data type goes into the file by name, while rulesText() shows it as 0. Reading the
        // file back below must lead from the name to the same number.
        QVERIFY(file.readAll().contains(
            "<filter pName=\"newPropertyName\" pDatatype=\"datatype_unknown\" pattern=\"\"/>"));
        domainBim::ImportOptions read;
        QCOMPARE(read.readImportRules(path).code, 1);
        QCOMPARE(rulesText(read), rulesText(fixture.factory.options));
    }

    void addRuleWithSelectionAddsToSelectedRulesOnly()
    {
        DialogFixture fixture(frameFile(), withRules);
        QTreeWidget* tree = fixture.tree();
        // Two rule rows and one condition row are selected. The condition selected under Doors
        // does not select its rule, so Doors gets nothing new.
        tree->topLevelItem(0)->setSelected(true);
        tree->topLevelItem(1)->child(0)->setSelected(true);
        tree->topLevelItem(2)->setSelected(true);
        fixture.click("toolButtonAddRule");
        QCOMPARE(fixture.treeText(),
            QStringList({"Walls", "  IfcType|xs:string|*", "  newPropertyName|datatype_unknown|",
                "Doors", "  Width|xs:string|*", "  Height|xs:string|*", "Slabs",
                "  newPropertyName|datatype_unknown|"}));
        const QList<model::FilterBookmark>& rules = fixture.factory.options.filterBookmarks;
        QCOMPARE(rules.at(0).getFilters().size(), 2);
        QCOMPARE(rules.at(1).getFilters().size(), 2);
        QCOMPARE(rules.at(2).getFilters().size(), 1);
    }

    void editingARowChangesItsRule_data()
    {
        // The condition is the row's position under the Doors rule, and -1 stands for the rule row
        // itself.
        QTest::addColumn<int>("condition");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rule");
        const QString head = QStringLiteral("rule doors 'Doors' 0");
        QTest::newRow("rule name")
            << -1 << 0 << "Openings"
            << QStringList({"rule doors 'Openings' 0", "  'Width' 2 '*' 1", "  'Height' 2 '*' 1"});
        // A rule has no pattern, so text in this column must leave the options as they are.
        QTest::newRow("rule pattern column ignored")
            << -1 << 2 << "x" << QStringList({head, "  'Width' 2 '*' 1", "  'Height' 2 '*' 1"});
        QTest::newRow("property name without U+001A")
            << 1 << 0 << QStringLiteral("Dep\u001Ath")
            << QStringList({head, "  'Width' 2 '*' 1", "  'Depth' 2 '*' 1"});
        QTest::newRow("datatype") << 1 << 1 << "xs:double"
                                  << QStringList({head, "  'Width' 2 '*' 1", "  'Height' 5 '*' 1"});
        // Without the xs: prefix the name is not recognised, and the type becomes 0, the number of
        // datatype_unknown.
        QTest::newRow("datatype without prefix")
            << 0 << 1 << "double" << QStringList({head, "  'Width' 0 '*' 1", "  'Height' 2 '*' 1"});
        QTest::newRow("pattern") << 0 << 2 << ">2"
                                 << QStringList({head, "  'Width' 2 '>2' 1", "  'Height' 2 '*' 1"});
    }

    void editingARowChangesItsRule()
    {
        QFETCH(int, condition);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QStringList, rule);
        DialogFixture fixture(frameFile(), withRules);
        QTreeWidgetItem* ruleRow = fixture.tree()->topLevelItem(1);
        QTreeWidgetItem* row = condition < 0 ? ruleRow : ruleRow->child(condition);
        // setText() makes the tree emit itemChanged, as an edit by the user does, and the dialog
        // acts on that signal.
        row->setText(column, text);
        // The tree keeps the text as entered, even where the options drop a character or ignore
        // the column.
        QCOMPARE(row->text(column), text);
        const QStringList all = rulesText(fixture.factory.options);
        QCOMPARE(all.mid(4, 3), rule);
        // The other rules stay as they were.
        QCOMPARE(all.mid(2, 2), QStringList({"rule walls 'Walls' 0", "  'IfcType' 2 '*' 1"}));
        QCOMPARE(all.mid(7), QStringList {"rule slabs 'Slabs' 0"});
    }

    void doubleClickMakesOnlyNamesAndConditionsEditable_data()
    {
        QTest::addColumn<bool>("conditionRow");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("editable");
        QTest::newRow("rule name") << false << 0 << true;
        QTest::newRow("rule datatype") << false << 1 << false;
        QTest::newRow("rule pattern") << false << 2 << false;
        QTest::newRow("condition datatype") << true << 1 << true;
    }

    void doubleClickMakesOnlyNamesAndConditionsEditable()
    {
        QFETCH(bool, conditionRow);
        QFETCH(int, column);
        QFETCH(bool, editable);
        DialogFixture fixture(frameFile(), withRules);
        QTreeWidgetItem* rule = fixture.tree()->topLevelItem(1);
        QTreeWidgetItem* row = conditionRow ? rule->child(0) : rule;
        const QStringList before = rulesText(fixture.factory.options);
        // The first double-click goes to another column of the same row: column 0 gives 1, column
        // 1 gives 0 and column 2 gives 1. Editability is a flag of the whole row, so the second
        // click has to set it anew for its own column and not keep the earlier answer.
        emit fixture.tree()->itemDoubleClicked(row, 1 - column % 2);
        emit fixture.tree()->itemDoubleClicked(row, column);
        QCOMPARE(row->flags().testFlag(Qt::ItemIsEditable), editable);
        // Changing the flags of an item makes the tree report a change as well, which must not be
        // taken for an edit of the rule.
        QCOMPARE(rulesText(fixture.factory.options), before);
    }

    void removeRuleTakesRulesWithTheirConditions()
    {
        DialogFixture fixture(frameFile(), withRules);
        QTreeWidget* tree = fixture.tree();
        // A condition selected before its own rule goes with the rule.
        tree->topLevelItem(0)->child(0)->setSelected(true);
        // From Doors only the Width condition is selected, so the rule itself stays and keeps
        // Height.
        tree->topLevelItem(1)->child(0)->setSelected(true);
        tree->topLevelItem(0)->setSelected(true);
        fixture.click("toolButtonRemoveRule");
        QCOMPARE(fixture.treeText(), QStringList({"Doors", "  Height|xs:string|*", "Slabs"}));
        QCOMPARE(rulesText(fixture.factory.options).mid(2),
            QStringList({"rule doors 'Doors' 0", "  'Height' 2 '*' 1", "rule slabs 'Slabs' 0"}));

        // The tree stays in step: row i is still rule i.
        tree->topLevelItem(1)->setText(0, QStringLiteral("Floors"));
        QCOMPARE(fixture.factory.options.filterBookmarks.at(1).getName(), QStringLiteral("Floors"));
    }

    void importRulesReplacesTheRulesAndControls()
    {
        testSupport::ScopedPrompts prompts;
        DialogFixture fixture(frameFile(), withRules);
        // The answer for the file chooser has to be queued before the click, because the click
        // runs the whole import of the rules.
        prompts.enqueue(testSupport::dataPath(QStringLiteral("formats/zrr/rules.zrr")));
        fixture.click("toolButtonImportRules");
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Open Import Rules")});
        QCOMPARE(fixture.treeText(),
            QStringList({"Walls & slabs", "  IfcType|xs:string|IfcWall*", "  Height|xs:double|>3",
                "Empty"}));
        QVERIFY(!fixture.box("checkBoxImportOpenings")->isChecked());
        QVERIFY(fixture.box("checkBoxImportGenericObjects")->isChecked());
        QVERIFY(fixture.box("checkBoxRemoveEmptyContainers")->isChecked());
        QVERIFY(!fixture.box("checkBoxCreateBuildingStructure")->isChecked());
        // At start this box is unchecked whatever the options say, but after a rule file it
        // follows the value read.
        QVERIFY(fixture.box("checkBoxKeepPolygonData")->isChecked());
        // The file holds an x offset of -10, shown here with its sign turned.
        QCOMPARE(fixture.edit("lineEditDX")->text(), QStringLiteral("10,000000"));
        QCOMPARE(fixture.edit("lineEditRotY")->text(), QStringLiteral("-2,000000"));
        QCOMPARE(fixture.child<QDoubleSpinBox>("doubleSpinBoxRotation")->value(), 45.0);
        QCOMPARE(
            fixture.child<QLabel>("labelMoveRefPoint")->text(), QStringLiteral("Move dX/dY/dZ"));

        // A cancelled chooser refills the tree from the unchanged options.
        prompts.enqueue(QString());
        fixture.click("toolButtonImportRules");
        // Four rows as before: the tree was cleared before it was filled again, and nothing was
        // added twice.
        QCOMPARE(fixture.treeText().size(), 4);
        // Cancelling the chooser brings up no message box.
        QCOMPARE(prompts.unexpectedPrompts(), 0);
    }

    void badRuleFileIsReportedAndChangesNothing()
    {
        testSupport::ScopedPrompts prompts;
        DialogFixture fixture(frameFile(), withRules);
        const QStringList before = rulesText(fixture.factory.options);
        const QStringList tree = fixture.treeText();
        // The first answer picks the file, the second closes the message box that reports the
        // error. The order must match the order of the prompts.
        prompts.enqueue(testSupport::dataPath(QStringLiteral("formats/zrr/truncated.zrr")));
        prompts.enqueue(int(QMessageBox::Ok));
        fixture.click("toolButtonImportRules");
        QCOMPARE(prompts.askedTitles(),
            QStringList({QStringLiteral("Open Import Rules"), QStringLiteral("Import ZRI")}));
        QVERIFY(prompts.askedTexts().at(1).contains(QStringLiteral("truncated.zrr")));
        QCOMPARE(rulesText(fixture.factory.options), before);
        // The tree is compared as well as the options, since a failed reading must not leave it
        // empty or partly filled.
        QCOMPARE(fixture.treeText(), tree);
    }

    void ruleFileNumbersBeyondAnySiteAreReported()
    {
        testSupport::ScopedPrompts prompts;
        DialogFixture fixture(frameFile(), withRules);
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(
            QStringLiteral("far.zrr"), "<ImportRules translate=\"1e300 5 0\"/>");
        prompts.enqueue(path);
        // The reading succeeds but has a number to report, so a message box follows the chooser
        // here too.
        prompts.enqueue(int(QMessageBox::Ok));
        fixture.click("toolButtonImportRules");
        QCOMPARE(prompts.askedTitles(),
            QStringList({QStringLiteral("Open Import Rules"), QStringLiteral("Import ZRI")}));
        QVERIFY(prompts.askedTexts().at(1).contains(QStringLiteral("far.zrr")));
        // Only the number out of range becomes 0. The 5 beside it is taken over, whereas a file
        // that cannot be parsed changes nothing.
        QCOMPARE(fixture.factory.options.offset, geometry3D::Point(0.0, 5.0, 0.0));
        QCOMPARE(prompts.unexpectedPrompts(), 0);
    }

    void exportWritesTheStoredOffset()
    {
        testSupport::ScopedPrompts prompts;
        DialogFixture fixture;
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("moved.zrr"));
        // Typed but not confirmed: the export reads the controls first.
        fixture.edit("lineEditDX")->setText(QStringLiteral("10"));
        prompts.enqueue(path);
        fixture.click("toolButtonExportRules");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file holds the stored offset and not the text of the field, so the typed 10 is
        // written as -10 with six decimals.
        QVERIFY(file.readAll().contains("translate=\"-10.000000 0.000000 0.000000\""));

        // A file that cannot be written is reported.
        prompts.enqueue(folder.filePath(QStringLiteral("missing/moved.zrr")));
        // The second answer is for the message box that reports the failed write, since the folder
        // named missing does not exist.
        prompts.enqueue(int(QMessageBox::Ok));
        fixture.click("toolButtonExportRules");
        // The titles add up over the whole test, so only the last one belongs to this failure.
        QCOMPARE(prompts.askedTitles().last(), QStringLiteral("Import ZRI"));
        QVERIFY(prompts.askedTexts().last().contains(QStringLiteral("missing/moved.zrr")));
        QCOMPARE(prompts.unexpectedPrompts(), 0);
    }
};

VELMAR_TEST(TestImportZriDialog)

#include "tst_importzridialog.moc"
