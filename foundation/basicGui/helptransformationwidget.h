#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class HelpTransformationWidget;
}

namespace basicGui {

// The picture that import dialogs show beside their transformation settings to explain how
// the model is placed: moved by a translation, or moved so that a reference point lies at
// the origin.
class HelpTransformationWidget : public QWidget
{
    Q_OBJECT

public:
    explicit HelpTransformationWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~HelpTransformationWidget() override;

    // A page above 0 explains the move by dX/dY/dZ, any other the reference point (X/Y/Z)
    // moved to the origin.
    void setPage(int page);

private:
    std::unique_ptr<Ui::HelpTransformationWidget> m_ui;
};

} // namespace basicGui
