/*
 * Tests the single steps of a save: the wording of its report, the files written beside "P.pfs"
 * and the end of a coordinate transformation. ReportFixture brackets direct calls of the report
 * functions with beginSaving and endSaving, while SiblingFixture works on a temporary project
 * folder, either with a whole save or with one file written and read back. The steps share their
 * status numbers: 1 for written, 2 for up to date, a negative value for failure. Files cut short
 * or holding impossible numbers check what the reading accepts and that a damaged file survives
 * the next save.
 */
#include "testnavigator.h"

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>
#include <navigator/topview.h>

#include <domainBimGui/savingprogressdialog.h>

#include <domainBim/domainbase.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/importoptions.h>

#include <xqtgl/xqglpainter.h>

#include <domainQA/attributecheckmodel.h>

#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/repository.h>

#include <basic/identifiers.h>

#include <model/unreadfiles.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QPen>
#include <QSignalSpy>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

using velmarCore::NavigatorProject;

namespace {

// A domain whose two writes answer what the test sets.
class FakeDomain : public domainBim::DomainBase
{
public:
    // The two numbers are handed back unchanged by the write functions, so a test can play through
    // combinations of results without any real domain data.
    FakeDomain(int projectStatus, int programStatus)
        : domainBim::DomainBase(nullptr)
        , m_projectStatus(projectStatus)
        , m_programStatus(programStatus)
    {
    }
    // The domain bit with the display name "Building Structure", which is why that name appears in
    // the report line writeDomainProject looks for.
    int getDomainType() const override { return 8; }
    void clear() override { }
    // Path and progress are ignored, so the test can pass a folder that is not there and a null
    // progress.
    int writeProject(const QString&, basic::IProgress*) override { return m_projectStatus; }
    int writePropertyPrograms(const QString&) override
    {
        // Counted because the return value alone does not show whether the programs were tried
        // after the project had failed.
        ++programWrites;
        return m_programStatus;
    }

    int programWrites = 0;

private:
    int m_projectStatus;
    int m_programStatus;
};

// Draws nothing. The tests need only an object whose deletion they can watch through a QPointer.
class MarkerPainter : public xqtgl::xQGLPainter
{
public:
    void paintGL(xqtgl::RenderCommands*, xqtgl::xQGLWidgetOptions*) override { }
    void paintGLFast(xqtgl::RenderCommands*, xqtgl::xQGLWidgetOptions*) override { }
};

// A navigator whose saving dialog, when asked for, stays open until the fixture ends.
struct ReportFixture
{
    velmarCore::NavigatorProject navigator;

    // The report functions are called between beginSaving and endSaving. As the destructor makes
    // the second call, the saving also ends when a failed check leaves the test function early.
    explicit ReportFixture(bool dialog) { navigator.beginSaving(dialog); }
    ~ReportFixture() { navigator.endSaving(); }

    // What the dialog's log gained while the function ran.
    template <typename Function> QString appended(Function function)
    {
        // This relies on the log growing at its end only: with 40 characters before the call, what
        // stands from position 40 on is new.
        const QString before = html();
        function();
        return html().mid(before.size());
    }
    QString html() const
    {
        // Without a dialog this is empty before and after a call, so appended() gives an empty
        // string too.
        return navigator.getSavingDialog() ? navigator.getSavingDialog()->html() : QString();
    }
};

// A project with the stored geometry fixture, saved into the folder "project".
struct SiblingFixture
{
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;
    velmarCore::AppConfig config;
    domainGeometry3D::Model* model = nullptr;

    SiblingFixture()
    {
        navigator.setApplicationConfig(&config);
        navigator.setProgress(&progress);
        // The steps write straight into this folder, so it is made before any of them runs.
        QDir(root.path()).mkpath(QStringLiteral("project"));
        geometry()->setDefaultModel(new domainGeometry3D::Model(basic::createId()));
    }
    ~SiblingFixture()
    {
        // The recorder is declared after the navigator and so destroyed before it; it has to be
        // unregistered while it is still there.
        navigator.removeProgress(&progress);
        // Set only by loadElements. The fixture deletes the model itself, and takes it out of the
        // project first so that the project does not keep a pointer to a deleted model.
        if (model) {
            geometry()->removeModel(model);
            delete model;
        }
    }
    domainGeometry3D::Project* geometry() const
    {
        return navigator.getDomainGeometry()->getProject();
    }
    // The container and the surface of the stored fixture, in identifier order.
    QList<model::Element*> loadElements()
    {
        basic::ErrorCode result;
        // A failed import gives null and the list stays empty, which the tests notice by its size,
        // expected to be 2.
        model = navigator.importNativeGeometry(
            testSupport::dataPath(QStringLiteral("formats/zrixml/golden-surface.zrixml")),
            domainBim::ImportOptions(), result);
        if (!model)
            return {};
        // The elements are looked up through the geometry project, so the model has to be part of
        // it before findObject can find them.
        navigator.addModelToGeometryProject(model);
        QList<model::Element*> elements;
        // The order is part of the contract with the tests: index 0 is the container "c-walls" and
        // index 1 the surface "s-wall". An element that is not found is left out, so the size
        // shows it and no null gets into the list.
        for (const QString& id : {QStringLiteral("c-walls"), QStringLiteral("s-wall")})
            if (model::Element* element = geometry()->findObject(id, nullptr))
                elements.append(element);
        return elements;
    }
    QString file(const QString& name) const
    {
        return root.filePath(QStringLiteral("project/") + name);
    }
    bool save()
    {
        return navigator.saveProjectWait(0, false, false, file(QStringLiteral("P.pfs")));
    }
    bool reported(const QString& line) const { return navigator.getSaveReport().contains(line); }
};

} // namespace

// Fixtures are locals of the test functions, so each row of a table starts with a fresh navigator,
// and cleanup runs after the row's fixture is gone.
class TestNavigatorSaveSteps : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // The note is split at its closing dots: the text before them is coloured, the dots and a
    // blank behind them are not. Dots followed by more text do not split, so "a ... b" is coloured
    // whole, and of "a...b..." only the last three stay outside.
    void appendSavingNote_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::newRow("trailing dots")
            << QStringLiteral("Writing Model [a] ... ")
            << QStringLiteral("<font color=\"#a1c057\">Writing Model [a] </font>... ");
        QTest::newRow("no dots") << QStringLiteral("Model written")
                                 << QStringLiteral("<font color=\"#a1c057\">Model written</font>");
        QTest::newRow("dots inside") << QStringLiteral("a ... b")
                                     << QStringLiteral("<font color=\"#a1c057\">a ... b</font>");
        QTest::newRow("last dots") << QStringLiteral("a...b...")
                                   << QStringLiteral("<font color=\"#a1c057\">a...b</font>...");
    }
    void appendSavingNote()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        // The markup exists only in the dialog's log, so this test asks for the dialog.
        ReportFixture report(true);
        report.navigator.setSavingPrefix(QStringLiteral("(1/2) "));
        QCOMPARE(report.appended([&] { report.navigator.appendSavingNote(text); }),
            QStringLiteral("(1/2) ") + html);
        // The plain report gets the bare text, with neither the prefix nor the colour.
        QCOMPARE(report.navigator.getSaveReport().last(), text);
    }

    // "OK" and "ERRORS" stand without the prefix, "Up to date" behind it; other values mark
    // nothing. Without a dialog the plain report gets the same words.
    void reportSavingResult_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("word");
        QTest::newRow("failed") << -1 << QStringLiteral("<font color=\"#ff0000\">ERRORS</font><br>")
                                << QStringLiteral("ERRORS");
        // The sign tells of the failure and not the number: -3 gives the same mark as -1.
        QTest::newRow("other failure")
            << -3 << QStringLiteral("<font color=\"#ff0000\">ERRORS</font><br>")
            << QStringLiteral("ERRORS");
        QTest::newRow("written") << 1 << QStringLiteral("<font color=\"#32cd32\">OK</font><br>")
                                 << QStringLiteral("OK");
        QTest::newRow("up to date")
            << 2 << QStringLiteral("... <font color=\"#4d82b8\">Up to date</font><br>")
            << QStringLiteral("Up to date");
        QTest::newRow("not applicable") << 0 << QString() << QString();
        QTest::newRow("unknown") << 3 << QString() << QString();
    }
    void reportSavingResult()
    {
        QFETCH(int, status);
        QFETCH(QString, html);
        QFETCH(QString, word);
        for (const bool dialog : {true, false}) {
            ReportFixture report(dialog);
            report.navigator.setSavingPrefix(QStringLiteral("... "));
            // This opens an entry to which the result word is joined: "Step " and "OK" become the
            // one entry "Step OK". For the states without a word the entry has to stay "Step ".
            report.navigator.addSavingLine(QStringLiteral("Step "));
            // Without a dialog there is no log, so nothing is expected to be gained there,
            // whatever the status.
            QCOMPARE(report.appended([&] { report.navigator.reportSavingResult(status); }),
                dialog ? html : QString());
            QVERIFY(report.navigator.getSaveReport().contains(QStringLiteral("Step ") + word));
            if (dialog) {
                // The prefix is back for the next line.
                QCOMPARE(report.appended(
                             [&] { report.navigator.appendSavingText(QStringLiteral("x")); }),
                    QStringLiteral("... x"));
            }
        }
    }

    void domainDisplayName_data()
    {
        QTest::addColumn<int>("bit");
        QTest::addColumn<QString>("name");
        QTest::newRow("geometry") << 1 << QStringLiteral("Geometry");
        QTest::newRow("activities") << 2 << QStringLiteral("Activities");
        QTest::newRow("documents") << 4 << QStringLiteral("Documents");
        QTest::newRow("building structure") << 8 << QStringLiteral("Building Structure");
        QTest::newRow("quality") << 16 << QStringLiteral("Quality Assurance");
        QTest::newRow("boq") << 32 << QStringLiteral("Bill of Quantities");
        QTest::newRow("qto") << 64 << QStringLiteral("Quantity Take-Off");
        QTest::newRow("process components") << 128 << QStringLiteral("Process Components");
        QTest::newRow("clash") << 256 << QStringLiteral("Clash Detection");
        QTest::newRow("types") << 512 << QStringLiteral("Types");
        QTest::newRow("resources") << 1024 << QStringLiteral("Resources");
        // Names exist for single bits only. No bit, and a combination such as 3, which is 1 and 2
        // together, fall back to the same text.
        QTest::newRow("none") << 0 << QStringLiteral("Unknown or multiple");
        QTest::newRow("two bits") << 3 << QStringLiteral("Unknown or multiple");
    }
    void domainDisplayName()
    {
        QFETCH(int, bit);
        QFETCH(QString, name);
        QCOMPARE(NavigatorProject::domainDisplayName(bit), name);
    }

    // The first two columns are the answers of the fake domain, the others what has to come of
    // them. A failed project write ends the step at once. Otherwise a programs' answer of 0 or
    // below becomes the result, and an answer of 1 leaves the project's own status standing: 2 and
    // 1 give 2, but 2 and -1 give -1.
    void writeDomainProject_data()
    {
        QTest::addColumn<int>("project");
        QTest::addColumn<int>("programs");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("programWrites");
        QTest::addColumn<QString>("word");
        QTest::newRow("written") << 1 << 1 << 1 << 1 << QStringLiteral("OK");
        QTest::newRow("up to date") << 2 << 1 << 2 << 1 << QStringLiteral("Up to date");
        // The project was written, but the 0 of the programs wins. The result is 0, for which the
        // report has no word.
        QTest::newRow("no programs") << 1 << 0 << 0 << 1 << QString();
        QTest::newRow("programs failed") << 2 << -1 << -1 << 1 << QStringLiteral("ERRORS");
        QTest::newRow("project failed") << -1 << 1 << -1 << 0 << QStringLiteral("ERRORS");
    }
    void writeDomainProject()
    {
        QFETCH(int, project);
        QFETCH(int, programs);
        QFETCH(int, status);
        QFETCH(int, programWrites);
        QFETCH(QString, word);
        // Without the dialog, since only the plain report is looked at.
        ReportFixture report(false);
        FakeDomain domain(project, programs);
        QCOMPARE(
            report.navigator.writeDomainProject(&domain, QStringLiteral("/x"), nullptr), status);
        QCOMPARE(domain.programWrites, programWrites);
        const QStringList& lines = report.navigator.getSaveReport();
        const int at
            = lines.indexOf(QStringLiteral("Writing Domain Project Building Structure ... "));
        // indexOf gives -1 for a missing title. Without this check the next line would then look
        // at entry 0.
        QVERIFY(at >= 0);
        // Title and result are two neighbouring entries here. value() gives an empty string past
        // the end of the list, so the row without a word does not need an entry to follow.
        QCOMPARE(lines.value(at + 1), word);

        const int before = lines.size();
        // A null domain is allowed: the step answers 0 and adds nothing to the report, not even
        // the title.
        QCOMPARE(report.navigator.writeDomainProject(nullptr, QStringLiteral("/x"), nullptr), 0);
        QCOMPARE(report.navigator.getSaveReport().size(), before);
    }

    void unchangedColorSchemesStayUntouched()
    {
        SiblingFixture project;
        const QString path = project.file(QStringLiteral("P.cs.xml"));
        // The text is no valid colour scheme file, so any rewriting would change the content.
        project.root.writeFile(QStringLiteral("project/P.cs.xml"), "old");
        // Set back by an hour, so that a rewriting would show in the file's time as well.
        const QDateTime stamp = QDateTime::currentDateTime().addSecs(-3600);
        {
            // setFileTime needs an open file, and ReadWrite opens it without cutting its content.
            // The block closes the file again before the save.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
        }
        QVERIFY(project.save());
        QVERIFY(project.reported(QStringLiteral("Writing color schemes ... Up to date")));
        QCOMPARE(testSupport::readFile(path), QByteArray("old"));
        QCOMPARE(QFileInfo(path).lastModified(), stamp);

        domainGeometry3D::ColorSchemeModel& schemes = project.geometry()->getColorSchemeModel();
        // With the changed mark set, the same step writes: it answers 1, takes the mark back and
        // replaces the old text.
        schemes.setModified(true);
        QCOMPARE(project.navigator.writeColorSchemesFile(path), 1);
        QVERIFY(!schemes.isModified());
        QVERIFY(testSupport::readFile(path).contains("materialMappingList"));
    }

    // Each sibling file that cannot be written is marked and fails the save; its changed flag
    // stays set, so that the next save tries again.
    void blockedSiblingFileFailsTheSave_data()
    {
        // Only the line for the colour schemes has a place for the path; the other lines are
        // complete as they stand.
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("line");
        QTest::newRow("color schemes") << QStringLiteral(
            ".cs.xml") << QStringLiteral("Writing color schemes to file [%1] ... ERRORS");
        QTest::newRow("top views")
            << QStringLiteral(".tv.xml") << QStringLiteral("Writing Top Views ... ERRORS");
        QTest::newRow("locked objects")
            << QStringLiteral(".lck.xml") << QStringLiteral("Writing locked Objects ... ERRORS");
        QTest::newRow("location") << QStringLiteral(".location.xml")
                                  << QStringLiteral("Writing Project Location ... ERRORS");
    }
    void blockedSiblingFileFailsTheSave()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, line);
        SiblingFixture project;
        const QString path = project.file(QStringLiteral("P") + suffix);
        // A folder takes the place of the file, so the step cannot create or replace it.
        QVERIFY(QDir().mkpath(path));
        // Both marks are set in each row, so that the blocked step has something to write and the
        // step that is not blocked can show that it clears its own mark.
        project.geometry()->getColorSchemeModel().setModified(true);
        project.navigator.setTopViewsChanged(true);

        QVERIFY(!project.save());
        // Only a text with a placeholder gets the path, because QString::arg logs a warning when
        // there is none.
        if (line.contains(QLatin1String("%1")))
            line = line.arg(path);
        QVERIFY(project.reported(line));
        QCOMPARE(project.navigator.getSaveReport().last(),
            QStringLiteral("Error(s) saving Project %1 !")
                .arg(project.file(QStringLiteral("P.pfs"))));
        // Just the mark of the blocked step survives. In the row ".cs.xml" the colour schemes stay
        // changed and the top views do not; with the locked objects or the location blocked, both
        // marks are cleared.
        QCOMPARE(project.geometry()->getColorSchemeModel().isModified(),
            suffix == QLatin1String(".cs.xml"));
        QCOMPARE(project.navigator.isTopViewsChanged(), suffix == QLatin1String(".tv.xml"));
    }

    void saveWritesTheDomainGroups()
    {
        SiblingFixture project;
        // Nothing has been loaded or changed, yet the domain groups are written with their files,
        // so a new project has the full set after its first save.
        QVERIFY(project.save());
        for (const QString& line : {QStringLiteral("Writing Building Structure Config ... OK"),
                 QStringLiteral("Writing Documents Config ... OK"),
                 QStringLiteral("Writing Types Project ... OK"),
                 QStringLiteral("Writing Process Components Project ... OK"),
                 QStringLiteral("Writing Model Check Project ... OK"),
                 QStringLiteral("Writing Clash Detection Project ... OK"),
                 QStringLiteral("Writing Resources Project ... OK"),
                 QStringLiteral("Writing locked Objects ... OK"),
                 QStringLiteral("Writing Project Location ... OK")})
            QVERIFY2(
                project.reported(line), qPrintable(project.navigator.getSaveReport().join('\n')));
        const QStringList& lines = project.navigator.getSaveReport();
        const int buildingStructure
            = lines.indexOf(QStringLiteral("Writing Domain Project Building Structure ... "));
        QVERIFY(buildingStructure >= 0);
        QCOMPARE(lines.value(buildingStructure + 1), QStringLiteral("OK"));
        for (const QString& name : {QStringLiteral("P.prjBS.xml"), QStringLiteral("P.prjDOC.xml"),
                 QStringLiteral("P.prjTYP.xml"), QStringLiteral("P.prjPC.xml"),
                 QStringLiteral("P.prjBOQ.xml"), QStringLiteral("P.prjQA.xml"),
                 QStringLiteral("P.prjCD.xml"), QStringLiteral("P.prjRES.xml"),
                 QStringLiteral("P.lck.xml"), QStringLiteral("P.location.xml"),
                 QStringLiteral("P.qa.xml")})
            QVERIFY2(QFile::exists(project.file(name)), qPrintable(name));
        // Unchanged top views are written all the same where their file is missing, so that
        // the opening does not miss it.
        QVERIFY(QFile::exists(project.file(QStringLiteral("P.tv.xml"))));
    }

    void topViewLinesBeyondAnySiteAreLeftOut()
    {
        SiblingFixture project;
        // Five lines, of which three drop out: 1e300 is beyond any site, "nan" is no position, and
        // 1e400 is more than a double can hold. The last one stays: "abc" is read as 0, and -1e10
        // is still within the accepted range.
        const QByteArray text = "<tvlist><tv name=\"Plan\">"
                                "<l x1=\"1\" y1=\"1\" x2=\"2\" y2=\"2\"/>"
                                "<l x1=\"1e300\" y1=\"0\" x2=\"1\" y2=\"1\"/>"
                                "<l x1=\"0\" y1=\"0\" x2=\"1\" y2=\"nan\"/>"
                                "<l x1=\"0\" y1=\"0\" x2=\"1e400\" y2=\"1\"/>"
                                "<l x1=\"abc\" y1=\"-1e10\" x2=\"3\" y2=\"4\"/></tv></tvlist>";
        QXmlStreamReader reader(text);
        // The answer is the number of lines left out, not the number read: 5 - 3 = 2 lines remain.
        QCOMPARE(project.navigator.readTopViews(reader), 3);
        const auto& views = project.navigator.getTopViews();
        QCOMPARE(int(views.size()), 1);
        QCOMPARE(views.at(0)->getLines().size(), 2);
        QCOMPARE(views.at(0)->getLines().at(0)->line(), QLineF(1, 1, 2, 2));
        QCOMPARE(views.at(0)->getLines().at(1)->line(), QLineF(0, -1e10, 3, 4));
    }

    void topViewsRoundTrip()
    {
        SiblingFixture project;
        // The text covers three cases at once: a coordinate that is no number in "Plan", a view
        // without lines in "Roof", and "Cut", whose end tag and that of the root are missing.
        const QByteArray text
            = "<tvlist><tv name=\"Plan\"><l x1=\"abc\" y1=\"2\" x2=\"3.5\" y2=\"-4\"/>"
              "<l x1=\"1\" y1=\"1\" x2=\"2\" y2=\"2\"/></tv><tv name=\"Roof\"/>"
              "<tv name=\"Cut\"><l x1=\"9\" y1=\"9\" x2=\"9\" y2=\"9\"/>";
        QXmlStreamReader reader(text);
        project.navigator.readTopViews(reader);
        const auto& views = project.navigator.getTopViews();
        // The last top view is cut off by the end of the document.
        QCOMPARE(int(views.size()), 2);
        QCOMPARE(views.at(0)->name, QStringLiteral("Plan"));
        QCOMPARE(views.at(1)->name, QStringLiteral("Roof"));
        QCOMPARE(views.at(0)->getLines().size(), 2);
        QCOMPARE(views.at(0)->getLines().first()->line(), QLineF(0, 2, 3.5, -4));
        // The file holds coordinates only, so the colour of the pen is given by the reading.
        QCOMPARE(views.at(0)->getLines().first()->pen().color(), QColor(120, 120, 120, 255));
        // The lines are also items of the view's scene, and nothing else is.
        QCOMPARE(views.at(0)->getScene()->items().size(), 2);

        const QString path = project.file(QStringLiteral("P.tv.xml"));
        // A missing file is written although nothing changed; then it is up to date.
        QCOMPARE(project.navigator.writeTopViewsFile(path), 1);
        QCOMPARE(project.navigator.writeTopViewsFile(path), 2);
        // The file exists now, so it takes the mark to have it written again. Writing then clears
        // the mark.
        project.navigator.setTopViewsChanged(true);
        QCOMPARE(project.navigator.writeTopViewsFile(path), 1);
        QVERIFY(!project.navigator.isTopViewsChanged());
        const QByteArray written = testSupport::readFile(path);
        // The unreadable "abc" was taken as 0 when it was read and is stored as a proper number,
        // so the second reading meets a well-formed value.
        QVERIFY(written.contains("<l x1=\"0\" y1=\"2\" x2=\"3.5\" y2=\"-4\"/>"));

        // Emptied first, so that the views counted afterwards can come from the file only.
        project.navigator.clearTopViews();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The stream reader fetches its data from the file while it parses, so the file has to
        // stay open until the views are read.
        QXmlStreamReader again(&file);
        project.navigator.readTopViews(again);
        QCOMPARE(int(views.size()), 2);
        QCOMPARE(views.at(0)->getLines().at(1)->line(), QLineF(1, 1, 2, 2));
        QCOMPARE(views.at(1)->getLines().size(), 0);

        // No top views still give the root.
        project.navigator.clearTopViews();
        project.navigator.setTopViewsChanged(true);
        QCOMPARE(project.navigator.writeTopViewsFile(path), 1);
        QXmlStreamReader empty(testSupport::readFile(path));
        QVERIFY(empty.readNextStartElement());
        QCOMPARE(empty.name().toString(), QStringLiteral("tvlist"));
        // readNextStartElement answers false at the end of the root as well as on an error. The
        // check for an error that follows tells the two apart: the root is empty but complete.
        QVERIFY(!empty.readNextStartElement());
        QVERIFY(!empty.hasError());
    }

    void lockedObjectsRoundTrip()
    {
        SiblingFixture project;
        const QList<model::Element*> elements = project.loadElements();
        QCOMPARE(elements.size(), 2);
        const QString path = project.file(QStringLiteral("P.lck.xml"));
        // The switch is stored in the same file as the objects. It is turned off again after the
        // writing, so that finding it on later can only come from the reading.
        project.navigator.setColorLocked(true);
        QCOMPARE(
            project.navigator.writeLockedObjectsFile(path, {elements.at(1), elements.at(0)}), 1);
        project.navigator.setColorLocked(false);
        for (model::Element* element : elements)
            QCOMPARE(project.geometry()->isLocked(element), -1);

        project.navigator.readLockedObjects(path);
        QVERIFY(project.navigator.isColorLocked());
        for (model::Element* element : elements)
            QCOMPARE(project.geometry()->isLocked(element), 1);
        const QByteArray text = testSupport::readFile(path);
        QVERIFY(text.indexOf(elements.at(1)->getID().toUtf8())
            < text.indexOf(elements.at(0)->getID().toUtf8()));

        // A damaged file and unknown objects change nothing.
        project.navigator.setColorLocked(false);
        // The end tag of the root is missing. The switch stands before the damage and could be
        // read, but must not take effect, so the file has to be read to its end before anything is
        // applied.
        project.root.writeFile(QStringLiteral("project/P.lck.xml"),
            "<objectList colorLocked=\"true\"><obj v=\"unknown\"/>");
        project.navigator.readLockedObjects(path);
        QVERIFY(!project.navigator.isColorLocked());
        QVERIFY(!project.progress.errors.isEmpty());
        // The same unknown object in a complete file. The object is passed over, while the switch
        // is applied.
        project.root.writeFile(QStringLiteral("project/P.lck.xml"),
            "<objectList colorLocked=\"1\"><obj v=\"unknown\"/></objectList>");
        project.navigator.readLockedObjects(path);
        QVERIFY(project.navigator.isColorLocked());
    }

    void attributeChecksRoundTrip()
    {
        using namespace domainQABase;
        SiblingFixture project;
        const QList<model::Element*> elements = project.loadElements();
        QCOMPARE(elements.size(), 2);
        AttributeCheckModel& checks = *project.navigator.getAttributeCheckModel();
        // The tree is built through the constructors: each item is given its parent, and no
        // separate call adds it. The run hangs below the root of the model, and results and groups
        // below the run.
        auto* run = new CheckRunAttributes(checks.getRoot());
        run->setName(QStringLiteral("Run"));
        run->date = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
        run->active = false;
        run->setComment(QStringLiteral("weekly"));
        FilterRule rule;
        rule.setKey(model::PropertyTypeKey(QStringLiteral("Height"), model::DataTypeDouble));
        rule.setPattern(QStringLiteral(">2"));
        rule.defaultState = 4;
        run->preconditions.append(FilterRuleSet {QStringLiteral("pre"), {rule}});
        // This result is made before the group, but is expected after it when the file is read
        // back.
        auto* passed = new CheckResultAttributes(run);
        passed->setReferencedObject(elements.at(0));
        passed->setCheckState(2);
        auto* group = new AttributeCheckContainer(run);
        group->setName(QStringLiteral("Walls"));
        auto* failed = new CheckResultAttributes(group);
        failed->setReferencedObject(elements.at(1));
        failed->setCheckState(4);
        failed->setComment(QStringLiteral("too low"));
        auto* missing = new CheckResultAttributes(group);
        // A result for an object that the project does not have. It keeps the bare identifier, so
        // that it is not lost when the file is written.
        missing->setReferencedId(QStringLiteral("gone"));
        missing->setCheckState(3);
        missing->setComment(QStringLiteral("lost"));

        const QString path = project.file(QStringLiteral("P.qa.xml"));
        QVERIFY(project.navigator.writeAttributeChecks(path));
        // A run of another rule type keeps its results; the file, not read whole, is named and
        // left as it is.
        QByteArray text = testSupport::readFile(path);
        // The additional run is put in before the closing tag, so the document stays well-formed.
        // What keeps it from being read whole is its rule type alone.
        text.replace("</checkruns>",
            "<checkrun name=\"Other\"><rule type=\"Scripts\"/><results>x;4</results>"
            "</checkrun></checkruns>");
        project.root.writeFile(QStringLiteral("project/P.qa.xml"), text);

        // The answer is true although one rule was not understood: the readable part has been
        // taken over.
        QVERIFY(project.navigator.readAttributeChecks(path));
        const QList<CheckRunAttributes*> runs = checks.getCheckRuns();
        // Two runs and not three: the reading replaces the run built above instead of adding to
        // it. The pointers made before it are not used for items of the tree any more.
        QCOMPARE(runs.size(), 2);
        QCOMPARE(runs.at(1)->getName(), QStringLiteral("Other"));
        QCOMPARE(runs.at(1)->childCount(), 1);
        QVERIFY(model::isUnreadFile(path));
        QCOMPARE(project.progress.errors.size(), 1);
        QVERIFY(project.progress.errors.first().contains(path));
        // Emptied so that the checks further down count only the errors of their own readings.
        project.progress.errors.clear();
        CheckRunAttributes* read = runs.first();
        QCOMPARE(read->getName(), QStringLiteral("Run"));
        QCOMPARE(read->date, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        QVERIFY(!read->active);
        QCOMPARE(read->getComment(), QStringLiteral("weekly"));
        QCOMPARE(read->preconditions.size(), 1);
        QCOMPARE(read->preconditions.first().rules.first().getKey(), rule.getKey());
        QCOMPARE(read->preconditions.first().rules.first().getPattern(), QStringLiteral(">2"));
        QCOMPARE(read->preconditions.first().rules.first().defaultState, 4);
        QVERIFY(read->attributeRules.isEmpty());
        // The run holds the largest state below it; groups come before results.
        QCOMPARE(read->getCheckState(), 4);
        QCOMPARE(read->childCount(), 2);
        auto* readGroup = dynamic_cast<AttributeCheckContainer*>(read->childAt(0));
        QVERIFY(readGroup);
        QCOMPARE(readGroup->getName(), QStringLiteral("Walls"));
        QCOMPARE(readGroup->getCheckState(), 4);
        auto* readFailed = dynamic_cast<CheckResultAttributes*>(readGroup->childAt(0));
        auto* readMissing = dynamic_cast<CheckResultAttributes*>(readGroup->childAt(1));
        QVERIFY(readFailed && readMissing);
        QCOMPARE(readFailed->getReferencedObject(), elements.at(1));
        QCOMPARE(readFailed->getComment(), QStringLiteral("too low"));
        // No name was given to the result; it takes that of the object it refers to. Without an
        // object, as for "gone", the name is a question mark.
        QCOMPARE(readFailed->getName(), elements.at(1)->getName());
        QCOMPARE(readMissing->getReferencedObject(), nullptr);
        QCOMPARE(readMissing->getReferencedId(), QStringLiteral("gone"));
        QCOMPARE(readMissing->getName(), QStringLiteral("?"));
        QCOMPARE(readMissing->getCheckState(), 3);
        QCOMPARE(readMissing->getComment(), QStringLiteral("lost"));
        auto* readPassed = dynamic_cast<CheckResultAttributes*>(read->childAt(1));
        QVERIFY(readPassed);
        QCOMPARE(readPassed->getCheckState(), 2);
        // The lookup by object holds the result that was read and not the one built earlier for
        // the same element.
        QCOMPARE(
            checks.getResultsOfObject(elements.at(1)), QList<CheckResultAttributes*> {readFailed});

        // Without the file, or with a damaged one, the checks stay as they are.
        QVERIFY(
            !project.navigator.readAttributeChecks(project.file(QStringLiteral("none.qa.xml"))));
        QVERIFY(project.progress.errors.isEmpty());
        project.root.writeFile(QStringLiteral("project/P.qa.xml"),
            "<objectcheck><checkruns><checkrun name=\"New\"><results>1;2");
        QVERIFY(!project.navigator.readAttributeChecks(path));
        // The lists hold pointers, so equality means that the very same runs are still there and
        // were not read anew.
        QCOMPARE(checks.getCheckRuns(), runs);
        QCOMPARE(project.progress.errors.size(), 1);
        // Clearing empties the lookup by object too. The elements outlive the checks, so an entry
        // left behind would point to a deleted result.
        checks.clear();
        QVERIFY(checks.getResultsOfObject(elements.at(1)).isEmpty());
    }

    void locationReadsOnlyAWholeFile()
    {
        SiblingFixture project;
        domainGeometry::LocationData& location = project.geometry()->getLocationData();
        // Set before the spy is made, so that this change is not among the signals counted.
        location.setRotation(12.5);
        QSignalSpy changed(&location, &domainGeometry::LocationData::locationdataChanged);
        const QString path = project.file(QStringLiteral("P.location.xml"));
        // The text breaks off inside an attribute. Neither the rotation nor the signal count may
        // move.
        project.root.writeFile(QStringLiteral("project/P.location.xml"), "<location rotation=");
        project.navigator.readLocation(path);
        QCOMPARE(location.rotation(), 12.5);
        QCOMPARE(changed.count(), 0);

        // Mended by the user (the program keeps writing beside a file it could not read).
        domainGeometry::LocationData stored;
        stored.setRotation(30.0);
        const QString mended = project.file(QStringLiteral("mended.location.xml"));
        // Written under another name and then copied byte by byte over the damaged file, so that
        // the repair does not go through the program's own writing to that path.
        QVERIFY(domainGeometry::LocationData::writeFile(mended, stored));
        project.root.writeFile(
            QStringLiteral("project/P.location.xml"), testSupport::readFile(mended));
        project.navigator.readLocation(path);
        QCOMPARE(location.rotation(), 30.0);
        QCOMPARE(changed.count(), 1);

        // Only the writing and a reading of equal values follow. The count stays at 1, so the
        // signal tells of a change and not of each reading.
        QCOMPARE(project.navigator.writeProjectLocation(path), 1);
        project.navigator.readLocation(path);
        QCOMPARE(changed.count(), 1);
    }

    void aDamagedLocationFileIsNamedAndKept_data()
    {
        // The first column is a piece of the written file and the second its replacement. Both are
        // empty in the row that cuts the file instead.
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("damaged");
        QTest::newRow("cut short") << QByteArray() << QByteArray();
        // The pieces have to match the file letter for letter, with its number of decimals:
        // 2500000.25 is stored as "2500000.250000".
        QTest::newRow("global point beyond any site")
            << QByteArray("x=\"2500000.250000\"") << QByteArray("x=\"1e300\"");
        QTest::newRow("global point no number")
            << QByteArray("y=\"1200000.500000\"") << QByteArray("y=\"nan\"");
        // The number is more than a double can hold.
        QTest::newRow("position overflowing")
            << QByteArray("lat=\"47.50000000000000\"") << QByteArray("lat=\"1e400\"");
    }

    // A location file cut short, or with a number beyond any real site, is named when it is
    // read and kept by the next save, which writes the project's location beside it instead
    // of zeros over its global point.
    void aDamagedLocationFileIsNamedAndKept()
    {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, damaged);
        SiblingFixture project;
        const QString path = project.file(QStringLiteral("P.location.xml"));
        domainGeometry::LocationData stored;
        stored.setGlobalRefPoint(2500000.25, 1200000.5, 410.0);
        stored.setGpsPosition(47.5, 8.25);
        QVERIFY(domainGeometry::LocationData::writeFile(path, stored));
        const QByteArray whole = testSupport::readFile(path);
        // If the format of the numbers changed, the replacement would find nothing and the file
        // would stay whole. This check makes that a failure instead of a test of nothing.
        QVERIFY(written.isEmpty() || whole.contains(written));
        // Cutting keeps 95 of 100 bytes, so most of the values are still there and only the end is
        // missing. The replacement works on a copy, because replace() changes the array it is
        // called on.
        const QByteArray onDisk = written.isEmpty() ? whole.left(whole.size() * 95 / 100)
                                                    : QByteArray(whole).replace(written, damaged);
        project.root.writeFile(QStringLiteral("project/P.location.xml"), onDisk);

        project.navigator.readLocation(path);
        QVERIFY2(project.progress.errors.join('\n').contains(path),
            qPrintable(project.progress.errors.join('\n')));
        // A value that is not in the damaged file, by which the location written beside it is
        // recognised.
        project.geometry()->getLocationData().setRotation(15.0);
        QVERIFY(project.save());
        // The save succeeded, and the file still has the exact bytes that were put there.
        QCOMPARE(testSupport::readFile(path), onDisk);
        domainGeometry::LocationData beside;
        QCOMPARE(domainGeometry::LocationData::readFile(path + ".new", beside, nullptr), 1);
        QCOMPARE(beside.rotation(), 15.0);
        QVERIFY(project.progress.errors.last().contains(path + ".new"));
    }

    void coordsTransformationApplied()
    {
        velmarCore::NavigatorProject navigator;
        domainGeometry3D::Project* geometry = navigator.getDomainGeometry()->getProject();
        // A QPointer turns null when its object is deleted, so the test can see the navigator
        // delete the marker without touching freed memory.
        QPointer<xqtgl::xQGLPainter> marker = new MarkerPainter;
        navigator.addCoordsTransformationMarker(marker);
        navigator.setPendingCoordSchema(
            std::make_unique<domainGeometry3D::CoordTransformationSchema>());
        domainGeometry3D::CoordTransformationSchema applied;

        // A signal with a schema leaves the markers and the pending schema as they are. Only the
        // null below ends the transformation: it deletes the marker, empties the list and drops
        // the pending schema.
        emit geometry->coordsTransformationApplied(&applied);
        QVERIFY(marker);
        QCOMPARE(navigator.getCoordsTransformationMarkers().size(), 1);
        QVERIFY(navigator.getPendingCoordSchema());

        emit geometry->coordsTransformationApplied(nullptr);
        QVERIFY(!marker);
        QVERIFY(navigator.getCoordsTransformationMarkers().isEmpty());
        QVERIFY(!navigator.getPendingCoordSchema());
    }

    void savingEndsTheCoordsTransformation()
    {
        SiblingFixture project;
        QPointer<xqtgl::xQGLPainter> marker = new MarkerPainter;
        project.navigator.addCoordsTransformationMarker(marker);
        project.navigator.setPendingCoordSchema(
            std::make_unique<domainGeometry3D::CoordTransformationSchema>());
        // A current schema in the geometry project, besides the navigator's marker and pending
        // schema. The save has to clear these three.
        project.geometry()->setCurrentCoordSchema(new domainGeometry3D::CoordTransformationSchema);
        int resets = 0;
        QObject::connect(project.geometry(),
            &domainGeometry3D::Project::coordsTransformationApplied,
            [&resets](
                domainGeometry3D::CoordTransformationSchema* schema) { resets += schema ? 0 : 1; });

        QVERIFY(project.save());
        QVERIFY(!marker);
        QVERIFY(!project.navigator.getPendingCoordSchema());
        QVERIFY(!project.geometry()->getCurrentCoordSchema());
        QCOMPARE(resets, 1);
    }
};

VELMAR_TEST(TestNavigatorSaveSteps)
#include "tst_navigatorsavesteps.moc"
