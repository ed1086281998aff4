#pragma once

#include <QLocale>
#include <QString>

namespace basicGui {

// The number form of coordinate fields (the import dialogs' translation and rotation point):
// the user's locale.
QLocale coordinateLocale();

// A coordinate as its field shows it: six decimals, or as many as the value needs to read
// back as it is, so that a georeferenced offset keeps every digit when the field is read.
QString coordinateText(const QLocale& locale, double value);

// A coordinate field's text in the locale's form, else with a decimal point; anything else,
// and a value that is not finite, is 0.
double coordinateValue(const QLocale& locale, const QString& text);

} // namespace basicGui
