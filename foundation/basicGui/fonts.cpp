#include "fonts.h"

#include <QFont>
#include <QStringList>

namespace basicGui {

QString drawingFontFamily()
{
    return QStringLiteral("DejaVu Sans");
}

void installFontFamilies()
{
    // The families of the forms, pages and style sheets; none of them ships with Debian.
    static const char* const formFamilies[] = {
        "Swis721 Lt BT", "Swiss721 Lt BT", "MS Shell Dlg 2", "Segoe UI", "Segoe UI Light", "Arial"};
    for (const char* family : formFamilies) {
        const QString name = QString::fromLatin1(family);
        QFont::removeSubstitutions(name);
        QFont::insertSubstitution(name, drawingFontFamily());
    }
}

} // namespace basicGui
