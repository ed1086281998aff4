/*
 * Checks how prompts are answered, noted or shown, depending on who is waiting for them. Under a
 * ScopedPrompts object they take queued answers and are recorded; a ScriptedCall turns messages
 * without a choice into notices, its unattended form answers questions too, and a UserWait inside
 * either one hands prompts back to the user. Other tests switch to the default service with
 * setPromptService(nullptr), put the former service back through a scope guard, and drive real Qt
 * dialogs from a timer. That timer has to be started before the prompt, because the prompt blocks
 * until its dialog closes.
 */
#include <basicGui/promptservice.h>

#include <basic/scriptedcall.h>
#include <basic/userwait.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Runs the action on the next modal dialog of the given class once it runs.
template <typename Dialog> void whenModal(std::function<void(Dialog*)> action)
{
    // Owned by the application, since it must outlive this function: the dialog opens later, and
    // its own event loop is what lets the timer fire.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        // A modal widget of another class is passed over and the polling goes on, every 10 ms,
        // until a matching dialog is active.
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            // Stopped before the action, which may run events itself and would otherwise be
            // started a second time. The timer is inside its own signal here, so it is deleted
            // later rather than at once.
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

// The message boxes on the screen.
QList<QMessageBox*> shownBoxes()
{
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        // A closed box can still be among the top-level widgets until it is deleted, so only
        // visible ones count.
        if (box && box->isVisible())
            boxes << box;
    }
    return boxes;
}

// A window whose panel gives its own buttons grey text, as the main window's panels do.
struct GreyButtonsWindow
{
    // Declared before the panel, whose initializer takes this window as parent. The window also
    // deletes the panel.
    QWidget window;
    QWidget* panel = new QWidget(&window);
    GreyButtonsWindow()
    {
        // A style sheet reaches child widgets, and also dialogs whose parent is the panel. A box
        // parented to the panel would therefore show grey button text.
        panel->setStyleSheet(QStringLiteral("QPushButton { color: #777777; }"));
        window.show();
    }
};

// Whether the box's one button can be pressed and reads in the normal button text.
bool okButtonReads(QMessageBox* box)
{
    // The box must have an OK button, as a null pointer would be used otherwise.
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    QPushButton plain;
    // Polishing applies the style to the palette even for a widget that was not shown yet. A plain
    // button without a parent gives the normal colour, so no fixed colour is assumed.
    plain.ensurePolished();
    ok->ensurePolished();
    return ok->isEnabled()
        && ok->palette().color(QPalette::ButtonText) == plain.palette().color(QPalette::ButtonText);
}

} // namespace

// One call of a prompt of the service, with its answer as text.
using PromptCall = std::function<QString(basicGui::IPromptService&)>;
// Lets a test table carry the calls as a column. It has to stand at global scope, before the first
// use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(PromptCall)

class TestPromptService : public QObject
{
    Q_OBJECT

private slots:
    void scriptedAnswersAreUsedInOrder()
    {
        testSupport::ScopedPrompts prompts;
        // The type of an answer follows the prompt: a button as an int for a message, a string for
        // a file name.
        prompts.enqueue(int(QMessageBox::Yes));
        prompts.enqueue(QStringLiteral("/tmp/model.xml"));
        QCOMPARE(basicGui::question(nullptr, QStringLiteral("Delete"), QStringLiteral("Sure?")),
            QMessageBox::Yes);
        QCOMPARE(
            basicGui::prompts().openFileName(nullptr, QStringLiteral("Open"), QString(), QString()),
            QStringLiteral("/tmp/model.xml"));
        QCOMPARE(
            prompts.askedTitles(), QStringList({QStringLiteral("Delete"), QStringLiteral("Open")}));
        QCOMPARE(prompts.unexpectedPrompts(), 0);
    }

    // For a script or the remote channel a message that offers no choice goes on at once, its
    // text kept for the call's answer and shown without being run; a question is still asked,
    // and work done inside a prompt's wait is the window's again.
    void scriptedCallsMeetNoticesWithoutWaiting()
    {
        testSupport::ScopedPrompts prompts;
        // The single answer is meant for the "Delete" question. The notices before it must not use
        // it up, or the question would find the queue empty.
        prompts.enqueue(int(QMessageBox::No));
        QStringList noted;
        {
            const basic::ScriptedCall call;
            QVERIFY(basic::ScriptedCall::active());
            QCOMPARE(
                basicGui::warning(nullptr, QStringLiteral("Export"), QStringLiteral("It fails.")),
                QMessageBox::Ok);
            // The returned button is the one the message offers, Close here, not a fixed OK.
            QCOMPARE(basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Critical,
                         QStringLiteral("Save"), QStringLiteral("Read the log."),
                         QMessageBox::Close, QMessageBox::NoButton),
                QMessageBox::Close);
            {
                // A notice met in a nested call is also kept by the outer one, so "Inner: Done."
                // appears in the outer call's list.
                const basic::ScriptedCall inner;
                basicGui::information(nullptr, QStringLiteral("Inner"), QStringLiteral("Done."));
            }
            QCOMPARE(basicGui::question(nullptr, QStringLiteral("Delete"), QStringLiteral("Sure?")),
                QMessageBox::No);
            {
                // While this wait lasts no scripted call counts as active, so the message is asked
                // as at the window and is not noted.
                const basic::UserWait wait;
                QVERIFY(!basic::ScriptedCall::active());
                basicGui::information(nullptr, QStringLiteral("Window"), QStringLiteral("Asked."));
            }
            // Read while the call still exists, because the list is checked after its scope has
            // ended.
            noted = call.notices();
        }
        QVERIFY(!basic::ScriptedCall::active());
        QCOMPARE(noted, QStringList({"Export: It fails.", "Save: Read the log.", "Inner: Done."}));
        QCOMPARE(prompts.notices(), noted);
        // Five prompts reached the service but three were notices: "Delete" was a real question
        // and "Window" came from inside the wait.
        QCOMPARE(
            prompts.askedTitles(), QStringList({"Export", "Save", "Inner", "Delete", "Window"}));
        QCOMPARE(prompts.pendingAnswers(), 0);
        // This is the "Window" message, which found the queue empty after "Delete" had taken the
        // one answer.
        QCOMPARE(prompts.unexpectedPrompts(), 1);
    }

    // Every entry of the service, with the answer it gives in an unattended call: the one
    // that changes nothing.
    void unattendedCallsAskNothing_data()
    {
        // A row holds the call, its result as text, and a part of the notice that must name the
        // prompt and how it was answered.
        QTest::addColumn<PromptCall>("prompt");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("named");
        using Service = basicGui::IPromptService;
        // Captured by value in the rows, because the stored calls run after this function has
        // returned.
        const auto button
            = [](QMessageBox::StandardButton value) { return QString::number(int(value)); };
        // The default button is Save, yet the answer is Cancel: an unattended call must not take
        // the default, which could change something.
        QTest::newRow("question") << PromptCall([button](Service& service) {
            return button(service.message(nullptr, Service::Icon::Question, "Save Project?",
                "Save the changes?", QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                QMessageBox::Save));
        }) << button(QMessageBox::Cancel)
                                  << "\"Save Project?: Save the changes?\", answered \"Cancel\"";
        // Without a Cancel button the answer falls to No, again in spite of the default Yes.
        QTest::newRow("yes or no") << PromptCall([button](Service& service) {
            return button(service.message(nullptr, Service::Icon::Warning, "Replace",
                "Replace the files?", QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes));
        }) << button(QMessageBox::No)
                                   << "\"Replace: Replace the files?\", answered \"No\"";
        // A file chooser answers with an empty path. Its notice adds the start folder and the
        // filter, so the reader can tell which file was wanted.
        QTest::newRow("open file") << PromptCall([](Service& service) {
            return service.openFileName(nullptr, "Open Model", "/models", "IFC (*.ifc)");
        }) << ""
                                   << "\"Open Model\" (/models; IFC (*.ifc)) was asked for";
        QTest::newRow("open files") << PromptCall([](Service& service) {
            return service.openFileNames(nullptr, "Add Script File", "/p", "Scripts (*.js)")
                .join(';');
        }) << ""
                                    << "\"Add Script File\" (/p; Scripts (*.js)) was asked for";
        QTest::newRow("save file") << PromptCall([](Service& service) {
            QString filter = QStringLiteral("PDF (*.pdf)");
            return service.saveFileName(nullptr, "Save Report", "/p/Clashes.pdf", filter, &filter);
        }) << ""
                                   << "\"Save Report\" (/p/Clashes.pdf; PDF (*.pdf)) was asked for";
        QTest::newRow("folder") << PromptCall([](Service& service) {
            return service.existingDirectory(nullptr, "Export Folder", "/p");
        }) << ""
                                << "\"Export Folder\" (/p) was asked for";
        // Joins the value and the ok flag into one text. An empty value therefore gives "
        // cancelled" with a leading space.
        const auto withOk = [](const QString& value, bool ok) {
            return value + (ok ? QStringLiteral(" ok") : QStringLiteral(" cancelled"));
        };
        QTest::newRow("text") << PromptCall([withOk](Service& service) {
            // Starts as true, so the row passes only if the service itself sets it to false. The
            // item, integer and number rows do the same.
            bool ok = true;
            const QString value = service.text(nullptr, "Name", "New name:", "Wall", &ok);
            return withOk(value, ok);
        }) << " cancelled"
                              << "\"Name: New name:\", answered as cancelled";
        QTest::newRow("item") << PromptCall([withOk](Service& service) {
            bool ok = true;
            // Entry 1, "OG", is preselected, but a cancelled choice gives an empty text and not
            // the current entry.
            const QString value
                = service.item(nullptr, "Storey", "Storey:", {"EG", "OG"}, 1, false, &ok);
            return withOk(value, ok);
        }) << " cancelled"
                              << "\"Storey: Storey:\", answered as cancelled";
        QTest::newRow("integer") << PromptCall([withOk](Service& service) {
            bool ok = true;
            // A cancelled number prompt returns its start value, 3 here and 0.5 in the next row,
            // so the flag has to be read to tell it from an accepted one.
            const int value = service.integer(nullptr, "Copies", "Copies:", 3, 1, 9, &ok);
            return withOk(QString::number(value), ok);
        }) << "3 cancelled"
                                 << "\"Copies: Copies:\", answered as cancelled";
        QTest::newRow("number") << PromptCall([withOk](Service& service) {
            bool ok = true;
            const double value = service.number(nullptr, "Offset", "Offset:", 0.5, 0, 9, 2, &ok);
            return withOk(QString::number(value), ok);
        }) << "0.5 cancelled"
                                << "\"Offset: Offset:\", answered as cancelled";
        QTest::newRow("page setup") << PromptCall([](Service& service) {
            QPrinter printer;
            return QString::number(service.pageSetup(nullptr, &printer));
        }) << "0"
                                    << "\"Page Setup\", answered as cancelled";
        QTest::newRow("print") << PromptCall([](Service& service) {
            QPrinter printer;
            return QString::number(service.print(nullptr, "Print Report", &printer));
        }) << "0"
                               << "\"Print Report\", answered as cancelled";
        QTest::newRow("print preview") << PromptCall([](Service& service) {
            QPrinter printer;
            // Stays at 0, since the paint callback must not run for a preview that nobody sees.
            int paints = 0;
            service.printPreview(
                nullptr, &printer, QSize(500, 700), [&paints](QPrinter*) { ++paints; });
            return QString::number(paints);
        }) << "0"
                                       << "\"Print Preview\", answered as cancelled";
        QTest::newRow("dialog") << PromptCall([](Service& service) {
            QDialog dialog;
            dialog.setWindowTitle(QStringLiteral("DXF Import"));
            // Starts at -1, so the second 0 proves that finished was emitted with the rejected
            // result. Code that listens to the dialog's signals gets its answer although the
            // dialog was not run.
            int finished = -1;
            QObject::connect(
                &dialog, &QDialog::finished, [&finished](int result) { finished = result; });
            const int result = service.runDialog(&dialog);
            return QStringLiteral("%1 %2").arg(result).arg(finished);
        }) << "0 0"
                                << "\"DXF Import\", answered as cancelled";
        QTest::newRow("dialog the user is answering") << PromptCall([](Service& service) {
            QDialog dialog;
            dialog.setWindowTitle(QStringLiteral("Save Project"));
            // Already on the screen when the service gets it, so the user may be in the middle of
            // answering it. The call is told 0, but the dialog must stay open.
            dialog.show();
            const int result = service.runDialog(&dialog);
            return QStringLiteral("%1 %2").arg(result).arg(
                dialog.isVisible() ? QStringLiteral("standing") : QStringLiteral("closed"));
        }) << "0 standing"
                                                       << "\"Save Project\", answered as cancelled";
    }
    void unattendedCallsAskNothing()
    {
        QFETCH(PromptCall, prompt);
        QFETCH(QString, answer);
        QFETCH(QString, named);
        testSupport::ScopedPrompts prompts;
        QStringList noted;
        {
            // The inner call is created without an attendance, yet it counts as unattended because
            // the outer one is. Its own list gets the notice.
            const basic::ScriptedCall command(basic::ScriptedCall::Attendance::Unattended);
            // A script that the command runs is part of it.
            const basic::ScriptedCall script;
            QVERIFY(basic::ScriptedCall::unattended());
            QCOMPARE(prompt(basicGui::prompts()), answer);
            QCOMPARE(basic::UserWait::depth(), 0);
            noted = script.notices();
        }
        // Nothing reached the installed service, and the prompt left exactly one notice, so a
        // script's answer names it once.
        QCOMPARE(prompts.askedTitles(), QStringList());
        QCOMPARE(noted.size(), 1);
        QVERIFY2(noted.first().contains(named), qPrintable(noted.first()));
    }

    // A script that the user runs at the window keeps every prompt: it is shown and waits for
    // the user. So does the window's work inside a user's wait, below an unattended call.
    void attendedCallsKeepTheirPrompts_data() { unattendedCallsAskNothing_data(); }
    void attendedCallsKeepTheirPrompts()
    {
        QFETCH(PromptCall, prompt);
        testSupport::ScopedPrompts prompts;
        {
            const basic::ScriptedCall script;
            QVERIFY(basic::ScriptedCall::active());
            QVERIFY(!basic::ScriptedCall::unattended());
            prompt(basicGui::prompts());
            // A prompt that was put to the user leaves no notice in the script's list.
            QCOMPARE(script.notices(), QStringList());
        }
        {
            const basic::ScriptedCall command(basic::ScriptedCall::Attendance::Unattended);
            // Lifts the unattended state for as long as it lives, so it must be created after the
            // command and before the prompt.
            const basic::UserWait windowsWait;
            QVERIFY(!basic::ScriptedCall::unattended());
            prompt(basicGui::prompts());
        }
        // One title from each of the two blocks. A prompt swallowed in either would leave a single
        // one.
        QCOMPARE(prompts.askedTitles().size(), 2);
    }

    // The answer an unattended question takes is the one Escape gives in Qt's own message box;
    // a box that Escape cannot close answers No when it has it, else no button.
    void theUnattendedAnswerIsTheEscapeButton_data()
    {
        QTest::addColumn<int>("buttons");
        using B = QMessageBox;
        // The sets cover a Cancel button, a lone Abort, Close or No, two buttons of the No kind,
        // and sets where Escape finds no button at all.
        const QList<QPair<const char*, QMessageBox::StandardButtons>> sets {
            {"Yes No", B::Yes | B::No}, {"Yes No Cancel", B::Yes | B::No | B::Cancel},
            {"Ok Cancel", B::Ok | B::Cancel},
            {"Save Discard Cancel", B::Save | B::Discard | B::Cancel},
            {"Yes Abort", B::Yes | B::Abort},
            {"Yes YesToAll No Abort", B::Yes | B::YesToAll | B::No | B::Abort},
            {"Yes YesToAll No Cancel", B::Yes | B::YesToAll | B::No | B::Cancel},
            {"Yes No NoToAll", B::Yes | B::No | B::NoToAll},
            {"Yes YesToAll No NoToAll", B::Yes | B::YesToAll | B::No | B::NoToAll},
            {"Abort Retry Ignore", B::Abort | B::Retry | B::Ignore}, {"Ok Close", B::Ok | B::Close},
            {"Save Discard", B::Save | B::Discard}, {"Yes YesToAll", B::Yes | B::YesToAll}};
        for (const auto& [name, set] : sets)
            QTest::newRow(name) << int(set);
    }
    void theUnattendedAnswerIsTheEscapeButton()
    {
        QFETCH(int, buttons);
        const auto set = QMessageBox::StandardButtons(buttons);
        int escaped = -2;
        {
            // The null pointer brings in the default service and returns the one installed by the
            // tests. The guard puts it back when this block ends, before the scripted prompts are
            // created.
            basicGui::IPromptService* tests = basicGui::setPromptService(nullptr);
            const auto restore = qScopeGuard([tests] { basicGui::setPromptService(tests); });
            QMessageBox box(QMessageBox::Question, QStringLiteral("Q"), QStringLiteral("?"), set);
            whenModal<QMessageBox>([](QMessageBox* shown) {
                QTest::keyClick(shown, Qt::Key_Escape);
                // Gives Escape 100 ms to close the box. One still open then has no escape button
                // and is ended with NoButton, or exec would not return. The box is the timer's
                // context, so the call is dropped if the box is gone by then.
                QTimer::singleShot(100, shown, [shown] {
                    if (shown->isVisible())
                        shown->done(int(QMessageBox::NoButton));
                });
            });
            escaped = box.exec();
        }
        // For Yes, No and NoToAll, Escape finds two buttons of the No kind and closes nothing, so
        // exec gives NoButton and the expected answer becomes No. Save and Discard have no No, so
        // NoButton stays expected.
        if (escaped == int(QMessageBox::NoButton) && (set & QMessageBox::No))
            escaped = int(QMessageBox::No);
        testSupport::ScopedPrompts prompts;
        const basic::ScriptedCall command(basic::ScriptedCall::Attendance::Unattended);
        QCOMPARE(int(basicGui::question(nullptr, QStringLiteral("Q"), QStringLiteral("?"), set)),
            escaped);
    }

    // Every prompt is the user's wait while it runs, the chooser as the message box.
    void everyPromptIsTheUsersWait()
    {
        // Notes the depth of the user's wait on entry and then hands the call on to the scripted
        // prompts, so the answers stay the same as without it.
        struct Watching : testSupport::ScopedPrompts
        {
            QMessageBox::StandardButton message(QWidget* parent, Icon icon, const QString& title,
                const QString& text, QMessageBox::StandardButtons buttons,
                QMessageBox::StandardButton defaultButton) override
            {
                depths << basic::UserWait::depth();
                return ScopedPrompts::message(parent, icon, title, text, buttons, defaultButton);
            }
            QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                const QString& filter) override
            {
                depths << basic::UserWait::depth();
                // Holds the chooser open for 120 ms, which gives the waited time something to
                // measure.
                QTest::qWait(120);
                return ScopedPrompts::openFileName(parent, caption, dir, filter);
            }
            int runDialog(QDialog* dialog) override
            {
                depths << basic::UserWait::depth();
                return ScopedPrompts::runDialog(dialog);
            }
            QList<int> depths;
        } prompts;
        // The counter may already hold waits from earlier prompts, so the test compares the
        // difference.
        const qint64 before = basic::UserWait::waitedAt(0);
        basicGui::question(nullptr, QStringLiteral("Q"), QStringLiteral("?"));
        basicGui::prompts().openFileName(nullptr, QStringLiteral("Open"), QString(), QString());
        QDialog dialog;
        basicGui::prompts().runDialog(&dialog);
        // Each override already sees a depth of 1, so the wait begins before the installed service
        // is reached. A 2 would mean that waits were nested for one prompt.
        QCOMPARE(prompts.depths, QList<int>({1, 1, 1}));
        QCOMPARE(basic::UserWait::depth(), 0);
        QVERIFY(basic::UserWait::waitedAt(0) - before >= 120);
    }

    void unansweredPromptsAreCancelledAndCounted()
    {
        testSupport::ScopedPrompts prompts;
        // With an empty queue the message answers Cancel, not the Yes that is listed first.
        QCOMPARE(basicGui::warning(nullptr, QStringLiteral("Save"), QStringLiteral("Save changes?"),
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel),
            QMessageBox::Cancel);
        bool ok = true;
        QVERIFY(basicGui::prompts()
                    .text(nullptr, QStringLiteral("Name"), QString(), QString(), &ok)
                    .isEmpty());
        QVERIFY(!ok);
        // Both prompts count, so a test can notice a dialog it did not plan for by checking for 0.
        QCOMPARE(prompts.unexpectedPrompts(), 2);
    }

    // A chooser started on a missing folder opens in the nearest folder that exists, with
    // nothing of the missing path in its name field; a save chooser keeps the proposed name.
    void choosersStartInAnExistingFolder_data()
    {
        // The start and the expected folder are relative to a temporary home in which just
        // "models" exists. An empty folder stands for the home itself.
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        for (const char* chooser : {"open", "openMany", "folder"}) {
            QTest::addRow("%s missing", chooser) << chooser << "Documents" << "" << "";
            // Neither "Documents" nor "Documents/BCF" exists, so the search has to climb two
            // levels to reach the home folder.
            QTest::addRow("%s two missing", chooser) << chooser << "Documents/BCF" << "" << "";
            QTest::addRow("%s existing", chooser) << chooser << "models" << "models" << "";
        }
        // Only the folder part of a save path is replaced: the chooser moves up to the home folder
        // and still proposes "Clashes.pdf".
        QTest::newRow("save in a missing folder")
            << "save" << "Documents/Clashes.pdf" << "" << "Clashes.pdf";
        QTest::newRow("save in an existing folder")
            << "save" << "models/Clashes.pdf" << "models" << "Clashes.pdf";
    }

    void choosersStartInAnExistingFolder()
    {
        QFETCH(QString, chooser);
        QFETCH(QString, start);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("models")));
        basicGui::IPromptService* tests = basicGui::setPromptService(nullptr);
        const auto restore = qScopeGuard([tests] { basicGui::setPromptService(tests); });
        QString shownFolder;
        // Most rows expect an empty name, so this start value makes them fail if the chooser does
        // not appear.
        QString shownName = QStringLiteral("not shown");
        whenModal<QFileDialog>([&shownFolder, &shownName](QFileDialog* dialog) {
            shownFolder = dialog->directory().absolutePath();
            // Found by the object name that Qt's own file dialog gives its name field. The values
            // are read before reject, while the dialog is still up.
            const auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            shownName = edit ? edit->text() : QString();
            dialog->reject();
        });
        const QString path = home.filePath(start);
        basicGui::IPromptService& service = basicGui::prompts();
        if (chooser == QLatin1String("open"))
            service.openFileName(nullptr, QStringLiteral("Open"), path, QString());
        else if (chooser == QLatin1String("openMany"))
            service.openFileNames(nullptr, QStringLiteral("Open"), path, QString());
        else if (chooser == QLatin1String("folder"))
            service.existingDirectory(nullptr, QStringLiteral("Folder"), path);
        else
            service.saveFileName(nullptr, QStringLiteral("Save"), path, QStringLiteral("*.pdf"));
        // With an empty folder the joined path ends in a slash, which cleanPath removes to match
        // the dialog's absolute path.
        QCOMPARE(shownFolder, QDir::cleanPath(home.path() + QLatin1Char('/') + folder));
        QCOMPARE(shownName, name);
    }

    // Notices of calls nobody watches never pile up: the next takes the place of the one
    // on the screen, which the user still closes with its OK.
    void noticesTakeEachOthersPlace()
    {
        basicGui::IPromptService* tests = basicGui::setPromptService(nullptr);
        const auto restore = qScopeGuard([tests] { basicGui::setPromptService(tests); });
        QWidget window;
        window.show();
        for (int i = 1; i <= 3; ++i) {
            // A new call for each turn, ended before the next begins, so the notices replace each
            // other across calls and not just within one.
            const basic::ScriptedCall call;
            basicGui::warning(&window, QStringLiteral("Export %1").arg(i),
                QStringLiteral("Export %1 failed.").arg(i));
        }
        QList<QMessageBox*> boxes = shownBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first()->windowTitle(), QStringLiteral("Export 3"));
        QCOMPARE(boxes.first()->text(), QStringLiteral("Export 3 failed."));
        QCOMPARE(boxes.first()->icon(), QMessageBox::Warning);
        // The notice must not block the window, since the script has already gone on.
        QVERIFY(!boxes.first()->isModal());
        QTest::mouseClick(boxes.first()->button(QMessageBox::Ok), Qt::LeftButton);
        // Closing may need some turns of the event loop, so the check is repeated until the box is
        // gone or the time runs out.
        QTRY_VERIFY(shownBoxes().isEmpty());
        // After it was closed, the next notice stands again.
        basicGui::prompts().notice(&window, basicGui::IPromptService::Icon::Information,
            QStringLiteral("Save"), QStringLiteral("Saved."));
        // Fetched again, because the earlier pointer belongs to the box that was closed.
        boxes = shownBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first()->text(), QStringLiteral("Saved."));
        boxes.first()->close();
    }

    // A prompt asked for a panel stands over its window and keeps the normal look of its
    // buttons, not the panel's: a notice and a box that waits.
    void promptsOfAPanelKeepTheirButtonsLook()
    {
        basicGui::IPromptService* tests = basicGui::setPromptService(nullptr);
        const auto restore = qScopeGuard([tests] { basicGui::setPromptService(tests); });
        GreyButtonsWindow grey;
        // The panel is passed as parent, but the box is expected to belong to the panel's window,
        // which has no style sheet. That keeps the grey text away from its button.
        basicGui::prompts().notice(grey.panel, basicGui::IPromptService::Icon::Warning,
            QStringLiteral("Add Document"), QStringLiteral("Document [a.obj] already added."));
        const QList<QMessageBox*> boxes = shownBoxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(okButtonReads(boxes.first()));
        QCOMPARE(boxes.first()->parentWidget(), &grey.window);
        boxes.first()->close();

        // Starts as false, so the test also fails if no box came up to be checked.
        bool reads = false;
        // Set up before the warning, which waits for the click made here. Without that click the
        // test would hang.
        whenModal<QMessageBox>([&reads](QMessageBox* box) {
            reads = okButtonReads(box);
            box->button(QMessageBox::Ok)->click();
        });
        QCOMPARE(basicGui::warning(grey.panel, QStringLiteral("Add Document"),
                     QStringLiteral("Document [a.obj] already added.")),
            QMessageBox::Ok);
        QVERIFY(reads);
    }

    // The default service shows Qt's printer dialogs.
    void defaultPrinterDialogs()
    {
        basicGui::IPromptService* tests = basicGui::setPromptService(nullptr);
        const auto restore = qScopeGuard([tests] { basicGui::setPromptService(tests); });
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageOrientation(QPageLayout::Portrait);
        whenModal<QPageSetupDialog>([](QPageSetupDialog* dialog) {
            // The radio button is found by its object name in Qt's own page setup dialog.
            // Landscape is chosen and then rejected first, to show that the service returns false
            // even after a change in the dialog.
            dialog->findChild<QRadioButton*>(QStringLiteral("landscape"))->click();
            dialog->reject();
        });
        QVERIFY(!basicGui::prompts().pageSetup(nullptr, &printer));
        whenModal<QPageSetupDialog>([](QPageSetupDialog* dialog) {
            dialog->findChild<QRadioButton*>(QStringLiteral("landscape"))->click();
            // The same choice, now accepted, must arrive in the printer that was passed in, which
            // started in portrait.
            dialog->accept();
        });
        QVERIFY(basicGui::prompts().pageSetup(nullptr, &printer));
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);

        QString title;
        // Writes into a local variable by reference, which holds because print returns only after
        // this action has closed the dialog.
        whenModal<QPrintDialog>([&title](QPrintDialog* dialog) {
            title = dialog->windowTitle();
            dialog->reject();
        });
        QVERIFY(!basicGui::prompts().print(nullptr, QStringLiteral("Print Document"), &printer));
        QCOMPARE(title, QStringLiteral("Print Document"));

        QSize shown;
        whenModal<QPrintPreviewDialog>([&shown](QPrintPreviewDialog* dialog) {
            // Read while the preview is up, to check that the service opens it in the size it was
            // given.
            shown = dialog->size();
            dialog->reject();
        });
        int paints = 0;
        basicGui::prompts().printPreview(
            nullptr, &printer, QSize(550, 800), [&paints](QPrinter*) { ++paints; });
        QCOMPARE(shown, QSize(550, 800));
        // The preview may ask for the pages more than once, for example after a new layout, so the
        // test sets a lower limit and no exact count.
        QVERIFY(paints >= 1);
    }
};

VELMAR_TEST(TestPromptService)
#include "tst_promptservice.moc"
