#pragma once

#include <geometry/line.h>
#include <geometry/obb.h>
#include <model/element.h>

#include <QList>
#include <QString>

namespace domainGeometry3D {
class GeometryBoundedElement;
}

namespace domainClashDetection {

// The clash-detection domain bit, which every clash element answers as its type.
constexpr int DomainBit = 256;

// The base of every element of a clash model: an element of the clash domain with a comment.
class ClashDetectionBaseElement : public model::Element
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
// intersection lines and the clearance boxes that were tested. The objects are not owned; each
// is null until resolved and again after it is removed, while its identifier stays.
class ClashDetectionResultItem : public ClashDetectionBaseElement
{
public:
    // A new identifier and an empty name.
    explicit ClashDetectionResultItem(model::IContainer* parent);
    ClashDetectionResultItem(model::IContainer* parent, const QString& id, const QString& name);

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

    const QList<geometry3D::Line>& getLines() const { return m_lines; }
    void setLines(const QList<geometry3D::Line>& lines) { m_lines = lines; }
    const QList<geometry3D::OBB>& getClearanceSpaces() const { return m_clearanceSpaces; }
    void setClearanceSpaces(const QList<geometry3D::OBB>& boxes) { m_clearanceSpaces = boxes; }

private:
    QList<geometry3D::Line> m_lines;
    QList<geometry3D::OBB> m_clearanceSpaces;
    QString m_leftId;
    QString m_rightId;
    domainGeometry3D::GeometryBoundedElement* m_left = nullptr;
    domainGeometry3D::GeometryBoundedElement* m_right = nullptr;
};

} // namespace domainClashDetection
