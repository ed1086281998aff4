#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;
class QTextBrowser;
class QToolButton;

namespace velmarCoreGui {

// The progress panel a web form lays over its page for a long job: an optional title bar with
// a close button, a message log, a message label and a progress bar.
class WebFormsProgressWidget : public QWidget
{
    Q_OBJECT

public:
    explicit WebFormsProgressWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~WebFormsProgressWidget() override;

    // The title bar shows while the title is not empty or the close button shows.
    void setTitle(const QString& title);
    void setCloseButtonVisible(bool visible);
    void setLogVisible(bool visible);
    void setBarVisible(bool visible);
    void setLabelVisible(bool visible);
    void appendMessage(const QString& text);
    void clearMessages();
    void setLabelText(const QString& text);
    // The fraction times 100, cut to a whole number.
    void setValue(double fraction);
    // Empty title, log and label, bar at 0, no close button, no title bar.
    void reset();
    void connectClose(QObject* receiver, const char* slot);

    struct Form
    {
        QFrame* frameTitle = nullptr;
        QLabel* labelTitle = nullptr;
        QToolButton* toolButtonClose = nullptr;
        QFrame* frameMain = nullptr;
        QTextBrowser* textBrowser = nullptr;
        QLabel* label = nullptr;
        QProgressBar* progressBar = nullptr;
    };
    const Form& form() const { return ui; }

private:
    void updateTitleBar();

    Form ui;
    // Kept apart from isVisible(), which also needs the panel itself to be shown.
    bool closeButtonShown = false;
};

} // namespace velmarCoreGui
