#pragma once

#include <QString>

namespace domainGeometry3D {

// The result codes of the closed-shell check of triangle meshes (Surface::isClosedShell).
class ISolidBRep
{
public:
    // The translated text of a code: 1 closed, -1 to -5 the reasons a mesh is not closed;
    // "undefined" for every other code.
    static QString getErrorText(int code);
};

} // namespace domainGeometry3D
