#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace domainGeometry3D {
class GeometricElement;
class Project;
} // namespace domainGeometry3D

namespace domainClashDetectionGui {

// What the display of clash results changes in the geometry project and gives back afterwards:
// which objects were visible, which were locked (locked items refuse to be hidden or shown, so
// they are unlocked while the clashes are shown) and the materials of the objects recoloured.
// Objects and materials are remembered by identifier, so objects deleted meanwhile are skipped.
class ClashDisplayState
{
public:
    // The first call after a restore remembers the visible and the locked objects and unlocks
    // the locked ones; later calls change nothing.
    void hold(domainGeometry3D::Project* project);
    // The element's current material, unless it was remembered since the last restore.
    void rememberMaterial(domainGeometry3D::GeometricElement* element);
    // The remembered materials, visibility and locks back; then nothing is remembered.
    void restore(domainGeometry3D::Project* project);
    // Nothing remembered, nothing given back: for a display that ended without a restore (the
    // view dropped the clash painter when its project closed).
    void forget();

private:
    bool m_held = false;
    QStringList m_visible;
    QStringList m_locked;
    // Element identifier to the identifier of its material before.
    QHash<QString, QString> m_materials;
};

} // namespace domainClashDetectionGui
