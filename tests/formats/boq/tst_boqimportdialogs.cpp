/*
 * Runs the GAEB and REB import dialogs on small files written by the cases, and on one sample,
 * then checks the dialog's widgets, the factory's options and the model. Some cases go through a
 * launcher, execImportDialog, while a DialogScript plays the user: its callback fills widgets and
 * presses buttons, and the dialog's result goes back to the launcher. The others construct a
 * dialog and inspect it directly. Each case has its own factory, but the temporary folder and the
 * default locale are shared by the class, so files and locale changes carry over between cases.
 */
#include <datamodelBoqGui/importgaebdialog.h>
#include <datamodelBoqGui/importrebdialog.h>

#include <datamodelREB/factory.h>

#include <domainBim/factoryworkscope.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/surface.h>
#include <domainWorkScope/workscopemodel.h>
#include <domainWorkScope/workscopeproject.h>
#include <model/repository.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QWheelEvent>
#include <QLocale>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Answers the program's own dialogs by a function of the test, which may fill the widgets and
// press the buttons; the dialog's result is the answer.
class DialogScript : public testSupport::ScopedPrompts
{
public:
    // The callback takes the place of the dialog's event loop: what it clicks happens at once, and
    // the result is what accept or reject left there, or QDialog's initial 0 if neither was
    // called.
    int runDialog(QDialog* dialog) override
    {
        ++dialogs;
        // Calling an empty std::function throws, and cases that expect no dialog leave it unset
        // and look at the counter instead.
        if (onDialog)
            onDialog(dialog);
        return dialog->result();
    }
    std::function<void(QDialog*)> onDialog;
    int dialogs = 0;
};

// Searches the whole widget tree below the dialog. A missing name ends the test run through
// qFatal, so callers use the pointer without checking it.
template <typename Widget> Widget* child(const QObject* dialog, const char* name)
{
    auto* widget = dialog->findChild<Widget*>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// Works for check boxes, push buttons and tool buttons alike. QAbstractButton::click does nothing
// on a disabled button, so such a click passes without a sign.
void click(const QObject* dialog, const char* name)
{
    child<QAbstractButton>(dialog, name)->click();
}

// setText alone does not send editingFinished, which a user causes with Enter or by leaving the
// field, so the signal is sent by hand.
void confirm(const QObject* dialog, const char* name, const QString& text)
{
    auto* edit = child<QLineEdit>(dialog, name);
    edit->setText(text);
    emit edit->editingFinished();
}

QString logOf(const QObject* dialog)
{
    return child<QTextBrowser>(dialog, "textBrowserLog")->toHtml();
}

QString sample(const QString& name)
{
    return testSupport::dataPath(QStringLiteral("formats/gaeb/samples/") + name);
}

// A point record: number in columns 3-9, coordinates in millimetres from column 11.
QString pointRecord(const QString& number, int x, int y, int z)
{
    // Positive field widths pad on the left. Point "1" at y 50000 gets its number in column 9, a
    // blank in column 10 and three fields of ten columns: 11-20, 21-30 and 31-40.
    return QStringLiteral("45%1 %2%3%4").arg(number, 7).arg(x, 10).arg(y, 10).arg(z, 10);
}

QString triangleRecord(int code, const QStringList& corners)
{
    // Each corner adds ten columns, three blanks and the point number right-aligned in seven. The
    // corners are numbers of point records, not coordinates, so the line means nothing without its
    // point file.
    QString line = QStringLiteral("58     %1            ").arg(code);
    for (const QString& corner : corners)
        line += QStringLiteral("   %1").arg(corner, 7);
    return line;
}

// The work-scope factory with its project; the model an import leaves in it is deleted with it.
struct GaebFactory
{
    // Declared before the factory, which holds its address: members are destroyed in reverse
    // order, so the project outlives the factory.
    domainWorkScope::WorkScopeProject project {nullptr, nullptr};
    domainBim::FactoryWorkScope factory {&project};
    ~GaebFactory() { factory.deleteModel(); }
};

struct RebFactory : datamodelREB::Factory
{
    // The base part is still whole while this body runs. It also runs after cases that end with a
    // null model, such as an aborted import.
    ~RebFactory() override { deleteModel(); }
};

int surfaceCount(const domainGeometry3D::Model* model)
{
    int count = 0;
    // The repository holds elements of other classes too, so the cast picks out the surfaces.
    for (model::Element* element : model->getRepository()->getObjects())
        count += dynamic_cast<domainGeometry3D::Surface*>(element) ? 1 : 0;
    return count;
}

} // namespace

// The GAEB and REB import dialogs: their options, the import run inside them, abort and
// closing, and what their launchers answer.
class TestBoqImportDialogs : public QObject
{
    Q_OBJECT

private:
    // One folder object serves all cases, and files of earlier cases may still lie in it. A case
    // that needs a point file to be absent therefore uses a name no case writes, such as other.d45
    // or none.d45.
    testSupport::TempFolder m_folder;

    QString writeLines(const QString& name, const QStringList& lines)
    {
        return m_folder.writeFile(name, lines.join(QLatin1Char('\n')).toLatin1() + '\n');
    }
    // A terrain of two triangles: terrain.d58 and its point file terrain.d45.
    QString terrain()
    {
        // The corners of a square of 1000 mm at height 0, which the import turns into 1.0 m.
        writeLines(QStringLiteral("terrain.d45"),
            {pointRecord("1", 0, 0, 0), pointRecord("2", 1000, 0, 0), pointRecord("3", 0, 1000, 0),
                pointRecord("4", 1000, 1000, 0)});
        // The returned path is that of the triangle file; the point file is found beside it
        // through the common base name.
        return writeLines(QStringLiteral("terrain.d58"), {triangleRecord(1, {"1", "2", "3", "4"})});
    }

private slots:
    void init() { testSupport::resetSingletons(); }
    // The number fields follow the user's locale: these cases are a German user's.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // The default locale belongs to the whole process, so the German one must not stay set for
    // whatever runs afterwards.
    void cleanupTestCase()
    {
        QLocale::setDefault(QLocale::c());
        testSupport::resetSingletons();
    }

    // The boxes clicked in order; at most one of them stays checked.
    void gaebNamespaceFollowsTheBoxes_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("nameSpace");
        QTest::addColumn<bool>("fromFileName");
        // With both boxes off, the namespace stored before must be emptied, not kept.
        QTest::newRow("neither") << QStringList() << QString() << QString() << false;
        // The suffix is dropped and blanks become underscores: "Site Plan 2.x86" gives
        // "Site_Plan_2".
        QTest::newRow("file name") << QStringList({"checkBoxNamespaceFromFilename"}) << QString()
                                   << QStringLiteral("Site_Plan_2") << true;
        QTest::newRow("user-defined") << QStringList({"checkBoxNamespace"}) << QStringLiteral("A1")
                                      << QStringLiteral("A1") << false;
        QTest::newRow("file name, then user-defined")
            << QStringList({"checkBoxNamespaceFromFilename", "checkBoxNamespace"})
            << QStringLiteral("A1") << QStringLiteral("A1") << false;
        // The second click unticks the first box, so the typed "A1" loses to the file name.
        QTest::newRow("user-defined, then file name")
            << QStringList({"checkBoxNamespace", "checkBoxNamespaceFromFilename"})
            << QStringLiteral("A1") << QStringLiteral("Site_Plan_2") << true;
    }
    void gaebNamespaceFollowsTheBoxes()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, typed);
        QFETCH(QString, nameSpace);
        QFETCH(bool, fromFileName);
        GaebFactory made;
        // A stored namespace makes the dialog open with the user-defined box ticked, a known state
        // that the script can undo with one click.
        made.factory.getOptions().nameSpace = QStringLiteral("stale");
        made.factory.getOptions().namespaceFromFileName = false;
        DialogScript prompts;
        // A failing QVERIFY in here leaves only the lambda; the case itself goes on with the
        // checks after the launcher.
        prompts.onDialog = [&](QDialog* dialog) {
            // The options' namespace shows in the user-defined field at first.
            QVERIFY(child<QCheckBox>(dialog, "checkBoxNamespace")->isChecked());
            // Unticks the box, so that each row starts its clicks from neither box.
            click(dialog, "checkBoxNamespace");
            for (const QString& box : clicks) {
                // The temporary byte array lives until the end of this full expression, so the
                // pointer stays valid during the click.
                click(dialog, box.toLatin1().constData());
                if (box == QLatin1String("checkBoxNamespace"))
                    child<QLineEdit>(dialog, "lineEditNamespace")->setText(typed);
            }
            QVERIFY(!(child<QCheckBox>(dialog, "checkBoxNamespace")->isChecked()
                && child<QCheckBox>(dialog, "checkBoxNamespaceFromFilename")->isChecked()));
            click(dialog, "pushButtonOpen");
        };
        // The least content the import accepts here: an award with an empty bill of quantities.
        // The blanks in the name matter for the file name rows.
        const QString file = m_folder.writeFile(QStringLiteral("Site Plan 2.x86"),
            "<?xml version=\"1.0\"?><GAEB><Award><BoQ/></Award></GAEB>");
        int result = 0;
        QCOMPARE(datamodelGAEBGui::execImportDialog(&made.factory, file, result), 1);
        QCOMPARE(result, 1);
        QCOMPARE(made.factory.getOptions().nameSpace, nameSpace);
        QCOMPARE(made.factory.getOptions().namespaceFromFileName, fromFileName);
    }

    void gaebNamespaceFieldRefusesBlanksColonsAndQuotes()
    {
        GaebFactory made;
        datamodelGAEBGui::ImportGaebDialog dialog(&made.factory, sample("contract_3.3.x86"));
        auto* edit = child<QLineEdit>(&dialog, "lineEditNamespace");
        // A disabled widget ignores key events, so the field is enabled directly, without ticking
        // its box.
        edit->setEnabled(true);
        // Typed key by key, since setText replaces the text without asking a validator. The star
        // and the tab are refused as well.
        QTest::keyClicks(edit, QStringLiteral("a b:c\"d*e\tf"));
        QCOMPARE(edit->text(), QStringLiteral("abcdef"));
    }

    // A GAEB file read in the dialog: the log, the model with the bill's items, and the
    // dialog closing by itself with Cancel become Close.
    void gaebImportRunsInTheDialog()
    {
        GaebFactory made;
        DialogScript prompts;
        // Filled inside the callback, because the dialog belongs to the launcher and is not to be
        // touched once that has returned.
        QString cancelText;
        QString log;
        prompts.onDialog = [&](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Import GAEB file"));
            QCOMPARE(child<QLabel>(dialog, "labelFileName")->toolTip(),
                QDir::toNativeSeparators(sample("contract_3.3.x86")));
            click(dialog, "pushButtonOpen");
            // The click on Open returns only after the import has run, so the button already has
            // its final label here.
            cancelText = child<QPushButton>(dialog, "pushButtonCancel")->text();
            log = logOf(dialog);
        };
        int result = 0;
        QCOMPARE(
            datamodelGAEBGui::execImportDialog(&made.factory, sample("contract_3.3.x86"), result),
            1);
        QCOMPARE(result, 1);
        QCOMPARE(cancelText, QStringLiteral("Close"));
        QVERIFY(log.contains(QStringLiteral("Done.")));
        QVERIFY(made.factory.getModel());
        // More than one object means that something was read besides a lone top object.
        QVERIFY(made.factory.getModel()->getRepository()->getObjects().size() > 1);
    }

    // With apply to all left set by an earlier file the import runs at once without waiting
    // for Open; the launcher answers whether it succeeded.
    void applyToAllAnswersTheImportsOutcome_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("failed");
        QTest::newRow("GAEB read") << "gaeb"
                                   << "contract_3.3.x86" << 1 << false;
        // The file breaks off in the middle of a start tag, so the XML can't be read to its end.
        QTest::newRow("GAEB cut off") << "gaeb"
                                      << "cut.x83" << 0 << true;
        QTest::newRow("REB read") << "reb"
                                  << "terrain.d58" << 1 << false;
        QTest::newRow("REB without points") << "reb"
                                            << "alone.d58" << 0 << true;
    }
    void applyToAllAnswersTheImportsOutcome()
    {
        QFETCH(QString, format);
        QFETCH(QString, file);
        QFETCH(int, answer);
        QFETCH(bool, failed);
        // The files are written here and not in the data function, which passes on nothing but
        // names.
        QString path;
        if (file == QLatin1String("cut.x83")) {
            path = m_folder.writeFile(file, "<?xml version=\"1.0\"?><GAEB><Award><BoQ><BoQBo");
        } else if (file == QLatin1String("terrain.d58")) {
            path = terrain();
        } else if (file == QLatin1String("alone.d58")) {
            path = writeLines(file, {triangleRecord(1, {"1", "2", "3"})});
        } else {
            path = sample(file);
        }
        DialogScript prompts;
        int result = 0;
        // Neither 0 nor 1, so an answer that was never assigned can't match a row.
        int answered = -1;
        if (format == QLatin1String("gaeb")) {
            GaebFactory made;
            made.factory.getOptions().applyToAll = 1;
            answered = datamodelGAEBGui::execImportDialog(&made.factory, path, result);
        } else {
            RebFactory factory;
            factory.options.applyToAll = 1;
            factory.options.pointFile = m_folder.filePath(QStringLiteral("terrain.d45"));
            // Neither this file nor an alone.d45 beside the triangle file exists, so the corner
            // numbers find no points.
            if (failed)
                factory.options.pointFile = m_folder.filePath(QStringLiteral("none.d45"));
            answered = datamodelREBGui::execImportDialog(&factory, path, result);
        }
        // No dialog may have been run at all, in the failing rows too.
        QCOMPARE(prompts.dialogs, 0);
        QCOMPARE(answered, answer);
        // Values of 0 and below both count as failure, so the rows don't fix the exact code.
        QCOMPARE(result < 1, failed);
    }

    // A batch of REB files with apply to all: each line or triangle file takes the point file
    // beside it, not the one of the file before, whose point numbers name other points.
    void batchTakesEachFilesOwnPointFile()
    {
        terrain();
        writeLines(QStringLiteral("north.d45"),
            {pointRecord("1", 0, 50000, 0), pointRecord("2", 1000, 50000, 0),
                pointRecord("3", 0, 51000, 0)});
        const QString north
            = writeLines(QStringLiteral("north.d58"), {triangleRecord(1, {"1", "2", "3"})});
        RebFactory factory;
        factory.options.applyToAll = 1;
        // The state a preceding terrain.d58 would leave behind. Its points 1 to 3 exist as well,
        // so a mix-up would import without error, only in the wrong place.
        factory.options.pointFile = m_folder.filePath(QStringLiteral("terrain.d45"));
        DialogScript prompts;
        int result = 0;
        QCOMPARE(datamodelREBGui::execImportDialog(&factory, north, result), 1);
        QVERIFY(factory.model);
        domainGeometry3D::Surface* mesh = nullptr;
        for (model::Element* element : factory.model->getRepository()->getObjects())
            if (auto* surface = dynamic_cast<domainGeometry3D::Surface*>(element))
                mesh = surface;
        QVERIFY(mesh);
        mesh->computeBoundingBox();
        // 50000 mm in north.d45 are 50.0 m; the points of terrain.d45 would give 0.
        QCOMPARE(mesh->getBoundingBox().minY, 50.0);
        QCOMPARE(factory.options.pointFile, m_folder.filePath(QStringLiteral("north.d45")));
    }

    // German grouping and decimal comma first, then the decimal point; the displacement is
    // stored negated, as the import subtracts the stored translation.
    void rebNumbersReadGermanThenPointForm_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        // In German the point groups thousands, so this is 1500 and not 1.5.
        QTest::newRow("grouped thousands") << QStringLiteral("1.500") << 1500.0;
        QTest::newRow("decimal comma") << QStringLiteral("1,5") << 1.5;
        // A single digit after the point is no valid German group, so the first reading fails and
        // the point form takes over.
        QTest::newRow("decimal point") << QStringLiteral("1.5") << 1.5;
        QTest::newRow("no number") << QStringLiteral("abc") << 0.0;
    }
    void rebNumbersReadGermanThenPointForm()
    {
        QFETCH(QString, typed);
        QFETCH(double, value);
        RebFactory factory;
        datamodelREBGui::ImportREBDialog dialog(&factory, terrain());
        // The same text goes into both fields to set the two rules side by side: "1,5" is stored
        // as -1.5 in the offset but as 1.5 in the rotation point.
        confirm(&dialog, "lineEditDX", typed);
        confirm(&dialog, "lineEditRotX", typed);
        QCOMPARE(factory.options.offset.x, value == 0.0 ? 0.0 : -value);
        QCOMPARE(factory.options.rotationPoint.x, value);
    }

    // The dialog shows and reads German numbers; the program's own number form stays as it
    // was, so that numbers written after an import keep their decimal point.
    // The dialog shows and reads numbers in the user's own form and leaves the program's
    // number form as it is.
    void rebNumbersFollowTheUsersLocale()
    {
        const QLocale before;
        QLocale::setDefault(QLocale::c());
        // Restores the German default even when a QCOMPARE returns early; initTestCase runs just
        // once and would not set it again.
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        RebFactory factory;
        factory.options.offset = geometry3D::Point(-388662.0659534, 0.0, 0.0);
        datamodelREBGui::ImportREBDialog dialog(&factory, terrain());
        // All seven decimals appear, not the usual six, so the shown text loses nothing of the
        // stored value.
        QCOMPARE(child<QLineEdit>(&dialog, "lineEditDX")->text(), QStringLiteral("388662.0659534"));
        confirm(&dialog, "lineEditDY", QStringLiteral("2.25"));
        // Confirming dY must not read dX back from its text and so change it.
        QCOMPARE(factory.options.offset.x, -388662.0659534);
        click(&dialog, "toolButtonTranslationMode");
        QCOMPARE(QLocale().name(), QLocale::c().name());
        QCOMPARE(child<QLineEdit>(&dialog, "lineEditDY")->text(), QStringLiteral("-2.250000"));
        QCOMPARE(
            child<QLineEdit>(&dialog, "lineEditDX")->text(), QStringLiteral("-388662.0659534"));
    }

    // The dialog shows the offset either as a displacement, with the sign turned, or as a
    // reference point, exactly as stored. The button switches between the two views, and the
    // stored offset must survive both switches.
    void rebTranslationModeChangesOnlyThePresentation()
    {
        RebFactory factory;
        factory.options.offset = geometry3D::Point(1.0, -2.0, 0.0);
        datamodelREBGui::ImportREBDialog dialog(&factory, terrain());
        auto* dx = child<QLineEdit>(&dialog, "lineEditDX");
        QCOMPARE(dx->text(), QStringLiteral("-1,000000"));
        // A zero offset must not show as "-0,000000" when its sign is turned.
        QCOMPARE(child<QLineEdit>(&dialog, "lineEditDZ")->text(), QStringLiteral("0,000000"));
        QCOMPARE(child<QLabel>(&dialog, "labelMoveRefPoint")->text(),
            QStringLiteral("Move by dX/dY/dZ"));
        click(&dialog, "toolButtonTranslationMode");
        QCOMPARE(dx->text(), QStringLiteral("1,000000"));
        QCOMPARE(child<QLineEdit>(&dialog, "lineEditDY")->text(), QStringLiteral("-2,000000"));
        QCOMPARE(child<QLabel>(&dialog, "labelMoveRefPoint")->text(),
            QStringLiteral("(X/Y/Z) to Origin"));
        QCOMPARE(dx->toolTip(), QStringLiteral("Reference Point X-Coordinate"));
        click(&dialog, "toolButtonTranslationMode");
        QCOMPARE(dx->text(), QStringLiteral("-1,000000"));
        QCOMPARE(dx->toolTip(), QStringLiteral("Translation dX"));
        QCOMPARE(factory.options.offset.x, 1.0);
        QCOMPARE(factory.options.offset.y, -2.0);
    }

    void rebPointFileComesFromTheSibling()
    {
        terrain();
        // A bare record is enough, since only the constructor runs and nothing is imported.
        const QString lines = writeLines(QStringLiteral("terrain.d49"), {QStringLiteral("49")});
        const QString lonely = writeLines(QStringLiteral("other.d58"), {QStringLiteral("58")});
        const QString points = writeLines(QStringLiteral("site.D45"), {pointRecord("1", 0, 0, 0)});
        RebFactory factory;
        datamodelREBGui::ImportREBDialog withSibling(&factory, lines);
        QCOMPARE(child<QLineEdit>(&withSibling, "lineEditPointFile")->text(),
            m_folder.filePath(QStringLiteral("terrain.d45")));
        QVERIFY(child<QLineEdit>(&withSibling, "lineEditPointFile")->styleSheet().isEmpty());
        // The same factory serves all three dialogs, so the point file found for the first must
        // not turn up here.
        datamodelREBGui::ImportREBDialog without(&factory, lonely);
        auto* field = child<QLineEdit>(&without, "lineEditPointFile");
        QVERIFY(field->text().isEmpty());
        QCOMPARE(field->placeholderText(), QStringLiteral("Choose file with point data!"));
        QVERIFY(field->styleSheet().contains(QLatin1String("rgb(255, 51, 51)")));
        QVERIFY(child<QFrame>(&without, "framePointFile")->isEnabled());
        // This file holds points itself, so there is nothing to choose and the frame is off; the
        // suffix in capitals must be recognised too.
        datamodelREBGui::ImportREBDialog pointFile(&factory, points);
        QVERIFY(!child<QFrame>(&pointFile, "framePointFile")->isEnabled());
    }

    // A line or triangle file without a point file is not imported: the warning names the
    // point file looked for, and the dialog waits for one.
    void rebOpenWithoutPointFileWarnsAndWaits()
    {
        const QString lonely
            = writeLines(QStringLiteral("other.d58"), {triangleRecord(1, {"1", "2", "3"})});
        RebFactory factory;
        DialogScript prompts;
        // Answers the warning that Open brings up; the dialog itself is answered by the callback.
        prompts.enqueue(int(QMessageBox::Ok));
        bool openEnabled = false;
        prompts.onDialog = [&](QDialog* dialog) {
            click(dialog, "pushButtonOpen");
            // Open must be usable again after the warning, so that the user can choose a point
            // file and retry.
            openEnabled = child<QPushButton>(dialog, "pushButtonOpen")->isEnabled();
            dialog->reject();
        };
        int result = 0;
        QCOMPARE(datamodelREBGui::execImportDialog(&factory, lonely, result), 0);
        QCOMPARE(prompts.askedTitles(), QStringList({QStringLiteral("Import REB File")}));
        QVERIFY(prompts.askedTexts().first().contains(
            QDir::toNativeSeparators(m_folder.filePath(QStringLiteral("other.d45")))));
        QVERIFY(openEnabled);
        QCOMPARE(result, 0);
        QVERIFY(!factory.model);
    }

    // The REB file read in the dialog with the moves typed in: the mesh lies where the
    // displacement put it.
    void rebImportTakesTheTypedDisplacement()
    {
        const QString path = terrain();
        RebFactory factory;
        DialogScript prompts;
        prompts.onDialog = [&](QDialog* dialog) {
            // Set without editingFinished, unlike in confirm(), so pressing Open has to be enough
            // for the typed values to count.
            child<QLineEdit>(dialog, "lineEditDX")->setText(QStringLiteral("10,5"));
            child<QLineEdit>(dialog, "lineEditDZ")->setText(QStringLiteral("-2"));
            click(dialog, "pushButtonOpen");
        };
        int result = 0;
        QCOMPARE(datamodelREBGui::execImportDialog(&factory, path, result), 1);
        QCOMPARE(result, 1);
        QVERIFY(factory.model);
        QCOMPARE(surfaceCount(factory.model), 1);
        domainGeometry3D::Surface* mesh = nullptr;
        for (model::Element* element : factory.model->getRepository()->getObjects())
            if (auto* surface = dynamic_cast<domainGeometry3D::Surface*>(element))
                mesh = surface;
        mesh->computeBoundingBox();
        // The square spans 0 to 1 m in x, so the typed 10,5 moves it to 10.5 to 11.5.
        QCOMPARE(mesh->getBoundingBox().minX, 10.5);
        QCOMPARE(mesh->getBoundingBox().maxX, 11.5);
        QCOMPARE(mesh->getBoundingBox().minZ, -2.0);
        QCOMPARE(factory.options.pointFile, m_folder.filePath(QStringLiteral("terrain.d45")));
    }

    // A wheel turned on the log while the file is read keeps the dialog open afterwards; the
    // delayed close then only forgets the turn, and the next one closes.
    void readingTheLogKeepsTheDialogOpen()
    {
        const QString path = terrain();
        RebFactory factory;
        datamodelREBGui::ImportREBDialog dialog(&factory, path);
        QWidget* viewport = child<QTextBrowser>(&dialog, "textBrowserLog")->viewport();
        // The event queue takes ownership of the event, hence the plain new. It is delivered when
        // the running import lets events through, as if the user had turned the wheel during the
        // read.
        QCoreApplication::postEvent(viewport,
            new QWheelEvent(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false));
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        click(&dialog, "pushButtonOpen");
        QCOMPARE(dialog.importResult(), 1);
        QCOMPARE(accepted.count(), 0);
        // Called by name in place of the delayed timer, as no event loop runs here. invokeMethod
        // returns false if the name is unknown, which QVERIFY would catch.
        QVERIFY(QMetaObject::invokeMethod(&dialog, "acceptIfNoInteraction"));
        QCOMPARE(accepted.count(), 0);
        QVERIFY(QMetaObject::invokeMethod(&dialog, "acceptIfNoInteraction"));
        QCOMPARE(accepted.count(), 1);
    }

    // Cancel pressed twice while the file is read: two red lines, one information box, the
    // model deleted and the dialog rejected.
    void cancelDuringTheImportAbortsIt()
    {
        const QString path = terrain();
        RebFactory factory;
        DialogScript prompts;
        prompts.enqueue(int(QMessageBox::Ok));
        QString log;
        prompts.onDialog = [&](QDialog* dialog) {
            const auto pressCancel = [dialog] { click(dialog, "pushButtonCancel"); };
            // Timers of zero length fire at the next processing of events, which is inside the
            // import that the click on Open starts below. Pressed directly, Cancel would act
            // before the import.
            QTimer::singleShot(0, dialog, pressCancel);
            QTimer::singleShot(0, dialog, pressCancel);
            click(dialog, "pushButtonOpen");
            log = logOf(dialog);
        };
        // Starts at -1 so that the 0 checked below must have been written by the launcher.
        int result = -1;
        QCOMPARE(datamodelREBGui::execImportDialog(&factory, path, result), 0);
        QCOMPARE(result, 0);
        QCOMPARE(log.count(QStringLiteral("Abort request by user, please wait ...")), 2);
        QCOMPARE(prompts.askedTitles(), QStringList({QStringLiteral("Import REB File")}));
        QCOMPARE(prompts.askedTexts(), QStringList({QStringLiteral("Import aborted by user.")}));
        QVERIFY(!factory.model);
    }
};

// The moc include must follow the class, since the Q_OBJECT class is defined in this source file
// and not in a header.
VELMAR_TEST(TestBoqImportDialogs)
#include "tst_boqimportdialogs.moc"
