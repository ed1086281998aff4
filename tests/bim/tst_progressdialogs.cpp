/*
 * Drives the saving and the exporting dialog through their public calls and reads back the log,
 * the child widgets and the dialog result. Two classes cover what is particular to one dialog; the
 * third puts both through the same cases, using a small adapter for their differently named
 * finishing calls. Finishing runs the dialog through the prompts object on the test's stack, which
 * either holds a queued answer or executes the dialog in a real event loop. In the second case the
 * call blocks until the dialog closes, so clicks and reading actions have to be scheduled before
 * it.
 */
#include <domainBimGui/exportingdialog.h>
#include <domainBimGui/savingprogressdialog.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using domainBimGui::ExportingDialog;
using domainBimGui::ProgressLogDialog;
using domainBimGui::SavingProgressDialog;

namespace {

// Expected wherever a numbered line is added while no table is open, so a log with two groups of
// lines contains it twice.
const QString TableStart = QStringLiteral("<table cellpadding=\"0\" cellspacing=\"0\">");

// The lookup goes by object name, which both dialogs have to share and keep: findChild gives null
// when no child carries the name.
QPushButton* closeButton(const QDialog& dialog)
{
    return dialog.findChild<QPushButton*>(QStringLiteral("pushButtonClose"));
}

QTextBrowser* logOf(const QDialog& dialog)
{
    return dialog.findChild<QTextBrowser*>(QStringLiteral("textBrowser"));
}

// Either dialog with its own finishing operation, for the behaviours both share.
struct FinishingDialog
{
    std::unique_ptr<ProgressLogDialog> dialog;
    // Holds the raw pointer of the dialog above, so it may be called only while that member still
    // owns the object. The argument is the delay in milliseconds.
    std::function<void(int)> finish;
};

// The lambda keeps the concrete type, because one class finishes with setFinished() and the other
// with finish(), while the tests see the common base. Moving the result is harmless to the
// captured pointer, as the dialog itself stays where it is on the heap.
FinishingDialog finishingDialog(bool exporting)
{
    if (exporting) {
        auto* dialog = new ExportingDialog;
        return {std::unique_ptr<ProgressLogDialog>(dialog),
            [dialog](int delayMs) { dialog->setFinished(delayMs); }};
    }
    auto* dialog = new SavingProgressDialog;
    return {std::unique_ptr<ProgressLogDialog>(dialog),
        [dialog](int delayMs) { dialog->finish(delayMs); }};
}

// One row per dialog kind; columns adds the row's further values.
void addDialogRows(const char* name, const std::function<void(QTestData&)>& columns = {})
{
    // Gives rows such as "saving, wheel" and "exporting, wheel". The flag is streamed first, so a
    // data function has to add its "exporting" column before the others, and the callback has to
    // stream its values in the order of the remaining columns.
    for (const bool exporting : {false, true}) {
        QTestData& row = QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
                             exporting ? "exporting" : "saving", name)))
            << exporting;
        if (columns)
            columns(row);
    }
}

// The user's first reading action on the log.
enum class Reading { None, TextPress, ScrollBarPress, Wheel };

void read(QTextBrowser* log, Reading reading)
{
    switch (reading) {
    case Reading::None:
        break;
    case Reading::TextPress:
        // The viewport, not the browser itself, receives the mouse events over the text of a
        // scroll area; the scroll bar below is a widget of its own.
        QTest::mouseClick(log->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        break;
    case Reading::ScrollBarPress:
        QTest::mouseClick(log->verticalScrollBar(), Qt::LeftButton, {}, QPoint(2, 2));
        break;
    case Reading::Wheel: {
        // The angle is given in eighths of a degree: -120 is 15 degrees, one notch of a common
        // wheel, turned so that the text scrolls down.
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent() delivers before it returns, so the event may live on the stack.
        QCoreApplication::sendEvent(log->viewport(), &wheel);
        break;
    }
    }
}

// Presses Close once the time has passed, noting whether the dialog was still open then.
void closeByHandAfter(QDialog* dialog, int delayMs, bool* wasOpen)
{
    // The dialog is the timer's context, so the shot is dropped if the dialog is destroyed first.
    // The flag is taken before the click, which itself hides the dialog. It has to outlive the
    // shot and start as false: if the dialog has closed and the finishing call has returned before
    // the shot, nothing sets it and the caller's check fails.
    QTimer::singleShot(delayMs, dialog, [dialog, wasOpen] {
        *wasOpen = dialog->isVisible();
        QTest::mouseClick(closeButton(*dialog), Qt::LeftButton);
    });
}

// Runs the program's own dialogs in a real modal loop, so that timers and clicks can close them.
class ModalPrompts : public testSupport::ScopedPrompts
{
public:
    // exec() returns once the dialog is closed, so a finishing call made while this object is in
    // place lasts that long and leaves a real dialog result.
    int runDialog(QDialog* dialog) override { return dialog->exec(); }
};

} // namespace

// Lets the enum travel through the QVariant-based test table. The macro specialises a Qt template
// and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Reading)

class TestSavingProgressDialog : public QObject
{
    Q_OBJECT

private slots:
    // A row's cell stays open until the next line or the table's end, so HTML appended in between
    // joins the text of that row: "Models" and "OK" share a cell, and the trailing break is
    // dropped. Appended HTML does not count as a line. After endTable() the next line opens a new
    // table and starts at 1 again.
    void numberedRowsRestartAfterEachTable()
    {
        SavingProgressDialog dialog;
        dialog.addLine(QStringLiteral("Models"));
        dialog.appendHtml(QStringLiteral("<font color=\"#32cd32\">OK</font><BR>"));
        dialog.addLine(QStringLiteral("Schedules"));
        QCOMPARE(dialog.lineCount(), 2);
        dialog.endTable();
        QCOMPARE(dialog.lineCount(), 0);
        dialog.addLine(QStringLiteral("Database"));
        QCOMPARE(dialog.html(),
            TableStart
                + "<tr><td align=\"right\">1. </td><td>Models<font color=\"#32cd32\">OK</font>"
                + "</td></tr><tr><td align=\"right\">2. </td><td>Schedules</td></tr></table>"
                + TableStart + "<tr><td align=\"right\">1. </td><td>Database");
        // Each cell is a text block of its own, which puts number and text on separate lines; the
        // empty blocks around the tables are skipped.
        QCOMPARE(logOf(dialog)->toPlainText().split('\n', Qt::SkipEmptyParts),
            QStringList({"1. ", "ModelsOK", "2. ", "Schedules", "1. ", "Database"}));
    }

    // With no table open there are no closing tags to write. The trailing break also stays here,
    // unlike the one after text appended to a row.
    void endTableWithoutAnOpenTableAddsNothing()
    {
        SavingProgressDialog dialog;
        dialog.appendHtml(QStringLiteral("Start<br>"));
        dialog.endTable();
        QCOMPARE(dialog.html(), QStringLiteral("Start<br>"));
    }

    void messagesCarryThePrefixAndErrorsDoNot()
    {
        SavingProgressDialog dialog;
        dialog.setPrefix(QStringLiteral("... "));
        // message() adds no break of its own, so the error follows directly on the same line;
        // error() writes in red and ends with a break.
        dialog.message(QStringLiteral("100 objects"));
        dialog.error(QStringLiteral("Disk full"));
        QCOMPARE(dialog.prefix(), QStringLiteral("... "));
        dialog.addLine(QStringLiteral("Mapping"));
        // Inside a table the prefix stands in the row's cell, never between rows.
        QCOMPARE(dialog.html(),
            "... 100 objects<font color=\"#ff0000\">Disk full</font><br>" + TableStart
                + "<tr><td align=\"right\">1. </td><td>... Mapping");
    }

    void statusAndFinishedState()
    {
        testSupport::ScopedPrompts prompts;
        // Has to be queued before finish(), which runs the dialog through the prompts and records
        // its title there.
        prompts.enqueue(true);
        SavingProgressDialog dialog;
        dialog.show();
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("labelProgress"));
        QVERIFY(!closeButton(dialog)->isVisible());
        dialog.status(QStringLiteral("Writing Site.zri"));
        QCOMPARE(label->text(), QStringLiteral("Writing Site.zri"));
        dialog.setTitle(QStringLiteral("Saving Project As"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("labelTitle"))->text(),
            QStringLiteral("Saving Project As"));
        dialog.finish(3000);
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Saving ...")});
        QVERIFY(label->isHidden());
        // isHidden() tells the button's own state. isVisible() would also be false merely because
        // the dialog around it is not on screen.
        QVERIFY(!closeButton(dialog)->isHidden());
    }
};

class TestExportingDialog : public QObject
{
    Q_OBJECT

private slots:
    // The percentage is cut, not rounded, and then kept within 0 to 100: 0.999 gives 99.9 and
    // shows 99, 1.5 gives 150 and shows 100, -0.2 gives -20 and shows 0. NaN, which has no integer
    // value, has to show 0.
    void progressBarShowsTruncatedPercent_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<int>("value");
        QTest::newRow("0.999") << 0.999 << 99;
        QTest::newRow("1") << 1.0 << 100;
        QTest::newRow("0") << 0.0 << 0;
        QTest::newRow("above 1") << 1.5 << 100;
        QTest::newRow("below 0") << -0.2 << 0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0;
    }

    void progressBarShowsTruncatedPercent()
    {
        QFETCH(double, fraction);
        QFETCH(int, value);
        ExportingDialog dialog;
        auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("progressBar"));
        QCOMPARE(bar->value(), 0);
        // Moves the bar off its initial 0, so that the rows expecting 0 prove that the second call
        // has set it.
        dialog.setProgress(0.5);
        dialog.setProgress(fraction);
        QCOMPARE(bar->value(), value);
    }

    // Here the prefix is stored but not written, and each message or error starts a paragraph of
    // its own, whereas the saving dialog joins messages until a break. Markup in a message is
    // still interpreted, so the coloured "OK" comes out as plain "OK" in the text.
    void linesBecomeParagraphsWithoutThePrefix()
    {
        ExportingDialog dialog;
        dialog.setPrefix(QStringLiteral("... "));
        dialog.message(QStringLiteral("Geometry exported"));
        dialog.message(QStringLiteral("<font color=\"#00ff00\">OK</font>"));
        dialog.error(QStringLiteral("Unable to write"));
        QCOMPARE(dialog.prefix(), QStringLiteral("... "));
        QCOMPARE(logOf(dialog)->toPlainText().split('\n'),
            QStringList({"Geometry exported", "OK", "Unable to write"}));
        const QTextBlock errorLine = logOf(dialog)->document()->lastBlock();
        QCOMPARE(errorLine.begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
    }

    // One button has two roles. While the export runs, a press just records the request and leaves
    // the dialog open; once finished, the same button closes the dialog with Accepted.
    void abortAsksToStopUntilFinished()
    {
        testSupport::ScopedPrompts prompts;
        prompts.enqueue(true);
        ExportingDialog dialog;
        dialog.setAbortButton(true);
        dialog.show();
        QPushButton* button = closeButton(dialog);
        QCOMPARE(button->text(), QStringLiteral("Abort"));
        QVERIFY(!button->icon().isNull());
        QVERIFY(!dialog.isCanceled());
        QTest::mouseClick(button, Qt::LeftButton);
        // A repeated press is logged again, hence the count of 2 below, and neither withdraws the
        // request nor closes the dialog.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(dialog.isCanceled());
        QVERIFY(dialog.isVisible());
        QCOMPARE(button->text(), QStringLiteral("Abort"));
        QCOMPARE(logOf(dialog)->toPlainText().count("Abort request by user, please wait ..."), 2);

        dialog.setFinished(3000);
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Exporting ...")});
        QCOMPARE(button->text(), QStringLiteral("Close"));
        QVERIFY(button->icon().isNull());
        // Puts the dialog back on screen after its run through the prompts, so that the next click
        // can be seen to hide it.
        dialog.show();
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // A dialog that offers no abort still needs a way out at the end, so finishing brings the
    // button back. Its return must not count as a cancellation.
    void hiddenButtonReturnsWhenFinished()
    {
        testSupport::ScopedPrompts prompts;
        prompts.enqueue(true);
        ExportingDialog dialog;
        dialog.setAbortButton(false);
        dialog.show();
        QVERIFY(!closeButton(dialog)->isVisible());
        dialog.setFinished(0);
        QVERIFY(!closeButton(dialog)->isHidden());
        QVERIFY(!dialog.isCanceled());
    }
};

// Both dialogs: the modal run at the end and how the user's reading keeps it open.
class TestProgressDialogClosing : public QObject
{
    Q_OBJECT

private slots:
    void closesByItselfAfterTheDelay_data()
    {
        QTest::addColumn<bool>("exporting");
        addDialogRows("unread");
    }

    void closesByItselfAfterTheDelay()
    {
        ModalPrompts prompts;
        QFETCH(bool, exporting);
        FinishingDialog subject = finishingDialog(exporting);
        subject.dialog->show();
        subject.dialog->message(QStringLiteral("Done."));
        // Sets a lower limit only, as a busy machine may fire the timer late. Five per cent off 50
        // ms leaves 47.5, which is 47 in the whole milliseconds that elapsed() counts.
        QElapsedTimer elapsed;
        elapsed.start();
        subject.finish(50);
        // A coarse timer may fire up to 5 % early.
        QVERIFY2(elapsed.elapsed() >= 47, qPrintable(QString::number(elapsed.elapsed())));
        QVERIFY(!subject.dialog->isVisible());
        QCOMPARE(subject.dialog->result(), int(QDialog::Accepted));
    }

    void readingOrNoDelayKeepsItOpen_data()
    {
        QTest::addColumn<bool>("exporting");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<Reading>("reading");
        // A delay of 0 means no automatic close, so this row stays open without any reading.
        addDialogRows("no delay", [](QTestData& row) { row << 0 << Reading::None; });
        addDialogRows("press on the text", [](QTestData& row) { row << 50 << Reading::TextPress; });
        addDialogRows("press on the scroll bar",
            [](QTestData& row) { row << 50 << Reading::ScrollBarPress; });
        addDialogRows("wheel", [](QTestData& row) { row << 50 << Reading::Wheel; });
    }

    void readingOrNoDelayKeepsItOpen()
    {
        ModalPrompts prompts;
        QFETCH(bool, exporting);
        QFETCH(int, delayMs);
        QFETCH(Reading, reading);
        FinishingDialog subject = finishingDialog(exporting);
        ProgressLogDialog* dialog = subject.dialog.get();
        // A hundred lines make the log long enough to have a scroll bar to press and text for the
        // wheel to move.
        for (int line = 0; line < 100; ++line)
            dialog->message(QStringLiteral("Line %1").arg(line));
        dialog->show();
        // Fires once the finishing call has entered its event loop, so the reading falls within
        // the delay and not before it. Capturing locals by reference works because that call
        // blocks until the dialog is closed.
        QTimer::singleShot(0, dialog, [&] { read(logOf(*dialog), reading); });
        bool openAfterDelay = false;
        // Looks well past the moment of an automatic close: with a delay of 50 the click comes at
        // 300 ms, 250 ms after the dialog would have gone.
        closeByHandAfter(dialog, delayMs + 250, &openAfterDelay);
        subject.finish(delayMs);
        QVERIFY(openAfterDelay);
        // The wheel counts as a click here too; in the row without a delay the flag stays false
        // although the dialog remained open.
        QCOMPARE(dialog->clicked(), reading != Reading::None);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }

    void anEarlierDelayNeverClosesALaterRun_data()
    {
        QTest::addColumn<bool>("exporting");
        addDialogRows("closed by hand, then failed");
    }

    void anEarlierDelayNeverClosesALaterRun()
    {
        ModalPrompts prompts;
        QFETCH(bool, exporting);
        FinishingDialog subject = finishingDialog(exporting);
        ProgressLogDialog* dialog = subject.dialog.get();
        dialog->show();
        // The first run is closed by hand well before its delay ends.
        bool openBeforeDelay = false;
        closeByHandAfter(dialog, 0, &openBeforeDelay);
        // Returns almost at once through the click, with most of the 150 ms still to run.
        subject.finish(150);
        QVERIFY(openBeforeDelay);
        QVERIFY(!dialog->isVisible());
        // The second run has no delay: it stays until closed by hand.
        dialog->show();
        bool openAfterEarlierDelay = false;
        // A timer left over from the first run would fire within 150 ms, long before this click at
        // 400 ms, and close the dialog; the flag would then stay false.
        closeByHandAfter(dialog, 400, &openAfterEarlierDelay);
        subject.finish(0);
        QVERIFY(openAfterEarlierDelay);
    }
};

VELMAR_TEST(TestSavingProgressDialog)
VELMAR_TEST(TestExportingDialog)
VELMAR_TEST(TestProgressDialogClosing)

#include "tst_progressdialogs.moc"
