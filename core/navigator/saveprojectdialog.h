#pragma once

#include <basic/progress.h>

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;

namespace domainDB {
class DataBaseModel;
}

namespace velmarCoreGui {

// The question of closing a project: save it, do not save it, or return to it, with a comment
// about the latest changes (valid till a date) and, while the property database is a checked-out
// local copy, its check-in. The dialog itself saves nothing; its caller reads the answer.
class SaveProjectDialog : public QDialog, public basic::IProgress
{
    Q_OBJECT

public:
    enum Answer { Cancelled = 0, Save = 1, DoNotSave = 2 };

    SaveProjectDialog(QWidget* parent, Qt::WindowFlags flags);

    // The property database whose local copy the dialog checks in; not owned.
    void setDatabase(domainDB::DataBaseModel* database);
    // The project file's name without folder; empty when the project has no file yet.
    void setProjectFileName(const QString& name) { m_projectFileName = name; }
    // -1 until an answer button was pressed.
    int resultCode() const { return m_resultCode; }

    QFrame* checkInFrame() const { return m_frameCheckInDatabase; }
    QLabel* warningLabel() const { return m_labelWarning; }
    QLabel* titleLabel() const { return m_labelTitle; }
    QDateEdit* validTillEdit() const { return m_dateEdit; }
    QTextEdit* commentEdit() const { return m_textEditComment; }

    // The check-in's report lines show in the progress label.
    void setProgress(double) override { }
    void message(const QString& text) override;
    void error(const QString&) override { }
    void status(const QString& text) override;

public slots:
    void onYesClicked();
    void onNoClicked();
    void onCancelClicked();
    // Relabels the answers by whether there is a comment.
    void onCommentTextChanged();
    // Clears the comment, keeping it for the next click, which puts it back.
    void onClearCommentTextClicked();
    void onCheckInClicked();
    // After a check-in only the three answers are left.
    void onDbCheckedIn();

private:
    QString m_projectFileName;
    // The comment's HTML taken by the last clear; empty when there is nothing to put back.
    QString m_clearedComment;
    domainDB::DataBaseModel* m_database = nullptr;
    int m_resultCode = -1;
    QLabel* m_labelTitle;
    QLabel* m_labelHeader;
    QTextEdit* m_textEditComment;
    QFrame* m_frameValid;
    QCheckBox* m_checkBoxHasDate;
    QDateEdit* m_dateEdit;
    QLabel* m_labelWarning;
    QFrame* m_frameCheckInDatabase;
    QPushButton* m_pushButtonCheckIn;
    QLabel* m_labelProgress;
    QPushButton* m_pushButtonYes;
    QPushButton* m_toolButtonClear;
    QPushButton* m_pushButtonNo;
    QPushButton* m_pushButtonCancel;
};

} // namespace velmarCoreGui
