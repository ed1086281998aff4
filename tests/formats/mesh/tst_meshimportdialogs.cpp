/*
 * Tests the import dialogs of the OBJ, FBX/Collada, 3ds and VRML formats: what they show on
 * opening, what they write into the factory's options, and where the imported points land. Some
 * tests construct a dialog directly and click its buttons; others call a format's
 * execImportDialog(), where a DialogScript stands in for the user and presses the buttons from a
 * callback. In both ways the factory carries options in and options and model out, so incoming
 * options have to be set before the dialog exists. The default locale is German for the whole
 * class, which decides how number fields read and print.
 */
#include "meshreference.h"

#include <datamodelMeshGui/import3dsdialog.h>
#include <datamodelFBXGui/importfbxdialog.h>
#include <datamodelMeshGui/importobjdialog.h>
#include <datamodelMeshGui/importvrmldialog.h>

#include <datamodel3DS/factorybase.h>
#include <datamodelFBX/datafbx.h>
#include <datamodelFBX/factory.h>
#include <datamodelFBX/fbxdefinitions.h>
#include <datamodelOBJ/factory.h>
#include <datamodelVRML/factory.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/surface.h>

#include <model/repository.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QLocale>
#include <QtTest>

#include <functional>

namespace {

// Answers the program's own dialogs by a function of the test, which may fill the widgets and
// press the buttons; the dialog's result is the answer.
class DialogScript : public testSupport::ScopedPrompts
{
public:
    // Calls no exec() on the dialog, so the callback has to finish the dialog's work itself, by
    // clicking Open or Cancel, before it returns. The call is counted first, so a dialog without a
    // callback counts too; such a dialog comes back with the result it already had.
    int runDialog(QDialog* dialog) override
    {
        ++dialogs;
        if (onDialog)
            onDialog(dialog);
        return dialog->result();
    }
    // May be empty. Callbacks that capture by reference need their variables to live until the
    // import call returns.
    std::function<void(QDialog*)> onDialog;
    // Lets a test prove that a later file of a batch was imported without a dialog.
    int dialogs = 0;
};

// Matches both the object name and the widget type, at any depth below the dialog. A widget that
// is not found ends the program with its name in the message, so the result is never null and can
// be used at once.
template <typename Widget> Widget* child(QObject* dialog, const char* name)
{
    auto* widget = dialog->findChild<Widget*>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// Keeps the order of the entries, so a comparison with the result checks the sorting of the box as
// well as its content.
QStringList items(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// The Collada box of 1 x 2 x 3 metres with Z up, its corner at the origin.
QByteArray colladaBox()
{
    // The three low bits of the index pick the corner: bit 0 gives x = 1, bit 1 gives y = 2, bit 2
    // gives z = 3. Corner 5, binary 101, becomes "1 0 3". Eight corners of three numbers make the
    // 24 values that the float_array announces below.
    QByteArray positions;
    for (int i = 0; i < 8; ++i)
        positions += QByteArray::number((i & 1) ? 1 : 0) + ' ' + QByteArray::number((i & 2) ? 2 : 0)
            + ' ' + QByteArray::number((i & 4) ? 3 : 0) + ' ';
    // Two triangles are enough to span the whole box: 0 2 1 lies in the plane z = 0, and 4 5 7
    // lies at z = 3 and reaches corner 7 at (1, 2, 3). The bounding box is thus 0 to 1, 0 to 2 and
    // 0 to 3. With metres and Z up stated, neither scaling nor an axis turn hides the effect of
    // the swap that a test chooses.
    return "<?xml version=\"1.0\"?>\n<COLLADA "
           "xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
           "version=\"1.4.1\"><asset><unit meter=\"1\"/><up_axis>Z_UP</up_axis></asset>"
           "<library_geometries><geometry id=\"g\"><mesh><source id=\"p\"><float_array id=\"a\" "
           "count=\"24\">"
        + positions
        + "</float_array><technique_common><accessor source=\"#a\" count=\"8\" stride=\"3\">"
          "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" "
          "type=\"float\"/></accessor></technique_common></source><vertices id=\"v\"><input "
          "semantic=\"POSITION\" source=\"#p\"/></vertices><triangles count=\"2\"><input "
          "semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>0 2 1 4 5 7</p></triangles></mesh>"
          "</geometry></library_geometries><library_visual_scenes><visual_scene id=\"s\"><node "
          "id=\"n\"><instance_geometry url=\"#g\"/></node></visual_scene></library_visual_scenes>"
          "<scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>";
}

} // namespace

class TestMeshImportDialogs : public QObject
{
    Q_OBJECT

private slots:
    // The number fields follow the user's locale: these cases are a German user's.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // The default locale belongs to the whole process, so it is set to the C locale once the last
    // test of this class is done.
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    // Runs after each test function and, for the data driven ones, after each row, also when a
    // check failed half way.
    void cleanup() { testSupport::resetSingletons(); }

    // Only constructs the dialogs and never clicks Open. The widget names and captions differ
    // slightly between the formats, such as "Apply to all" and "Apply to All", and are pinned as
    // they are.
    void formsOfTheThreeDialogs()
    {
        datamodelOBJ::Factory obj;
        datamodelOBJGui::ImportOBJDialog objDialog(&obj, QStringLiteral("/data/house.obj"));
        QCOMPARE(objDialog.windowTitle(), QStringLiteral("Import OBJ file"));
        // The box has to list exactly these nine units in this order; one more or one moved fails
        // the test.
        QCOMPARE(items(child<QComboBox>(&objDialog, "comboBoxUnit")),
            QString("cm dm ft in km m mi mm yd").split(QLatin1Char(' ')));
        QCOMPARE(child<QComboBox>(&objDialog, "comboBoxUnit")->currentText(), QStringLiteral("m"));
        QCOMPARE(child<QProgressBar>(&objDialog, "progressBar")->maximum(), 99);
        // Asks for a plain QObject, so only the name is checked and not the class of the button.
        QVERIFY(objDialog.findChild<QObject*>(QStringLiteral("toolButtonToggleTranslationMode")));
        QCOMPARE(child<QCheckBox>(&objDialog, "checkBoxApplyToAll")->text(),
            QStringLiteral("Apply to all"));

        datamodelFBX::Factory fbx;
        // The upper-case suffix shows that Collada mode is recognised whatever the case. The next
        // FBX dialog shares this factory, so the mode comes from the path and not from the
        // factory.
        datamodelFBXGui::ImportFBXDialog dae(&fbx, QStringLiteral("/data/SCENE.DAE"));
        QVERIFY(dae.isColladaMode());
        QCOMPARE(dae.windowTitle(), QStringLiteral("Import DAE file"));
        QVERIFY(dae.findChild<QObject*>(QStringLiteral("toolButtonTranslationMode")));
        datamodelFBXGui::ImportFBXDialog fbxDialog(&fbx, QStringLiteral("/data/scene.fbx"));
        QCOMPARE(fbxDialog.windowTitle(), QStringLiteral("Import FBX file"));

        datamodel3DS::FactoryBase tds;
        // Switched on before the dialog is built, so the check that there is no comboBoxSwapX
        // holds even with axis swapping requested.
        tds.options.swapAxes = true;
        datamodel3DSGui::Import3dsDialog tdsDialog(&tds, QStringLiteral("/data/a.3ds"));
        QCOMPARE(tdsDialog.windowTitle(), QStringLiteral("Import 3ds file"));
        QVERIFY(child<QCheckBox>(&tdsDialog, "checkBoxCorrectNormals")->isChecked());
        QCOMPARE(child<QCheckBox>(&tdsDialog, "checkBoxApplyToAll")->text(),
            QStringLiteral("Apply to All"));
        QVERIFY(!tdsDialog.findChild<QComboBox*>(QStringLiteral("comboBoxSwapX")));
    }

    // Each dialog shows its format's picture in its header, not a plain file picture.
    void headersShowTheirFormatsPicture()
    {
        datamodelOBJ::Factory obj;
        datamodelOBJGui::ImportOBJDialog objDialog(&obj, QStringLiteral("/data/house.obj"));
        datamodelFBX::Factory fbx;
        datamodelFBXGui::ImportFBXDialog dae(&fbx, QStringLiteral("/data/SCENE.DAE"));
        datamodelFBXGui::ImportFBXDialog fbxDialog(&fbx, QStringLiteral("/data/scene.fbx"));
        datamodel3DS::FactoryBase tds;
        datamodel3DSGui::Import3dsDialog tdsDialog(&tds, QStringLiteral("/data/a.3ds"));
        datamodelVRML::Factory vrml;
        datamodelVRMLGui::ImportVRMLDialog vrmlDialog(&vrml, QStringLiteral("/data/a.wrl"));
        // The Collada dialog is expected to show the same picture as the FBX one.
        const QList<QPair<QDialog*, QString>> dialogs {
            {&objDialog, ":/datamodelOBJ/Resources/fileformatOBJ.png"},
            {&dae, ":/datamodelFBX/Resources/fileformatFBX.png"},
            {&fbxDialog, ":/datamodelFBX/Resources/fileformatFBX.png"},
            {&tdsDialog, ":/DataModels3DS/Resources/fileformat3ds.png"},
            {&vrmlDialog, ":/datamodelVRML/Resources/fileformatVRML.png"}};
        for (const auto& dialog : dialogs) {
            const QImage expected(dialog.second);
            // Without this check a mistyped resource path would give a null image to compare with;
            // the message names the path.
            QVERIFY2(!expected.isNull(), qPrintable(dialog.second));
            const QPixmap* shown = child<QLabel>(dialog.first, "labelIcon")->pixmap();
            // A label without a picture returns a null pointer here, which the next line would
            // dereference.
            QVERIFY(shown);
            // Converted first, because images that differ only in pixel format count as different.
            QCOMPARE(shown->toImage().convertToFormat(expected.format()), expected);
        }
    }

    // The options written back when the import starts: unit and scale, axis codes, textures,
    // the translation in its two modes and numbers in the German form.
    void optionsAreWrittenBack()
    {
        testSupport::TempFolder folder;
        // The file names no axis or unit and is only 1 long, so it gives the dialog no ground for
        // a proposal and the incoming axis codes stay.
        const QString path
            = folder.writeFile(QStringLiteral("a.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        datamodelOBJ::Factory factory;
        // An axis code is 0, 1 or 2 for X, Y or Z, and -1, -2 or -3 for the same axes negated; the
        // shift by one is needed because 0 has no negative. So -3 is shown as "-Z" and 1 as "Y".
        factory.options.axisIndex[1] = -3;
        factory.options.axisIndex[2] = 1;
        datamodelOBJGui::ImportOBJDialog dialog(&factory, path);
        // The OBJ dialog opens with the incoming axis codes.
        QCOMPARE(child<QComboBox>(&dialog, "comboBoxSwapY")->currentText(), QStringLiteral("-Z"));
        QCOMPARE(child<QComboBox>(&dialog, "comboBoxSwapZ")->currentText(), QStringLiteral("Y"));
        child<QComboBox>(&dialog, "comboBoxUnit")->setCurrentText(QStringLiteral("mm"));
        // The entries go X, -X, Y, -Y and so on, so index 3 is -Y, which is written back as code
        // -2.
        child<QComboBox>(&dialog, "comboBoxSwapX")->setCurrentIndex(3);
        child<QCheckBox>(&dialog, "checkBoxImportTextures")->setChecked(false);
        auto* dx = child<QLineEdit>(&dialog, "lineEditDX");
        dx->setText(QStringLiteral("10"));
        // setText() does not emit editingFinished(), and the offset is taken over on that signal,
        // so the test emits it by hand.
        emit dx->editingFinished();
        // In the mode the dialog opens in, the field holds the opposite of the offset: 10 typed
        // gives -10.
        QCOMPARE(factory.options.offset.x, -10.0);
        auto* dy = child<QLineEdit>(&dialog, "lineEditDY");
        // In the German form the point separates thousands, so this is 1234 and gives the offset
        // -1234. Read by the C locale it would be a little over one.
        dy->setText(QStringLiteral("1.234"));
        emit dy->editingFinished();
        QCOMPARE(factory.options.offset.y, -1234.0);
        // Called by name through the meta-object system, so a renamed or missing slot fails here
        // at run time and not when compiling.
        QVERIFY(QMetaObject::invokeMethod(&dialog, "toggleTranslationMode"));
        // After the switch the field shows the offset itself, with its sign, a decimal comma and
        // six decimals.
        QCOMPARE(dx->text(), QStringLiteral("-10,000000"));
        QCOMPARE(child<QLabel>(&dialog, "labelMoveRefPoint")->text(),
            QStringLiteral("(X/Y/Z) to Origin"));
        child<QPushButton>(&dialog, "pushButtonOpen")->click();
        QCOMPARE(dialog.importStatus(), 1);
        QCOMPARE(factory.options.unit, QStringLiteral("mm"));
        // The scale is metres per file unit, so choosing millimetres gives 0.001.
        QCOMPARE(factory.options.scale, 0.001);
        QCOMPARE(factory.options.axisIndex[0], -2);
        QVERIFY(!factory.options.importTextures);
        QCOMPARE(child<QPushButton>(&dialog, "pushButtonCancel")->text(), QStringLiteral("Close"));
        factory.deleteModel();
    }

    // A scale that is no unit's factor, or a unit the catalogue does not list, is kept as it
    // came when the user leaves the unit alone: never replaced by another unit's factor nor 0.
    void scaleAndUnitOfTheirOwnAreKept_data()
    {
        // Qt Test pairs this function with the test of the same name without "_data" and runs that
        // test once per row. The "shown" column is the text the unit box must open with.
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("shown");
        // With no unit name the box shows the number itself, and with a decimal point although the
        // number fields follow the German form.
        QTest::newRow("scale of no unit") << 2.5 << QString() << "2.5";
        QTest::newRow("unit the catalogue lacks") << 0.3048006 << "usft"
                                                  << "usft";
        QTest::newRow("known unit") << 0.0254 << "in"
                                    << "in";
    }
    void scaleAndUnitOfTheirOwnAreKept()
    {
        QFETCH(double, scale);
        QFETCH(QString, unit);
        QFETCH(QString, shown);
        testSupport::TempFolder folder;
        // The largest x is 2, so the box after the import tells the scale directly: 2.5 must give
        // maxX = 5, and 0.0254 must give 0.0508.
        const QString path
            = folder.writeFile(QStringLiteral("a.obj"), "v 1 1 1\nv 2 1 1\nv 1 2 1\nf 1 2 3\n");
        datamodelOBJ::Factory factory;
        factory.options.scale = scale;
        factory.options.unit = unit;
        datamodelOBJGui::ImportOBJDialog dialog(&factory, path);
        QCOMPARE(child<QComboBox>(&dialog, "comboBoxUnit")->currentText(), shown);
        // Clicked without touching the unit box; this is the case in which the incoming scale and
        // unit have to survive.
        child<QPushButton>(&dialog, "pushButtonOpen")->click();
        QCOMPARE(factory.options.scale, scale);
        QCOMPARE(factory.options.unit, unit);
        QCOMPARE(meshTest::surfacesOf(*factory.model).first()->getBoundingBox().maxX, 2 * scale);
        factory.deleteModel();
    }

    // Cancel while the reader runs: the reader stops, the user is told, the model goes and the
    // dialog is rejected.
    void cancelDuringTheImportAborts()
    {
        testSupport::TempFolder folder;
        // Writes 6000 vertices, so the reader has enough to do to report progress and process
        // events while it still runs.
        QByteArray text;
        for (int i = 0; i < 3000; ++i)
            text += "v " + QByteArray::number(i) + " 0 0\nv " + QByteArray::number(i) + " 1 0\n";
        const QString path = folder.writeFile(QStringLiteral("big.obj"), text);
        testSupport::ScopedPrompts prompts;
        datamodelOBJ::Factory factory;
        datamodelOBJGui::ImportOBJDialog dialog(&factory, path);
        auto* cancel = child<QPushButton>(&dialog, "pushButtonCancel");
        // Clicked from the event processing of the reader's first progress call.
        QTimer::singleShot(0, cancel, &QPushButton::click);
        // This click returns only when the import has ended, so the click on Cancel had to be
        // queued beforehand; placed after this line it would come too late.
        child<QPushButton>(&dialog, "pushButtonOpen")->click();
        QCOMPARE(dialog.importStatus(), 0);
        // The exact lists also prove that the user is told once and asked nothing else.
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Import OBJ")});
        QCOMPARE(prompts.askedTexts(), QStringList {QStringLiteral("Import aborted by user.")});
        QVERIFY(!factory.model);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void cancelBeforeOpenRunsNothing()
    {
        DialogScript prompts;
        prompts.onDialog
            = [](QDialog* dialog) { child<QPushButton>(dialog, "pushButtonCancel")->click(); };
        datamodel3DS::FactoryBase factory;
        // Starts at a value that is neither 0 nor 1, so the 0 checked below must have been written
        // by the call.
        int status = -7;
        QCOMPARE(
            datamodel3DSGui::execImportDialog(&factory, QStringLiteral("/none/a.3ds"), status), 0);
        QCOMPARE(status, 0);
        QVERIFY(!factory.model);
    }

    // An FBX file's dialog proposes the unit and the axis turn that the file's own settings
    // state (its GlobalSettings, ASCII or binary); a file without readable settings and a
    // Collada file open at X, Y, Z in metres.
    void fbxDialogProposesTheFilesUnitAndUpAxis_data()
    {
        // "from" and "to" are a text replacement made in the sample before it is opened; left
        // empty, the sample is used as it is. An empty "file" stands for the file without
        // settings.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("axes");
        const QString samples = QStringLiteral("formats/mesh/samples/fbx/");
        QTest::newRow("ASCII, centimetres, Y up")
            << samples + "cubes_with_names_ascii7500.fbx" << QByteArray() << QByteArray() << "cm"
            << "X -Z Y";
        QTest::newRow("ASCII, metres")
            << samples + "maxPbrMaterial_metalRough_ascii7700.fbx" << QByteArray() << QByteArray()
            << "m"
            << "X -Z Y";
        QTest::newRow("binary, centimetres, Y up")
            << samples + "phong_cube_maya_bin7400.fbx" << QByteArray() << QByteArray() << "cm"
            << "X -Z Y";
        // Turns the up axis of a Y-up sample from 1 to 2, that is from Y to Z. With Z already up
        // no turn is proposed, so the axes read X Y Z.
        QTest::newRow("ASCII, inches, Z up")
            << samples + "cubes_with_names_ascii7500.fbx"
            << QByteArray("P: \"UpAxis\", \"int\", \"Integer\", \"\",1\n")
            << QByteArray("P: \"UpAxis\", \"int\", \"Integer\", \"\",2\n") << "in"
            << "X Y Z";
        QTest::newRow("no settings") << QString() << QByteArray() << QByteArray() << "m"
                                     << "X Y Z";
    }
    void fbxDialogProposesTheFilesUnitAndUpAxis()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, unit);
        QFETCH(QString, axes);
        testSupport::TempFolder folder;
        // This path stays in use only for the row that names no sample; the other rows replace it
        // below.
        QString path = folder.writeFile(QStringLiteral("none.fbx"), QByteArray("no settings"));
        if (!file.isEmpty()) {
            QByteArray text = testSupport::readFile(testSupport::dataPath(file));
            if (!from.isEmpty()) {
                // replace() does nothing when the text is absent, so without this check a changed
                // sample would be tested unaltered.
                QVERIFY(text.contains(from));
                text.replace(from, to);
                // The front axis of a Z-up file points to -Y; its unit is the inch.
                text.replace("P: \"FrontAxis\", \"int\", \"Integer\", \"\",2",
                    "P: \"FrontAxis\", \"int\", \"Integer\", \"\",1");
                text.replace("P: \"FrontAxisSign\", \"int\", \"Integer\", \"\",1",
                    "P: \"FrontAxisSign\", \"int\", \"Integer\", \"\",-1");
                // The factor counts centimetres per unit: 1 is shown as "cm" and 2.54 as "in". The
                // line end belongs to the pattern, so a longer number that merely begins with 1 is
                // not hit.
                text.replace("P: \"UnitScaleFactor\", \"double\", \"Number\", \"\",1\n",
                    "P: \"UnitScaleFactor\", \"double\", \"Number\", \"\",2.54\n");
            }
            // Written under the sample's own file name, so the suffix by which the dialog tells
            // its mode stays the same.
            path = folder.writeFile(QFileInfo(file).fileName(), text);
        }
        datamodelFBX::Factory factory;
        datamodelFBXGui::ImportFBXDialog dialog(&factory, path);
        QCOMPARE(child<QComboBox>(&dialog, "comboBoxUnit")->currentText(), unit);
        // Joined in the order X, Y, Z to compare with a row's text, such as "X -Z Y".
        QCOMPARE(QStringList({child<QComboBox>(&dialog, "comboBoxSwapX")->currentText(),
                     child<QComboBox>(&dialog, "comboBoxSwapY")->currentText(),
                     child<QComboBox>(&dialog, "comboBoxSwapZ")->currentText()})
                     .join(QLatin1Char(' ')),
            axes);
    }

    // A unit no site could be measured in leaves the centimetres of a file without settings.
    void fbxUnitsBeyondAnySiteAreNotProposed_data()
    {
        QTest::addColumn<QByteArray>("unit");
        // Used as it stands, this factor would make one unit 1e298 metres; zero would put all
        // points on the origin, and a negative factor would mirror the model through it.
        QTest::newRow("1e300") << QByteArray("1e300");
        QTest::newRow("zero") << QByteArray("0");
        QTest::newRow("negative") << QByteArray("-2.54");
    }
    void fbxUnitsBeyondAnySiteAreNotProposed()
    {
        QFETCH(QByteArray, unit);
        QByteArray text = testSupport::readFile(testSupport::dataPath(
            QStringLiteral("formats/mesh/samples/fbx/cubes_with_names_ascii7500.fbx")));
        const QByteArray setting("P: \"UnitScaleFactor\", \"double\", \"Number\", \"\",");
        // Makes sure that the sample holds the setting to be replaced; otherwise its own
        // centimetres would pass the final check for the wrong reason.
        QVERIFY(text.contains(setting + "1\n"));
        text.replace(setting + "1\n", setting + unit + "\n");
        testSupport::TempFolder folder;
        datamodelFBX::FileFrame frame;
        // Reads the file's settings directly, with neither dialog nor factory, so the test covers
        // the frame from which metresPerUnit() is computed.
        datamodelFBX::readFileFrame(folder.writeFile(QStringLiteral("unit.fbx"), text), frame);
        QCOMPARE(frame.metresPerUnit(), 0.01);
    }

    // The proposal imports the file as the reader alone turns it; a unit the user chooses
    // instead is the unit of the file's numbers.
    void fbxImportTakesTheProposalOrTheUsersChoice()
    {
        // The sample states centimetres. It is read once without a dialog, and that box is the
        // measure for both rounds below.
        const QString file
            = testSupport::dataPath(QStringLiteral("formats/mesh/samples/fbx/cubes_with_names_ascii7500.fbx"));
        datamodelFBX::Factory alone;
        datamodelFBX::DataFBX reader;
        QCOMPARE(reader.importFile(&alone, file, nullptr), 1);
        // Collected before the model is deleted, as the surfaces come out of that model;
        // afterwards only the box's numbers are needed.
        geometry3D::BoundingBox expected;
        for (domainGeometry3D::Surface* surface : meshTest::surfacesOf(*alone.model))
            expected.extend(surface->getBoundingBox());
        alone.deleteModel();

        for (const QString& chosen : {QStringLiteral("cm"), QStringLiteral("m")}) {
            DialogScript prompts;
            // The callback captures the loop's string by reference, which holds because the import
            // call below ends within the same round.
            prompts.onDialog = [&chosen](QDialog* dialog) {
                auto* units = child<QComboBox>(dialog, "comboBoxUnit");
                units->setCurrentIndex(units->findText(chosen));
                child<QPushButton>(dialog, "pushButtonOpen")->click();
            };
            datamodelFBX::Factory factory;
            int status = 0;
            QCOMPARE(datamodelFBXGui::execImportDialog(&factory, file, status), 1);
            geometry3D::BoundingBox box;
            for (domainGeometry3D::Surface* surface : meshTest::surfacesOf(*factory.model))
                box.extend(surface->getBoundingBox());
            // The file's numbers are centimetres. Taken as metres instead, a length of 50 becomes
            // 50 m and not 0.5 m, a hundred times the measured box.
            const double times = chosen == QLatin1String("cm") ? 1.0 : 100.0;
            // The constructor takes its limits in pairs, minimum then maximum for each axis, and
            // not as two corner points.
            const geometry3D::BoundingBox scaled(expected.minX * times, expected.maxX * times,
                expected.minY * times, expected.maxY * times, expected.minZ * times,
                expected.maxZ * times);
            QVERIFY2(meshTest::sameBox(box, scaled, 1e-9),
                qPrintable(chosen + QLatin1Char(' ') + meshTest::boxText(box) + QStringLiteral(" / ")
                    + meshTest::boxText(scaled)));
            factory.deleteModel();
        }
    }

    // "Apply to all" chosen on the first FBX file of a batch: the following files start at
    // once with the same options, the chosen axis swap among them.
    void applyToAllBatchKeepsTheAxisSwap()
    {
        testSupport::TempFolder folder;
        // Both files hold the same box, so the second import can be held against the same expected
        // result as the first.
        const QString first = folder.writeFile(QStringLiteral("a.dae"), colladaBox());
        const QString second = folder.writeFile(QStringLiteral("b.dae"), colladaBox());
        DialogScript prompts;
        prompts.onDialog = [](QDialog* dialog) {
            // Model x from file y, model y from file -x.
            child<QComboBox>(dialog, "comboBoxSwapX")->setCurrentIndex(2);
            child<QComboBox>(dialog, "comboBoxSwapY")->setCurrentIndex(1);
            child<QCheckBox>(dialog, "checkBoxApplyToAll")->setChecked(true);
            child<QPushButton>(dialog, "pushButtonOpen")->click();
        };
        datamodelFBX::Factory one;
        int status = 0;
        QCOMPARE(datamodelFBXGui::execImportDialog(&one, first, status), 1);
        QCOMPARE(status, 1);
        // The source box is 0 to 1 in x, 0 to 2 in y and 0 to 3 in z. Model x takes y and becomes
        // 0 to 2, model y takes -x and becomes -1 to 0, and z stays.
        const geometry3D::BoundingBox swapped(0, 2, -1, 0, 0, 3);
        QVERIFY(meshTest::sameBox(
            meshTest::surfacesOf(*one.model).first()->getBoundingBox(), swapped, 1e-9));

        datamodelFBX::Factory two;
        // The options are all that links the two imports: the "Apply to all" choice travels in
        // them with the axis codes. Without this copy the second factory would know nothing of the
        // first dialog.
        two.options = one.options;
        QCOMPARE(datamodelFBXGui::execImportDialog(&two, second, status), 1);
        QCOMPARE(status, 1);
        // Still one after two imports, so the second ran without asking.
        QCOMPARE(prompts.dialogs, 1);
        QVERIFY2(meshTest::sameBox(
                     meshTest::surfacesOf(*two.model).first()->getBoundingBox(), swapped, 1e-9),
            qPrintable(
                meshTest::boxText(meshTest::surfacesOf(*two.model).first()->getBoundingBox())));
        one.deleteModel();
        two.deleteModel();

        // A file picked on its own opens at X, Y, Z: the reader turns the file's axes itself.
        datamodelFBX::Factory alone;
        // The OBJ dialog would show this code as "-Z"; the Collada dialog has to ignore it and
        // open at Y.
        alone.options.axisIndex[1] = -3;
        datamodelFBXGui::ImportFBXDialog dialog(&alone, first);
        QCOMPARE(child<QComboBox>(&dialog, "comboBoxSwapY")->currentText(), QStringLiteral("Y"));
    }

    // The OBJ dialog proposes the axes and the unit that the file's header states or its
    // producer implies, and a unit for a file absurdly long in metres; a file that says nothing
    // opens with the options as the navigator sets them (X, -Z, Y in metres).
    void objDialogProposesWhatTheFileImplies_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("axes");
        QTest::addColumn<QString>("unit");
        // Twelve units long at most, so its size gives no reason to doubt metres and only the
        // header lines put before it can change the proposal.
        const QByteArray box = "v 0 0 0\nv 12 8 3\nv 0 8 3\nf 1 2 3\n";
        QTest::newRow("nothing stated") << box << "X -Z Y"
                                        << "m";
        QTest::newRow("up axis and unit named")
            << "# Exported by a CAD program\n# up axis: Z\n# Units: millimeters\n" + box << "X Y Z"
            << "mm";
        // A material library line before the comment does not end the header; the first vertex
        // does, as the row with a comment among the vertices shows.
        QTest::newRow("Z-up named after the material library")
            << "mtllib a.mtl\n# Z-up\n" + box << "X Y Z"
            << "m";
        QTest::newRow("SketchUp with its unit")
            << "# Alias OBJ Model File\n# Exported from SketchUp, (c) 2000-2012 Trimble Navigation "
               "Limited\n# File units = inches\n"
                + box
            << "X -Z Y"
            << "in";
        // The proposal equals the defaults here, yet it is a proposal and gets a log entry; the
        // log check in the test makes an exception for this row.
        QTest::newRow("Blender") << "# Blender v2.67 (sub 1) OBJ File: 'Crate1.blend'\n" + box
                                 << "X -Z Y"
                                 << "m";
        QTest::newRow("a comment among the vertices says nothing")
            << QByteArray("v 0 0 0\n# up axis: Z\n# units: mm\nv 1 1 1\n") << "X -Z Y"
            << "m";
        // The word "yup" contains "up" but names no axis, so a mere search for the letters would
        // go wrong here.
        QTest::newRow("no word ending in up") << "# yup, written by hand\n" + box << "X -Z Y"
                                              << "m";
        // Read as centimetres, 1640 is 16.4 m. The next row has ten times the number and comes to
        // the same 16.4 m in millimetres.
        QTest::newRow("1.6 km long in metres") << QByteArray("v 0 0 0\nv 1640 1170 337\n")
                                               << "X -Z Y"
                                               << "cm";
        QTest::newRow("16 km long in metres") << QByteArray("v 0 0 0\nv 16400 11700 3370\n")
                                              << "X -Z Y"
                                              << "mm";
    }
    void objDialogProposesWhatTheFileImplies()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, axes);
        QFETCH(QString, unit);
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("house.obj"), text);
        datamodelOBJ::Factory factory;
        // These two codes give the X, -Z, Y that the rows without a statement expect; they have to
        // be set before the dialog reads them.
        factory.options.axisIndex[1] = -3;
        factory.options.axisIndex[2] = 1;
        datamodelOBJGui::ImportOBJDialog dialog(&factory, path);
        QStringList shown;
        for (const char* name : {"comboBoxSwapX", "comboBoxSwapY", "comboBoxSwapZ"})
            shown.append(child<QComboBox>(&dialog, name)->currentText());
        QCOMPARE(shown.join(QLatin1Char(' ')), axes);
        QCOMPARE(child<QComboBox>(&dialog, "comboBoxUnit")->currentText(), unit);
        // A proposal says why; the defaults say nothing.
        const QString log = child<QTextBrowser>(&dialog, "textBrowserLog")->toPlainText();
        // Compares two truth values, so it checks both directions: the log must be empty when
        // nothing was proposed and must hold text when something was.
        QCOMPARE(log.isEmpty(), axes == QLatin1String("X -Z Y") && unit == QLatin1String("m")
                && !text.contains("Blender"));
    }

    // The 3ds Max house of the samples, Z up in centimetres without saying so in words: it
    // lands upright and 16 m long, not on its side and 1.6 km long.
    void realZUpFileLandsUpright()
    {
        datamodelOBJ::Factory factory;
        // Starts from the Y-up defaults, so the model can only land upright if the dialog replaces
        // them with its own proposal.
        factory.options.axisIndex[1] = -3;
        factory.options.axisIndex[2] = 1;
        datamodelOBJGui::ImportOBJDialog dialog(&factory,
            testSupport::dataPath(QStringLiteral("formats/mesh/samples/obj/regr01_house/regr01.obj")));
        child<QPushButton>(&dialog, "pushButtonOpen")->click();
        QCOMPARE(dialog.importStatus(), 1);
        // The expected limits are the file's extremes times 0.01, with no axis exchanged: x from
        // -194.2 becomes -1.942. The extremes are noted to a tenth of a centimetre, so rounding
        // can shift a limit by 0.0005 m, which the tolerance of 0.001 covers.
        geometry3D::BoundingBox read;
        // Empties the box before the surfaces are added to it.
        read.reset();
        for (domainGeometry3D::Surface* surface : meshTest::surfacesOf(*factory.model))
            read.extend(surface->getBoundingBox());
        // The file's own extremes: x -194.2 to 1442.1, y -204.5 to 967.6, z 0 to 337.5.
        QVERIFY2(meshTest::sameBox(read,
                     geometry3D::BoundingBox(-1.942, 14.421, -2.045, 9.676, 0.0, 3.375), 0.001),
            qPrintable(meshTest::boxText(read)));
        factory.deleteModel();
    }

    // A VRML file opens at X, -Z, Y (its Y up turned Z up) whatever the options held; "Open"
    // writes the choice back and the reader places the points by it.
    void vrmlDialogTurnsYUpToZUp()
    {
        testSupport::TempFolder folder;
        // One line from (1, 2, 3) to the origin. Its three coordinates differ, so an exchanged
        // axis or a wrong sign shows in the box.
        const QString path = folder.writeFile(QStringLiteral("line.wrl"),
            "#VRML V2.0 utf8\nShape { geometry IndexedLineSet { coord Coordinate { point [ 1 2 3,"
            " 0 0 0 ] } coordIndex [ 0 1 ] } }\n");
        DialogScript prompts;
        QStringList shown;
        // The axes are noted before Open is clicked, so they are the ones the dialog proposed; the
        // test checks them after the import.
        prompts.onDialog = [&shown](QDialog* dialog) {
            for (const char* name : {"comboBoxSwapX", "comboBoxSwapY", "comboBoxSwapZ"})
                shown.append(child<QComboBox>(dialog, name)->currentText());
            child<QPushButton>(dialog, "pushButtonOpen")->click();
        };
        datamodelVRML::Factory factory;
        int status = 0;
        QCOMPARE(datamodelVRMLGui::execImportDialog(&factory, path, status), 1);
        QCOMPARE(status, 1);
        QCOMPARE(
            shown, QStringList({QStringLiteral("X"), QStringLiteral("-Z"), QStringLiteral("Y")}));
        // The same choice as codes: 0 is X, -3 is -Z and 1 is Y.
        QCOMPARE(factory.options.axisIndex[0], 0);
        QCOMPARE(factory.options.axisIndex[1], -3);
        QCOMPARE(factory.options.axisIndex[2], 1);
        QVERIFY(factory.model);
        geometry3D::BoundingBox read;
        read.reset();
        // Goes through the repository for geometric elements of any kind, not just surfaces,
        // because the file holds a line set. The box is assigned and not extended, so with several
        // elements the last would count; this file has a single shape.
        for (model::Element* object : factory.model->getRepository()->getObjects()) {
            if (auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(object))
                read = element->getBoundingBox();
        }
        // With X, -Z, Y the point (1, 2, 3) lands at (1, -3, 2), hence the lowest y is -3 and the
        // highest z is 2. Such small whole numbers are exact in floating point, so plain equality
        // will do.
        QVERIFY2(read.minY == -3 && read.maxZ == 2, qPrintable(meshTest::boxText(read)));
        factory.deleteModel();
    }
};

VELMAR_TEST(TestMeshImportDialogs)
#include "tst_meshimportdialogs.moc"
