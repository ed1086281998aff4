#pragma once

class QAbstractButton;
class QWidget;

namespace modelGui {

// Folding a panel away and out with the button that does it: the button's arrow points up
// while the panel is folded and down while it is shown.
void collapsePanel(QWidget* panel, QAbstractButton* button);
void expandPanel(QWidget* panel, QAbstractButton* button);
void toggleWidgetVisibility(QWidget* panel, QAbstractButton* button);

} // namespace modelGui
