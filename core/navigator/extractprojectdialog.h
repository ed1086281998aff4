#pragma once

#include <basic/progress.h>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;

namespace velmarCore {
class NavigatorProject;
}

namespace velmarCoreGui {

// Unpacks a packed project archive into a folder that the user confirms or chooses and opens
// the unpacked project, showing the navigator's report lines as they come. Closing after an
// extraction that unpacked and opened the project accepts the dialog; closing before one, or
// after one that failed, rejects it.
class ExtractProjectDialog : public QDialog, public basic::IProgress
{
    Q_OBJECT

public:
    ExtractProjectDialog(
        velmarCore::NavigatorProject* navigator, QWidget* parent, Qt::WindowFlags flags);

    // Shows the archive and proposes the folder of its name beside it; back to the ready state.
    void setProjectArchive(const QString& archive);
    QString outputDirectory() const;
    bool isExtractionStarted() const { return m_extractionStarted; }
    bool isExtractionSucceeded() const { return m_extractionSucceeded; }

    // Accepting before any extraction (a scripted answer, say) runs the extraction first; the
    // dialog then ends as closing it would.
    void accept() override;

    void setProgress(double fraction) override;
    // Appended to the report as a paragraph (rich text), then pending events are processed.
    void message(const QString& text) override;
    void status(const QString& text) override;

public slots:
    void chooseOutputDirectory();
    void extractProject();
    void onCloseClicked();

private:
    velmarCore::NavigatorProject* m_navigator;
    // Ends the dialog after an extraction: accepted only when it succeeded.
    void finish();

    bool m_extractionStarted = false;
    bool m_extractionSucceeded = false;
    QLabel* m_labelProjectArchive = nullptr;
    QLineEdit* m_lineEditOutputDirectory = nullptr;
    QPushButton* m_pushButtonChooseOutputDirectory = nullptr;
    QTextBrowser* m_textBrowser = nullptr;
    QPushButton* m_pushButtonOK = nullptr;
    QPushButton* m_pushButtonCancel = nullptr;
};

} // namespace velmarCoreGui
