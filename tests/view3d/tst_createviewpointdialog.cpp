/*
 * Checks the Create Viewpoint dialog at three levels: as a widget driven by simulated keys and
 * clicks, as a dialog run by the prompt service, and through askCreateViewpoint, which adds the
 * question about a name already taken. For the last two, a ScopedPrompts object is made first and
 * the answers are queued in the order the prompts come. The recorded titles and texts and the
 * count of unexpected prompts then tell what was asked.
 */
#include <xqtgl/createviewpointdialog.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using xqtglGui::CreateViewpointDialog;

namespace {

// Four bare bools in a row are easy to swap: the order is visible, selected, show dimensioning,
// save dimensioning, so options(true, false, false, false) ticks the visible box alone.
CreateViewpointDialogOptions options(
    bool saveVisible, bool saveSelected, bool showDimensioning, bool saveDimensioning)
{
    CreateViewpointDialogOptions result;
    result.saveVisible = saveVisible;
    result.saveSelected = saveSelected;
    result.showDimensioning = showDimensioning;
    result.saveDimensioning = saveDimensioning;
    return result;
}

} // namespace

// addColumn and QFETCH pass values through Qt's meta-type system, so the type has to be declared
// to it, at global scope and ahead of its first use in a data function.
Q_DECLARE_METATYPE(CreateViewpointDialogOptions)

class TestCreateViewpointDialog : public QObject
{
    Q_OBJECT

private slots:
    void optionsSetTheInitialState_data()
    {
        QTest::addColumn<CreateViewpointDialogOptions>("options");
        QTest::newRow("visible only") << options(true, false, false, false);
        QTest::newRow("selected only") << options(false, true, false, false);
        QTest::newRow("dimensioning shown") << options(true, true, true, true);
        // The hidden row keeps the state it was given.
        QTest::newRow("dimensioning hidden but checked") << options(false, false, false, true);
    }

    void optionsSetTheInitialState()
    {
        QFETCH(CreateViewpointDialogOptions, options);
        CreateViewpointDialog dialog(nullptr, &options);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Create Viewpoint"));
        QCOMPARE(dialog.objectName(), QStringLiteral("CreateViewpointDialog"));
        QCOMPARE(dialog.name(), QString());
        QCOMPARE(dialog.saveVisible(), options.saveVisible);
        QCOMPARE(dialog.saveSelected(), options.saveSelected);
        QCOMPARE(dialog.saveDimensioning(), options.saveDimensioning);
        // isVisible() is true only when the parents are shown too, so the frame can be judged only
        // after the dialog is on screen; before that it reads false even in the row that shows
        // dimensioning.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* dimensions = dialog.findChild<QFrame*>(QStringLiteral("frameSaveDimensions"));
        QVERIFY(dimensions);
        QCOMPARE(dimensions->isVisible(), options.showDimensioning);
        // pixmap() returns a pointer that is null when the label has none, so this check also
        // guards the dereference on the next line.
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("labelHeaderIcon"))->pixmap());
        QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("labelHeaderIcon"))->pixmap()->isNull());
    }

    void buttonsAcceptOrReject_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("Create") << QStringLiteral("pushButtonOK") << int(QDialog::Accepted);
        QTest::newRow("Cancel") << QStringLiteral("pushButtonCancel") << int(QDialog::Rejected);
    }

    void buttonsAcceptOrReject()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        const CreateViewpointDialogOptions initial = options(true, false, false, false);
        CreateViewpointDialog dialog(nullptr, &initial);
        auto* pushButton = dialog.findChild<QPushButton*>(button);
        QVERIFY(pushButton);
        // The spy records only signals sent after it is made, so it comes before the click. The
        // dialog is opened with show() instead of exec(), which would block here until the dialog
        // was closed.
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("lineEditName")), " View 1 ");
        QTest::mouseClick(pushButton, Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        // The typed name stays readable after Cancel as well, since both rows run the comparison
        // below.
        QCOMPARE(dialog.result(), result);
        // Not trimmed.
        QCOMPARE(dialog.name(), QStringLiteral(" View 1 "));
    }

    void createWithAnEmptyNameAccepts()
    {
        CreateViewpointDialog dialog(nullptr, nullptr);
        dialog.show();
        QTest::mouseClick(
            dialog.findChild<QPushButton*>(QStringLiteral("pushButtonOK")), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.name(), QString());
    }

    void runThroughThePromptService_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saveSelected");
        QTest::addColumn<bool>("saveDimensioning");
        // A map fills the fields by object name and accepts; a plain true accepts without a change
        // and false rejects. The dimensioning box takes its value here although showDimensioning
        // is false in the initial options.
        QTest::newRow("filled in")
            << QVariant(QVariantMap {{"lineEditName", "Entrance"}, {"checkBoxSaveSelected", true},
                   {"checkBoxSaveDimensioning", true}})
            << int(QDialog::Accepted) << QStringLiteral("Entrance") << true << true;
        QTest::newRow("accepted as it is")
            << QVariant(true) << int(QDialog::Accepted) << QString() << false << false;
        QTest::newRow("cancelled")
            << QVariant(false) << int(QDialog::Rejected) << QString() << false << false;
    }

    void runThroughThePromptService()
    {
        QFETCH(QVariant, answer);
        QFETCH(int, result);
        QFETCH(QString, name);
        QFETCH(bool, saveSelected);
        QFETCH(bool, saveDimensioning);
        testSupport::ScopedPrompts prompts;
        prompts.enqueue(answer);
        const CreateViewpointDialogOptions initial = options(true, false, false, false);
        CreateViewpointDialog dialog(nullptr, &initial);
        QCOMPARE(basicGui::prompts().runDialog(&dialog), result);
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Create Viewpoint")});
        QCOMPARE(prompts.unexpectedPrompts(), 0);
        QCOMPARE(dialog.result(), result);
        QCOMPARE(dialog.name(), name);
        QVERIFY(dialog.saveVisible());
        QCOMPARE(dialog.saveSelected(), saveSelected);
        QCOMPARE(dialog.saveDimensioning(), saveDimensioning);
    }

    void scriptedAnswerNamingNoFieldIsUnexpected()
    {
        testSupport::ScopedPrompts prompts;
        // No field has this key, so the answer counts as one unexpected prompt and the name stays
        // empty; the entry is not skipped silently.
        prompts.enqueue(QVariantMap {{"lineEditNmae", "Typo"}});
        CreateViewpointDialog dialog(nullptr, nullptr);
        basicGui::prompts().runDialog(&dialog);
        QCOMPARE(prompts.unexpectedPrompts(), 1);
        QCOMPARE(dialog.name(), QString());
    }

    void askingOverwritesOrRenamesAnExistingName_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QVariant>("question");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("overwrite");
        // An invalid QVariant stands for a row in which the name is free and no question may
        // follow the dialog.
        const QVariant noQuestion;
        QTest::newRow("new name") << "Garden" << noQuestion << "Garden" << false;
        QTest::newRow("existing, overwrite")
            << "Entrance" << QVariant(int(QMessageBox::Yes)) << "Entrance" << true;
        // No still creates the viewpoint, under a free name: Entrance and Entrance~(2) are both
        // taken in the list passed below, so the next one is Entrance~(3).
        QTest::newRow("existing, new name")
            << "Entrance" << QVariant(int(QMessageBox::No)) << "Entrance~(3)" << false;
        // Only the exact name is taken.
        QTest::newRow("other letter case") << "entrance" << noQuestion << "entrance" << false;
        QTest::newRow("empty name stays empty") << "" << noQuestion << "" << false;
    }

    void askingOverwritesOrRenamesAnExistingName()
    {
        QFETCH(QString, entered);
        QFETCH(QVariant, question);
        QFETCH(QString, name);
        QFETCH(bool, overwrite);
        testSupport::ScopedPrompts prompts;
        // Answers are used in the order they are queued: first the dialog's, then the one for the
        // question.
        prompts.enqueue(QVariantMap {{"lineEditName", entered}, {"checkBoxSaveSelected", true}});
        if (question.isValid())
            prompts.enqueue(question);
        // saveSelected starts false and is turned on by the scripted answer, while saveVisible and
        // saveDimensioning come from here, so the checks at the end cover both sources.
        const CreateViewpointDialogOptions initial = options(true, false, true, true);
        xqtglGui::CreateViewpointAnswers answers;
        QVERIFY(xqtglGui::askCreateViewpoint(nullptr, initial,
            {QStringLiteral("Entrance"), QStringLiteral("Entrance~(2)"), QStringLiteral("Roof")},
            &answers));
        QCOMPARE(prompts.unexpectedPrompts(), 0);
        QCOMPARE(prompts.askedTitles().size(), question.isValid() ? 2 : 1);
        if (question.isValid()) {
            // Both prompts carry the same title, so it takes the text to tell the question from
            // the dialog.
            QCOMPARE(prompts.askedTitles().last(), QStringLiteral("Create Viewpoint"));
            QCOMPARE(prompts.askedTexts().last(),
                QStringLiteral("Viewpoint [Entrance] already exists.\nOverwrite existing "
                               "viewpoint?\n\nOtherwise a new Viewpoint with a new name will be "
                               "created."));
        }
        QCOMPARE(answers.name, name);
        QCOMPARE(answers.overwrite, overwrite);
        QVERIFY(answers.saveVisible);
        QVERIFY(answers.saveSelected);
        QVERIFY(answers.saveDimensioning);
    }

    void askingCancelledAsksNothingElse()
    {
        testSupport::ScopedPrompts prompts;
        prompts.enqueue(false);
        xqtglGui::CreateViewpointAnswers answers;
        answers.name = QStringLiteral("kept");
        // Cancelling returns false and leaves the caller's name as it was, so it must still be
        // what was put in before.
        QVERIFY(!xqtglGui::askCreateViewpoint(
            nullptr, CreateViewpointDialogOptions(), {QStringLiteral("kept")}, &answers));
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Create Viewpoint")});
        QCOMPARE(answers.name, QStringLiteral("kept"));
    }
};

VELMAR_TEST(TestCreateViewpointDialog)

#include "tst_createviewpointdialog.moc"
