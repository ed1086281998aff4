#pragma once

#include <QWidget>

class QGridLayout;
class QToolButton;

namespace modelGui {

// The "find" popup of the domain panels: large buttons that move the panel's tree to its
// selected or visible objects, clear the selection, show everything and isolate or select
// tree items through links. The panel connects the buttons to its slots; the popup only
// closes itself after every button except the previous and next arrows, so that the user
// can step through the objects one by one.
class FindElementsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit FindElementsWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Popup);

    QToolButton* scrollToFirstSelectedButton() const { return m_firstSelected; }
    QToolButton* scrollToPreviousSelectedButton() const { return m_previousSelected; }
    QToolButton* scrollToNextSelectedButton() const { return m_nextSelected; }
    QToolButton* scrollToLastSelectedButton() const { return m_lastSelected; }
    QToolButton* clearSelectionButton() const { return m_clearSelection; }
    QToolButton* scrollToFirstVisibleButton() const { return m_firstVisible; }
    QToolButton* scrollToPreviousVisibleButton() const { return m_previousVisible; }
    QToolButton* scrollToNextVisibleButton() const { return m_nextVisible; }
    QToolButton* scrollToLastVisibleButton() const { return m_lastVisible; }
    QToolButton* showAllButton() const { return m_showAll; }
    QToolButton* showObjectsOfVisibleTasksButton() const { return m_showLinkedOfVisible; }
    QToolButton* isolateLinkedButton() const { return m_isolateLinked; }
    QToolButton* selectedLinkedButton() const { return m_selectLinked; }
    QGridLayout* grid() const { return m_grid; }

private:
    QToolButton* largeButton(const QString& name, const QString& text, const QString& toolTip,
        const QString& icon, const QSize& iconSize);
    QWidget* stepButtons(const QString& frameName, QToolButton*& previous, QToolButton*& next,
        const QString& previousName, const QString& nextName, const QString& previousTip,
        const QString& nextTip);
    void addHeader(int row, const QString& name, const QString& text);

    QGridLayout* m_grid = nullptr;
    QToolButton* m_firstSelected = nullptr;
    QToolButton* m_previousSelected = nullptr;
    QToolButton* m_nextSelected = nullptr;
    QToolButton* m_lastSelected = nullptr;
    QToolButton* m_clearSelection = nullptr;
    QToolButton* m_firstVisible = nullptr;
    QToolButton* m_previousVisible = nullptr;
    QToolButton* m_nextVisible = nullptr;
    QToolButton* m_lastVisible = nullptr;
    QToolButton* m_showAll = nullptr;
    QToolButton* m_showLinkedOfVisible = nullptr;
    QToolButton* m_isolateLinked = nullptr;
    QToolButton* m_selectLinked = nullptr;
};

} // namespace modelGui
