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
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Runs the action on the next modal dialog of the given class once it runs.
template <typename Dialog> void whenModal(std::function<void(Dialog*)> action)
{
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

} // namespace

class TestPromptService : public QObject
{
    Q_OBJECT

private slots:
    void scriptedAnswersAreUsedInOrder()
    {
        testSupport::ScopedPrompts prompts;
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
        prompts.enqueue(int(QMessageBox::No));
        QStringList noted;
        {
            const basic::ScriptedCall call;
            QVERIFY(basic::ScriptedCall::active());
            QCOMPARE(
                basicGui::warning(nullptr, QStringLiteral("Export"), QStringLiteral("It fails.")),
                QMessageBox::Ok);
            QCOMPARE(basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Critical,
                         QStringLiteral("Save"), QStringLiteral("Read the log."),
                         QMessageBox::Close, QMessageBox::NoButton),
                QMessageBox::Close);
            {
                const basic::ScriptedCall inner;
                basicGui::information(nullptr, QStringLiteral("Inner"), QStringLiteral("Done."));
            }
            QCOMPARE(basicGui::question(nullptr, QStringLiteral("Delete"), QStringLiteral("Sure?")),
                QMessageBox::No);
            {
                const basic::UserWait wait;
                QVERIFY(!basic::ScriptedCall::active());
                basicGui::information(nullptr, QStringLiteral("Window"), QStringLiteral("Asked."));
            }
            noted = call.notices();
        }
        QVERIFY(!basic::ScriptedCall::active());
        QCOMPARE(noted, QStringList({"Export: It fails.", "Save: Read the log.", "Inner: Done."}));
        QCOMPARE(prompts.notices(), noted);
        QCOMPARE(
            prompts.askedTitles(), QStringList({"Export", "Save", "Inner", "Delete", "Window"}));
        QCOMPARE(prompts.pendingAnswers(), 0);
        QCOMPARE(prompts.unexpectedPrompts(), 1);
    }

    // Every prompt is the user's wait while it runs, the chooser as the message box.
    void everyPromptIsTheUsersWait()
    {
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
        const qint64 before = basic::UserWait::waitedAt(0);
        basicGui::question(nullptr, QStringLiteral("Q"), QStringLiteral("?"));
        basicGui::prompts().openFileName(nullptr, QStringLiteral("Open"), QString(), QString());
        QDialog dialog;
        basicGui::prompts().runDialog(&dialog);
        QCOMPARE(prompts.depths, QList<int>({1, 1, 1}));
        QCOMPARE(basic::UserWait::depth(), 0);
        QVERIFY(basic::UserWait::waitedAt(0) - before >= 120);
    }

    void unansweredPromptsAreCancelledAndCounted()
    {
        testSupport::ScopedPrompts prompts;
        QCOMPARE(basicGui::warning(nullptr, QStringLiteral("Save"), QStringLiteral("Save changes?"),
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel),
            QMessageBox::Cancel);
        bool ok = true;
        QVERIFY(basicGui::prompts()
                    .text(nullptr, QStringLiteral("Name"), QString(), QString(), &ok)
                    .isEmpty());
        QVERIFY(!ok);
        QCOMPARE(prompts.unexpectedPrompts(), 2);
    }

    // A chooser started on a missing folder opens in the nearest folder that exists, with
    // nothing of the missing path in its name field; a save chooser keeps the proposed name.
    void choosersStartInAnExistingFolder_data()
    {
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        for (const char* chooser : {"open", "openMany", "folder"}) {
            QTest::addRow("%s missing", chooser) << chooser << "Documents" << "" << "";
            QTest::addRow("%s two missing", chooser) << chooser << "Documents/BCF" << "" << "";
            QTest::addRow("%s existing", chooser) << chooser << "models" << "models" << "";
        }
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
        QString shownName = QStringLiteral("not shown");
        whenModal<QFileDialog>([&shownFolder, &shownName](QFileDialog* dialog) {
            shownFolder = dialog->directory().absolutePath();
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
        QCOMPARE(shownFolder, QDir::cleanPath(home.path() + QLatin1Char('/') + folder));
        QCOMPARE(shownName, name);
    }

    // The default service shows Qt's printer dialogs.
    void defaultPrinterDialogs()
    {
        basicGui::IPromptService* tests = basicGui::setPromptService(nullptr);
        const auto restore = qScopeGuard([tests] { basicGui::setPromptService(tests); });
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageOrientation(QPageLayout::Portrait);
        whenModal<QPageSetupDialog>([](QPageSetupDialog* dialog) {
            dialog->findChild<QRadioButton*>(QStringLiteral("landscape"))->click();
            dialog->reject();
        });
        QVERIFY(!basicGui::prompts().pageSetup(nullptr, &printer));
        whenModal<QPageSetupDialog>([](QPageSetupDialog* dialog) {
            dialog->findChild<QRadioButton*>(QStringLiteral("landscape"))->click();
            dialog->accept();
        });
        QVERIFY(basicGui::prompts().pageSetup(nullptr, &printer));
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);

        QString title;
        whenModal<QPrintDialog>([&title](QPrintDialog* dialog) {
            title = dialog->windowTitle();
            dialog->reject();
        });
        QVERIFY(!basicGui::prompts().print(nullptr, QStringLiteral("Print Document"), &printer));
        QCOMPARE(title, QStringLiteral("Print Document"));

        QSize shown;
        whenModal<QPrintPreviewDialog>([&shown](QPrintPreviewDialog* dialog) {
            shown = dialog->size();
            dialog->reject();
        });
        int paints = 0;
        basicGui::prompts().printPreview(
            nullptr, &printer, QSize(550, 800), [&paints](QPrinter*) { ++paints; });
        QCOMPARE(shown, QSize(550, 800));
        QVERIFY(paints >= 1);
    }
};

VELMAR_TEST(TestPromptService)
#include "tst_promptservice.moc"
