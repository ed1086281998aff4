#pragma once

#include <domainQA/checkelements.h>

#include <geometry/boundingbox.h>
#include <geometry/line.h>
#include <geometry/obb.h>
#include <geometry/polygon3d.h>
#include <model/copiedobject.h>
#include <model/element.h>

#include <QList>
#include <QString>

namespace domainGeometry3D {
class GeometryBoundedElement;
}

namespace model {
class IProject;
}

namespace domainClashDetection {

// The clash-detection domain bit, which every clash element answers as its type.
constexpr int DomainBit = 256;

class ClashDetectionRun;

// The base of every element of a clash model: an element of the clash domain with a comment.
class ClashDetectionBaseElement : public model::Element, public model::CopiedObject
{
public:
    // A new identifier and an empty name; joins the parent's children when given.
    explicit ClashDetectionBaseElement(model::IContainer* parent);
    ClashDetectionBaseElement(model::IContainer* parent, const QString& id, const QString& name);

    int getType() const override { return DomainBit; }

    const QString& getComment() const { return m_comment; }
    void setComment(const QString& comment) { m_comment = comment; }

private:
    QString m_comment;
};

// A folder of a clash model: the root of every model, and the groups of runs and results.
// It does not delete its children (see model::IContainer::deleteChildren).
class Container : public ClashDetectionBaseElement, public model::IContainer
{
public:
    explicit Container(model::IContainer* parent);
    Container(model::IContainer* parent, const QString& id, const QString& name);

    bool acceptsChildType(const QString& type) const override;
};

// Stands in a run's left or right set for one object of the project, found by its identifier.
// The referenced object is not owned; it is null until the identifier is resolved and again
// after the object is removed, while the identifier stays.
class ClashDetectionCheckItem : public ClashDetectionBaseElement, public model::IContainer
{
public:
    // A new identifier and an empty name.
    explicit ClashDetectionCheckItem(model::IContainer* parent);

    bool acceptsChildType(const QString& type) const override;
    // The referenced object's name; otherwise "<empty>" without identifier, else
    // "<identifier>".
    const QString& getName() const override;

    const QString& getRefID() const { return m_refId; }
    // Ignored while an object is referenced.
    void setRefID(const QString& id);
    model::IObject* getReferencedObject() const { return m_object; }
    // Takes the object's identifier, or the empty text for null.
    void setReferencedObject(model::IObject* object);
    // Clears the pointer when it is the object, keeping the identifier; true when it was.
    bool forgetObject(const model::IObject* object);

private:
    QString m_refId;
    model::IObject* m_object = nullptr;
    mutable QString m_shownName;
};

// The finding of a clash run for one pair of objects: the left and the right object, their
// intersection lines, contact faces and the clearance boxes that were tested, with the review
// fields of a result. The objects are not owned; each is null until resolved and again after
// it is removed, while its identifier stays. The result item's comment holds the identifier of
// the geometric object made for the result (its contact faces), empty without one.
class ClashDetectionResultItem : public ClashDetectionBaseElement,
                                 public domainQA::AbstractResultItem
{
public:
    // A new identifier and an empty name.
    explicit ClashDetectionResultItem(model::IContainer* parent);
    ClashDetectionResultItem(model::IContainer* parent, const QString& id, const QString& name);

    // The element's comment, not the result item's.
    using ClashDetectionBaseElement::getComment;
    using ClashDetectionBaseElement::setComment;

    // The object's identifier when the object is set, else the stored one.
    QString getLeftID() const;
    QString getRightID() const;
    void setLeftID(const QString& id) { m_leftId = id; }
    void setRightID(const QString& id) { m_rightId = id; }
    domainGeometry3D::GeometryBoundedElement* getLeftObject() const { return m_left; }
    domainGeometry3D::GeometryBoundedElement* getRightObject() const { return m_right; }
    // Takes the object's identifier, or the empty text for null.
    void setLeftObject(domainGeometry3D::GeometryBoundedElement* object);
    void setRightObject(domainGeometry3D::GeometryBoundedElement* object);

    // Looks the stored identifier up in the project; a bounded geometric element found becomes
    // the object and is answered, otherwise nothing changes and the answer is null.
    domainGeometry3D::GeometryBoundedElement* resolveLeft(model::IProject* project);
    domainGeometry3D::GeometryBoundedElement* resolveRight(model::IProject* project);
    // Clears whichever object pointer is the object; true when one was. Identifiers stay.
    bool forgetObject(const model::IObject* object);
    // The nearest run among the ancestors, or null.
    ClashDetectionRun* getRun() const;

    // The identifier of the geometric object made for the result.
    QString getGeoElementId() const { return domainQA::AbstractResultItem::getComment(); }
    void setGeoElementId(const QString& id) { domainQA::AbstractResultItem::setComment(id); }

    const QList<geometry3D::Line>& getLines() const { return m_lines; }
    void setLines(const QList<geometry3D::Line>& lines) { m_lines = lines; }
    // The sum of the line lengths.
    double getLinesLength() const;
    const geometry3D::Mesh& getContactFaces() const { return m_contactFaces; }
    void setContactFaces(const geometry3D::Mesh& faces) { m_contactFaces = faces; }
    // The box of the lines and contact faces; without them the overlap of the two objects'
    // boxes, else the larger of the two boxes (the right one on a tie).
    geometry3D::BoundingBox getBoundingBox() const;
    const QList<geometry3D::OBB>& getClearanceSpaces() const { return m_clearanceSpaces; }
    void setClearanceSpaces(const QList<geometry3D::OBB>& boxes) { m_clearanceSpaces = boxes; }

private:
    QList<geometry3D::Line> m_lines;
    geometry3D::Mesh m_contactFaces;
    QList<geometry3D::OBB> m_clearanceSpaces;
    QString m_leftId;
    QString m_rightId;
    domainGeometry3D::GeometryBoundedElement* m_left = nullptr;
    domainGeometry3D::GeometryBoundedElement* m_right = nullptr;
};

} // namespace domainClashDetection
