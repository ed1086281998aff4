#pragma once

#include <basic/progress.h>

#include <QWidget>

#include <memory>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace domainActivitiesGui {

struct ConnectWidgetForm
{
    void setupUi(QWidget* widget);
    void retranslateUi(QWidget* widget);

    QFrame* frameProgress = nullptr;
    QLabel* labelConnect = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* labelProgressMessage = nullptr;
    QFrame* frameClose = nullptr;
    QPushButton* pushButtonClose = nullptr;
};

// A small window that shows the progress of connecting to a scheduling program: a busy bar
// and the last message line.
class ConnectWidget : public QWidget, public basic::IProgress
{
public:
    explicit ConnectWidget(QWidget* parent = nullptr);
    ~ConnectWidget() override;

    ConnectWidgetForm* form() const { return m_ui.get(); }

    void setProgress(double fraction) override;
    void message(const QString& text) override;
    // Errors are not shown here; the page that runs the exchange logs them.
    void error(const QString& text) override;
    void setBusy(bool busy) override;

private:
    std::unique_ptr<ConnectWidgetForm> m_ui;
};

} // namespace domainActivitiesGui
