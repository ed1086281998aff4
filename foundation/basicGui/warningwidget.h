#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class WarningWidget;
}

namespace basicGui {

// A modal yes/cancel question with a warning sign: the caller runs it and goes on only when
// it returns Accepted, which only Yes gives (Cancel, Escape and closing give Rejected).
class WarningWidget : public QDialog
{
    Q_OBJECT

public:
    explicit WarningWidget(
        QWidget* parent = nullptr, const QString& text = QString(), Qt::WindowFlags flags = {});
    ~WarningWidget() override;

public slots:
    void onYesClicked();
    void onCancelClicked();

private:
    std::unique_ptr<Ui::WarningWidget> m_ui;
};

} // namespace basicGui
