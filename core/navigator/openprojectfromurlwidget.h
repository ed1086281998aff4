#pragma once

#include <basic/progress.h>

#include <QWidget>

class QLabel;
class QLineEdit;

namespace velmarCore {
class NavigatorProject;
}

namespace velmarCoreGui {

// The window in which the user enters the web address of a packed project and the folder it
// is stored in. Open starts the navigator's download with this window as its progress: the
// last message, error and status stand in three lines, and Cancel asks the running download
// to stop.
class OpenProjectFromUrlWidget : public QWidget, public basic::IProgress
{
    Q_OBJECT

public:
    // The navigator is not owned and must outlive the window. The folder starts as the
    // user's documents folder.
    explicit OpenProjectFromUrlWidget(velmarCore::NavigatorProject* project,
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void setProgress(double fraction) override;
    void message(const QString& text) override;
    void error(const QString& text) override;
    void status(const QString& text) override;
    bool isCanceled() const override { return m_canceled; }

public slots:
    // Starts the download of the address into the folder; a new start clears the cancel.
    void onOpenClicked();
    void onCancelClicked() { m_canceled = true; }
    void onBrowseClicked();

private:
    velmarCore::NavigatorProject* m_project;
    QLineEdit* m_url = nullptr;
    QLineEdit* m_folder = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_status = nullptr;
    bool m_canceled = false;
};

} // namespace velmarCoreGui
