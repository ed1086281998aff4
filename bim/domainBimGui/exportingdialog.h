#pragma once

#include <domainBimGui/progresslogdialog.h>

class QProgressBar;
class QPushButton;

namespace domainBimGui {

// The shared dialog of model, project and property-database exports: a log of message and
// error lines, a status line, a progress bar and one button, which is Abort while an abortable
// export runs and Close once the caller has switched the dialog to its finished state.
class ExportingDialog : public ProgressLogDialog
{
    Q_OBJECT

public:
    explicit ExportingDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ExportingDialog() override;

    // The bar shows the fraction in percent, truncated and kept within 0 to 100; pending
    // events are processed.
    void setProgress(double fraction) override;
    // The text (HTML or plain) becomes a new paragraph of the log.
    void message(const QString& text) override;
    // The text becomes a new red paragraph of the log.
    void error(const QString& text) override;
    // Whether the user pressed Abort.
    bool isCanceled() const override;

    // True turns the button into Abort, false hides it.
    void setAbortButton(bool abortable);
    // The button becomes Close and is shown, the log is scrolled to its end, and the dialog
    // runs modally until it closes, by itself after delayMs (above 0) unless the user has
    // started reading the log.
    void setFinished(int delayMs);

public slots:
    // Abort asks the export to stop (and says so in the log); Close closes the dialog.
    void onButtonCloseClicked();

private:
    // Adds one paragraph and processes pending events.
    void appendParagraph(const QString& html);

    QProgressBar* m_progressBar = nullptr;
    QPushButton* m_button = nullptr;
    bool m_abortRequested = false;
    // The button currently reads Abort.
    bool m_abortable = false;
};

} // namespace domainBimGui
