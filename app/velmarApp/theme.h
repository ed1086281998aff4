#pragma once

#include <QString>

class QWidget;

// The colour theme of the touch window and its panels (a warm orange, #d49e2c, with lighter and
// darker shades) and the few fixed addresses they share. Each function returns a new text;
// callers may concatenate several into one style sheet.

// Tool buttons and spin-box arrows in the theme colour with black text: a touch on a menu
// button has begun.
QString themeButtonStyle();
// Tool buttons and spin-box arrows in the theme colour with light text, lighter while pressed:
// a touch on a menu button has ended.
QString themeButtonPressedStyle();
// The controls of a themed frame: tool buttons, spin boxes and their arrows in every state.
// With noHover the hover rule is left out; every other rule stays, in the same order.
QString themeControlStyle(bool noHover);
// Puts the panel's buttons back at rest before the panel shows again: a button pressed when it
// was hidden keeps the mouse's hover and would come back in the paler hover colour.
void showButtonsAtRest(QWidget* panel);
// A frame filled with the theme colour.
QString themeFrameStyle();
// A white frame without border.
QString whiteFrameStyle();
// The start page's sort button of the active order, and of the other orders.
QString sortButtonActiveStyle();
QString sortButtonInactiveStyle();

// The splash picture in the program's resource bundle.
QString splashImagePath();
// The QML pages of the recent-project list and of the viewpoint list: file addresses in the
// folder "Resources" beside the program, whatever the working folder, never in the resource
// bundle.
QString projectListQmlUrl();
QString viewpointListQmlUrl();
