#include <basicGui/promptservice.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>

#include <QApplication>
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
