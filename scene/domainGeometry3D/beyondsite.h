#pragma once

#include <QList>
#include <QString>

class QObject;

namespace model {
class IGlobalProject;
}

namespace domainGeometry3D {

class GeometricElement;
class Model;

// Whether the element is a leaf that hangs in a tree and has a vertex beyond any real site
// (geometry3D::withinSite) or one that is no number. Such an element would give its model an
// endless box and areas that are no number; the containers' boxes follow from their leaves.
bool isBeyondSite(const GeometricElement& element);

// The elements of the model beyond any real site (isBeyondSite).
QList<GeometricElement*> elementsBeyondSite(Model& model);

// Takes the elements beyond any real site out of the model and its repository, deletes them,
// brings the boxes up to date when any went, and returns how many went.
int leaveOutBeyondSite(Model& model);

// The same rule for elements that join a model of a project, or move in it, after the model
// was admitted: those of `elements` beyond any real site leave the model's tree and repository
// at once, with the warning that counts them to `global`, and are deleted once the call that
// added or moved them is over (at the next turn of `context`'s event loop, or with `context`),
// as its caller may still hold them. Answers how many went.
int leaveOutJoinedBeyondSite(Model& model, const QList<GeometricElement*>& elements,
    QObject* context, model::IGlobalProject* global);

// The warning for a count of elements left out beyond any real site.
QString beyondSiteMessage(int count);

} // namespace domainGeometry3D
