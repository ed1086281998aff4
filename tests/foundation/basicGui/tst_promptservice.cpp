#include <basicGui/promptservice.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>

#include <QtTest>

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
        QCOMPARE(basicGui::prompts().openFileName(nullptr, QStringLiteral("Open"), QString(), QString()),
            QStringLiteral("/tmp/model.xml"));
        QCOMPARE(prompts.askedTitles(), QStringList({ QStringLiteral("Delete"), QStringLiteral("Open") }));
        QCOMPARE(prompts.unexpectedPrompts(), 0);
    }

    void unansweredPromptsAreCancelledAndCounted()
    {
        testSupport::ScopedPrompts prompts;
        QCOMPARE(basicGui::warning(nullptr, QStringLiteral("Save"), QStringLiteral("Save changes?"),
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel),
            QMessageBox::Cancel);
        bool ok = true;
        QVERIFY(basicGui::prompts().text(nullptr, QStringLiteral("Name"), QString(), QString(), &ok).isEmpty());
        QVERIFY(!ok);
        QCOMPARE(prompts.unexpectedPrompts(), 2);
    }
};

VELMAR_TEST(TestPromptService)
#include "tst_promptservice.moc"
