#pragma once

#include <QWidget>

namespace velmarCore {
class NavigatorProject;
}
namespace velmarCoreGui {
class DataBaseWebInterfaceWidget;
}

// The side-panel page of the project's web forms: the web-form view in the tablet look, whose
// page follows a finger dragged over it. The drag state is one for the whole program: every
// page shares the last touch position and whether a touch is under way.
class WebFormsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit WebFormsWidget(velmarCore::NavigatorProject* project, QWidget* parent = nullptr,
        Qt::WindowFlags flags = Qt::WindowFlags());

    velmarCoreGui::DataBaseWebInterfaceWidget* formView() const { return m_formView; }

    // Filters the events of objects whose name contains "webview" in any case: a touch drag
    // scrolls the page by the finger's movement (only the first touch point counts), updates
    // without a begin and mouse moves during a touch are consumed, and mouse moves of the
    // graphics scene are consumed after the pending events were handled.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    velmarCore::NavigatorProject* m_project;
    velmarCoreGui::DataBaseWebInterfaceWidget* m_formView = nullptr;
};
