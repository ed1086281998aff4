#pragma once

#include <QString>

namespace dbGui {

// The underline of a line edit whose text passes its check, and of one whose text does not.
const QString ValidEditStyle = QStringLiteral("border: none; border-bottom: 1px solid #a1c057;");
const QString InvalidEditStyle = QStringLiteral("border: none; border-bottom: 1px solid #f00;");

} // namespace dbGui
