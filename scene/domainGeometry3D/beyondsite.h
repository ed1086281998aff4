#pragma once

#include <QList>
#include <QString>

namespace domainGeometry3D {

class GeometricElement;
class Model;

// The elements of the model with a vertex beyond any real site (geometry3D::withinSite) or one
// that is no number: only leaves that hang in the model, the containers' boxes follow from
// them. They would give the model an endless box and areas that are no number.
QList<GeometricElement*> elementsBeyondSite(Model& model);

// Takes the elements beyond any real site out of the model and its repository, deletes them,
// brings the boxes up to date when any went, and returns how many went.
int leaveOutBeyondSite(Model& model);

// The warning for a count of elements left out beyond any real site.
QString beyondSiteMessage(int count);

} // namespace domainGeometry3D
