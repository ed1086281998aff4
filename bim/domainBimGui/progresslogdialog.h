#pragma once

#include <basic/progress.h>

#include <QDialog>
#include <QString>
#include <QTimer>

class QFrame;
class QLabel;
class QTextBrowser;
class QVBoxLayout;

namespace domainBimGui {

// The common ground of the progress dialogs of long operations: a log that the user may start
// reading, a one-line status and the modal run at the end, which closes the dialog by itself
// after a delay unless the user has pressed a mouse button or turned the wheel on the log (its
// viewport or its vertical scroll bar); the dialog then stays until it is closed by hand.
class ProgressLogDialog : public QDialog, public basic::IProgress
{
    Q_OBJECT

public:
    ~ProgressLogDialog() override;

    // The status label shows the text; pending events are processed.
    void status(const QString& text) override;
    void setPrefix(const QString& prefix) override;
    QString prefix() const override;

    // Whether the user has started reading the log.
    bool clicked() const;

public slots:
    // Closes the dialog (accepted) unless the user has started reading the log.
    void closeIfNotClicked();

protected:
    ProgressLogDialog(QWidget* parent, Qt::WindowFlags flags);

    // The form is one column without margins: the header, the log and the caller's footer.
    // The white header with its icon (shown at iconSize × iconSize) and title (12 pt).
    void addHeader(int minimumHeight, const QString& iconPath, int iconSize, const QString& title);
    // The log, watched for the user's reading.
    void addLog(int pointSize, const QString& styleSheet);
    void addFooter(QFrame* footer);
    QLabel* createStatusLabel(QWidget* parent);

    QTextBrowser* log() const;
    QLabel* titleLabel() const;
    QLabel* statusLabel() const;
    void scrollLogToEnd();
    // Runs the dialog modally through the prompt service until it closes; with a delay above
    // 0 ms, closeIfNotClicked is called once the delay has passed. A delay left over from an
    // earlier run never reaches a later one. For a script or the remote channel
    // (basic::ScriptedCall) nothing runs: a log that stays (no delay) becomes a notice of the
    // prompt service.
    void runFinished(int delayMs);
    // Shows the dialog without running it: it stays, holding nothing, until it is closed (by
    // hand, or by closeIfNotClicked once a delay above 0 ms has passed) and then deletes itself.
    void showFinished(int delayMs);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* m_column = nullptr;
    QTextBrowser* m_log = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_statusLabel = nullptr;
    QString m_prefix;
    bool m_clicked = false;
    QTimer m_closeTimer;
};

} // namespace domainBimGui
