/*
 * Keeps a panel's visibility and its button's arrow in step; either pointer may be null, and then
 * only the other half is done.
 */
#include "panelfold.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

namespace modelGui {

namespace {

void setArrow(QAbstractButton* button, bool folded)
{
    if (!button)
        return;
    button->setIcon(QIcon(QPixmap(folded
            ? QStringLiteral(":/arrows/Resources/arrows/navigate_up_office_16x16.png")
            : QStringLiteral(":/arrows/Resources/arrows/navigate_down_office_16x16.png"))));
}

} // namespace

void collapsePanel(QWidget* panel, QAbstractButton* button)
{
    if (panel)
        panel->hide();
    setArrow(button, true);
}

void expandPanel(QWidget* panel, QAbstractButton* button)
{
    if (panel)
        panel->show();
    setArrow(button, false);
}

void toggleWidgetVisibility(QWidget* panel, QAbstractButton* button)
{
    // isHidden asks whether the panel itself is hidden, so a panel inside a window not yet shown
    // still counts as unfolded and gets folded. A null panel takes the other branch, which only
    // turns the arrow down.
    if (panel && !panel->isHidden())
        collapsePanel(panel, button);
    else
        expandPanel(panel, button);
}

} // namespace modelGui
