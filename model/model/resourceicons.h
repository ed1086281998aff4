#pragma once

#include <QIcon>
#include <QString>

namespace model {

// Paths of the resource icons that the item models show.
namespace icons {
inline const QString checked = QStringLiteral(":/misc/Resources/misc/checkbox_16x16.png");
inline const QString unchecked
    = QStringLiteral(":/misc/Resources/misc/checkbox_unchecked_16x16.png");
inline const QString partlyChecked
    = QStringLiteral(":/misc/Resources/misc/checkbox_undefined_16x16.png");
inline const QString equal = QStringLiteral(":/core/Resources/equal_16x16.png");
inline const QString empty = QStringLiteral(":/core/Resources/empty_16x16.png");
inline const QString forbidden
    = QStringLiteral(":/postprocessing/Resources/postprocess/sign_forbidden_red_16x16.png");
inline const QString user = QStringLiteral(":/user/Resources/user/user_16x16.png");
inline const QString users = QStringLiteral(":/user/Resources/user/users_16x16.png");
inline const QString domain
    = QStringLiteral(":/documents/Resources/documents/document_attachment_24x24.png");
inline const QString modifiedType = QStringLiteral(":/items/Resources/items/object_red_16x16.png");
inline const QString updatedType = QStringLiteral(":/items/Resources/items/object_blue_16x16.png");
} // namespace icons

// The icon of a resource path. Views ask for decorations on every repaint, so each path is
// loaded once and the same icon is handed out afterwards; the cache empties when the
// application object goes.
QIcon resourceIcon(const QString& path);

// The item row height of the hierarchy views and property-type tables, a process-wide value
// that the application configuration sets from its font size; 0 until then.
int itemRowHeight();
void setItemRowHeight(int height);

} // namespace model
