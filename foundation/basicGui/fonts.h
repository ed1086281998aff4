#pragma once

#include <QString>

namespace basicGui {

// The family the program draws its texts with: Debian's fonts-dejavu-core, which holds the
// signs of the measure labels (angles, degrees) along with Latin, Greek and Cyrillic.
QString drawingFontFamily();

// Points the families that the forms, style sheets and painters name to the drawing family,
// so that a text finds its glyphs in one font whatever else the machine has installed.
// Safe to call more than once.
void installFontFamilies();

} // namespace basicGui
