#pragma once

#include <basic/progress.h>

#include <QDialog>

class QAction;
class QCheckBox;
class QColor;
class QDateEdit;
class QFont;
class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;
class QToolButton;

namespace domainDB {
class DataBaseModel;
}

namespace velmarCoreGui {

class TextEditToolsWidget;

// The question of closing a project: save it, do not save it, or return to it, with a comment
// about the latest changes (valid till a date) and, while the property database is a checked-out
// local copy, its check-in. The dialog itself saves nothing; its caller reads the answer.
class SaveProjectDialog : public QDialog, public basic::IProgress
{
    Q_OBJECT

public:
    enum Answer { Cancelled = 0, Save = 1, DoNotSave = 2 };

    SaveProjectDialog(QWidget* parent, Qt::WindowFlags flags);
    ~SaveProjectDialog() override;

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
    // The popup with the comment's format controls; hidden until showFormatTools.
    TextEditToolsWidget* formatTools() const { return m_formatTools; }

    // The check-in's report lines show in the progress label.
    void setProgress(double) override { }
    void message(const QString& text) override;
    void error(const QString&) override { }
    void status(const QString& text) override;

public slots:
    void onYesClicked();
    void onNoClicked();
    void onCancelClicked();
    // Opens the format popup with its bottom-right corner on the button's.
    void showFormatTools();
    // Relabels the answers by whether there is a comment.
    void onCommentTextChanged();
    // Clears the comment, keeping it for the next click, which puts it back.
    void onClearCommentTextClicked();
    void onCheckInClicked();
    // After a check-in only the three answers are left.
    void onDbCheckedIn();

private slots:
    void textBold();
    void textUnderline();
    void textItalic();
    void textFamily(const QString& family);
    void textSize(const QString& size);
    void textStyle(int style);
    void textColor();
    void textBgColor();
    void textAlign(QAction* action);
    void textAlignLeft(bool checked);
    void textAlignRight(bool checked);
    void textAlignCenter(bool checked);
    void textAlignJustify(bool checked);
    void fontChanged(const QFont& font);
    void colorChanged(const QColor& color);
    void bgColorChanged(const QColor& color);
    void alignmentChanged(Qt::Alignment alignment);

private:
    void createActions();
    void bindFormatTools();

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
    QToolButton* m_toolButtonFormatTools;
    TextEditToolsWidget* m_formatTools = nullptr;
    QAction* m_actionTextBold = nullptr;
    QAction* m_actionTextUnderline = nullptr;
    QAction* m_actionTextItalic = nullptr;
    QAction* m_actionTextColor = nullptr;
    QAction* m_actionTextBgColor = nullptr;
    QAction* m_actionAlignLeft = nullptr;
    QAction* m_actionAlignCenter = nullptr;
    QAction* m_actionAlignRight = nullptr;
    QAction* m_actionAlignJustify = nullptr;
};

} // namespace velmarCoreGui
