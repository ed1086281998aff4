/*
 * Creates a clash run through the panel's own buttons, gives it one wall on each side and
 * calculates it three times. After each calculation the text log is searched for the finishing
 * message and the result line, and both must lie in the visible part of the log. The steps build
 * on each other: the run must be created and selected before walls can be added to it, and the
 * first result becomes the measure for the later ones.
 */
#include "../windowfixture.h"
#include "samplecopy.h"

#include <domainBim/domaingeometry.h>
#include <domainClashDetection/clashdetectionrun.h>
#include <domainClashDetectionGui/clashdetectionwidget.h>
#include <domainClashDetectionGui/clashpopups.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometryproject.h>

#include <testSupport/testregistry.h>

#include <QAbstractTextDocumentLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

using namespace windowTests;

namespace {

// Returns the first element with exactly this name in the project's order, or null if there is
// none; the caller has to check.
domainGeometry3D::GeometricElement* elementNamed(
    domainGeometry3D::Project& geometry, const QString& name)
{
    QList<domainGeometry3D::GeometricElement*> elements;
    geometry.getAllGeometricElements(elements);
    for (domainGeometry3D::GeometricElement* element : qAsConst(elements)) {
        if (element->getName() == name)
            return element;
    }
    return nullptr;
}

// Whether the line of the panel's log that holds the text is in the part of the log on the
// screen.
bool shownInTheLog(QTextEdit* log, const QString& text)
{
    // The search starts at the top of the document, so if the text occurs twice the upper place is
    // judged. Without a match the cursor is null and its block invalid.
    const QTextBlock block = log->document()->find(text).block();
    if (!block.isValid())
        return false;
    // The block's rectangle and the scroll bar's value are both in document pixels. Scrolled to
    // 100 with a viewport 200 high, a line from 290 to 305 does not count as shown, because 305 is
    // beyond 300.
    const QRectF place = log->document()->documentLayout()->blockBoundingRect(block);
    const int top = log->verticalScrollBar()->value();
    return place.top() >= top && place.bottom() <= top + log->viewport()->height();
}

} // namespace

// A clash run made and calculated in the clash panel of the main window, on the sample
// project, as a user makes it: every way of calculating it says on the screen how many clashes
// it found.
class TestSampleClashRuns : public QObject
{
    Q_OBJECT

private slots:
    // Test mode sends the standard paths to separate test locations, away from the user's own
    // data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        testSupport::resetSingletons();
        QSettings().remove(settingsKey);
    }
    void cleanup() { testSupport::resetSingletons(); }

    void everyCalculationSaysWhatItFound_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::newRow("West wall against South wall") << "West wall"
                                                      << "South wall";
        QTest::newRow("West wall against Footing") << "West wall"
                                                   << "Footing";
    }
    void everyCalculationSaysWhatItFound()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        openSampleCopy(fixture);
        // A failed check inside the helper returns from the helper alone, so the test has to stop
        // itself here.
        if (QTest::currentTestFailed())
            return;
        domainGeometry3D::Project& geometry
            = *window.getNavigator().getDomainGeometry()->getProject();
        domainGeometry3D::GeometricElement* leftWall = elementNamed(geometry, left);
        domainGeometry3D::GeometricElement* rightWall = elementNamed(geometry, right);
        QVERIFY(leftWall && rightWall);

        fillTheScreen(window);
        pressInMainMenu(window, menuButton(window, "toolButtonClashDetection"));
        domainClashDetectionGui::ClashDetectionWidget* panel = window.clashPanel;
        QVERIFY(panel && panel->isVisible());
        // A hidden button counts as missing, so each use is preceded by a check that fails before
        // a null pointer is clicked.
        const auto button = [panel](const QString& name) {
            auto* found = panel->findChild<QPushButton*>(name);
            return found && found->isVisible() ? found : nullptr;
        };
        QVERIFY(button(QStringLiteral("showCreate")));
        QTest::mouseClick(button(QStringLiteral("showCreate")), Qt::LeftButton);
        auto* popup = panel->findChild<domainClashDetectionGui::AddClashDetectionElementWidget*>();
        QVERIFY(popup && popup->isVisible());
        QTest::mouseClick(popup->button(QStringLiteral("createRun")), Qt::LeftButton);
        settle();
        const QSet<model::IContainerObject*> picked = panel->getSelectedObjects(false);
        // Exactly one selected object means that the new run is the selected one, so the first
        // entry of the set can be taken as the run.
        QCOMPARE(picked.size(), 1);
        auto* run = dynamic_cast<domainClashDetection::ClashDetectionRun*>(*picked.begin());
        QVERIFY(run);

        for (const auto& [wall, side] : {std::make_pair(leftWall, QStringLiteral("addLeft")),
                 std::make_pair(rightWall, QStringLiteral("addRight"))}) {
            // Clearing first leaves a single wall selected; otherwise the left wall could still be
            // picked when the right side is added.
            geometry.setSelectedAll(false);
            geometry.setSelected(wall, true);
            QVERIFY(button(side));
            QTest::mouseClick(button(side), Qt::LeftButton);
            settle();
        }

        auto* log = panel->findChild<QTextEdit*>(QStringLiteral("clashOutput"));
        QVERIFY(log);
        // The selected run is calculated both before and after the calculation of all runs, so a
        // repeat is covered too.
        const QStringList routes {QStringLiteral("calcSelected"), QStringLiteral("calcAll"),
            QStringLiteral("calcSelected")};
        QString said;
        for (int step = 0; step < routes.size(); ++step) {
            const QString& route = routes.at(step);
            QVERIFY(button(route));
            QTest::mouseClick(button(route), Qt::LeftButton);
            settle();
            keepPicture(QStringLiteral("clash-%1-%2-%3")
                            .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'))
                            .arg(step + 1)
                            .arg(route));
            const QString text = log->toPlainText();
            QVERIFY2(text.contains(QStringLiteral("Calculation finished.")), qPrintable(text));
            // The result must stand on a line of its own, such as "Name: 3 results" or "Name: 1
            // result". The run's name is escaped because it may hold characters with a meaning in
            // the pattern, and the capture leaves out the line breaks so that the log search can
            // find it within one block.
            const QRegularExpressionMatch count
                = QRegularExpression(QStringLiteral("\n(%1: (\\d+) results?)\n")
                                         .arg(QRegularExpression::escape(run->getName())))
                      .match(text);
            QVERIFY2(count.hasMatch(), qPrintable(route + QLatin1Char('\n') + text));
            QVERIFY2(shownInTheLog(log, count.captured(1)), qPrintable(route));
            QVERIFY2(
                shownInTheLog(log, QStringLiteral("Calculation finished.")), qPrintable(route));
            // The first route sets the expected line, and the following routes must report the
            // same name and count.
            if (said.isEmpty())
                said = count.captured(1);
            QCOMPARE(count.captured(1), said);
        }
        QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
    }
};

VELMAR_TEST(TestSampleClashRuns)

#include "tst_sampleclashruns.moc"
