/*
 * Turns the result code of the closed-shell check into a translated text, taking the failure texts
 * from a table.
 */
#include "solidbrep.h"

#include <QCoreApplication>

namespace domainGeometry3D {

namespace {

// The texts of the codes -5 to -1.
const char* const failureTexts[5] = {
    QT_TRANSLATE_NOOP("ISolidBRep", "Identical points are used in a triangle more than once"),
    QT_TRANSLATE_NOOP("ISolidBRep", "List of triangles is empty"),
    QT_TRANSLATE_NOOP("ISolidBRep", "Missing points in triangles (null pointer)"),
    QT_TRANSLATE_NOOP("ISolidBRep", "Not each edge AB has a counterpart BA"),
    QT_TRANSLATE_NOOP("ISolidBRep", "Edges are contained twice, should be [AB,BA] not [AB,AB]"),
};

} // namespace

QString ISolidBRep::getErrorText(int code)
{
    if (code == 1)
        return QCoreApplication::translate("ISolidBRep", "Closed shell");
    // Adding 5 turns the code into a table index: -5 gives 0 and -1 gives 4. Code 0 and codes
    // outside -5 to 1 reach the last return.
    if (code >= -5 && code <= -1)
        return QCoreApplication::translate("ISolidBRep", failureTexts[code + 5]);
    return QStringLiteral("undefined");
}

} // namespace domainGeometry3D
