#pragma once

#include <basic/progress.h>

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmarCore {
class NavigatorProject;
}

namespace velmarCoreGui {

// The window in which the user enters the web address of a project and the folder it is stored
// in. Open starts the navigator's download with this window as its progress: every line
// replaces the one before in the footer, and Cancel hides the window and asks the running
// download to stop. Showing the window makes it ready for a new start.
class OpenProjectFromUrlWidget : public QWidget, public basic::IProgress
{
    Q_OBJECT

public:
    // The navigator is not owned and must outlive the window.
    explicit OpenProjectFromUrlWidget(velmarCore::NavigatorProject* project,
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void setProgress(double fraction) override;
    void message(const QString& text) override;
    void error(const QString& text) override;
    void status(const QString& text) override;
    bool isCanceled() const override { return m_canceled; }

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void slotOpen();
    void slotCancel();
    void slotChooseOutputDirectory();

private:
    velmarCore::NavigatorProject* m_project;
    QLineEdit* m_lineEditUrl = nullptr;
    QLineEdit* m_lineEditOutputDirectory = nullptr;
    QLabel* m_labelProgress = nullptr;
    QPushButton* m_pushButtonOpen = nullptr;
    bool m_canceled = false;
};

} // namespace velmarCoreGui
