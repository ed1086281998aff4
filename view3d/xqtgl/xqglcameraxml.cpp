/*
 * Writes a camera as one XML element and reads it back. Single numbers travel as attributes and
 * the three vectors as empty child elements, under names shared by both directions. Reading fills
 * a copy through the setters, holds back the two points until the end tag, and then assigns the
 * copy to the camera in one step.
 */
#include "xqglcamera.h"

#include <xqtglData/xmlvalues.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>

namespace xqtgl {

namespace {

const QString elementName = QStringLiteral("camera");
const QString farName = QStringLiteral("far");
const QString nearName = QStringLiteral("near");
const QString angleName = QStringLiteral("angle");
const QString orthoHeightName = QStringLiteral("orthoH");
const QString projectionName = QStringLiteral("pro");
const QString eyeName = QStringLiteral("eye");
const QString poiName = QStringLiteral("poi");
const QString upName = QStringLiteral("up");

void writePoint(
    QXmlStreamWriter* writer, const QString& name, const geometry3D::Point& p, int decimals)
{
    writer->writeEmptyElement(name);
    writer->writeAttribute(QStringLiteral("x"), xmlReal(p.x, decimals));
    writer->writeAttribute(QStringLiteral("y"), xmlReal(p.y, decimals));
    writer->writeAttribute(QStringLiteral("z"), xmlReal(p.z, decimals));
}

geometry3D::Point readPoint(QXmlStreamReader* reader)
{
    XmlAttributeReader attributes(reader);
    // Each coordinate is read in a statement of its own, which fixes the order x, y, z; as
    // arguments of one call the order would be open.
    const double x = attributes.realOrZero(QStringLiteral("x"));
    const double y = attributes.realOrZero(QStringLiteral("y"));
    const double z = attributes.realOrZero(QStringLiteral("z"));
    return geometry3D::Point(x, y, z);
}

} // namespace

void xQGLCamera::writeXml(QXmlStreamWriter* writer) const
{
    writer->writeStartElement(elementName);
    writer->writeAttribute(farName, xmlReal(m_far, 3));
    writer->writeAttribute(nearName, xmlReal(m_near, 3));
    writer->writeAttribute(angleName, xmlReal(m_angle, 3));
    writer->writeAttribute(orthoHeightName, xmlReal(m_orthoHeight, 3));
    writer->writeAttribute(projectionName, QString::number(m_projection));
    writePoint(writer, eyeName, m_eye, 4);
    writePoint(writer, poiName, m_poi, 4);
    writePoint(writer, upName, m_up, 6);
    writer->writeEndElement();
}

bool xQGLCamera::readXml(QXmlStreamReader* reader)
{
    // The copy has no connections and no history, so its setters can run one after another
    // unnoticed by receivers. Values absent from the element, such as the aspect ratio, keep what
    // the camera had.
    xQGLCamera read(*this);
    // Attributes belong to the start tag, so they are used up before the reader moves on to the
    // children.
    XmlAttributeReader attributes(reader);
    double number = 0.0;
    if (attributes.real(farName, number))
        read.setFar(number);
    if (attributes.real(nearName, number))
        read.setNear(number);
    if (attributes.real(angleName, number))
        read.setAngle(number);
    if (attributes.real(orthoHeightName, number))
        read.setOrthoHeight(number);
    int projection = 0;
    if (attributes.integer(projectionName, projection))
        read.setProjection(projection);
    // Empty until the child turns up, which tells a missing point from one at the origin. A
    // repeated child replaces the earlier one.
    std::optional<geometry3D::Point> eye;
    std::optional<geometry3D::Point> poi;
    const bool complete = !reader->hasError()
        && readXmlUntilEnd(
            reader, elementName, [reader, &read, &eye, &poi](const QStringRef& child) {
                if (child == eyeName) {
                    eye = readPoint(reader);
                } else if (child == poiName) {
                    poi = readPoint(reader);
                } else if (child == upName) {
                    const geometry3D::Point up = readPoint(reader);
                    // The up vector goes straight into the copy, so a failed read must not leave
                    // its zeros or partial values there.
                    if (!reader->hasError())
                        read.m_up = up;
                }
            });
    if (!complete)
        return false;
    // As a pair: an eye near the point of interest it replaces is no eye too close.
    read.setEyeAndPointOfInterest(eye ? &*eye : nullptr, poi ? &*poi : nullptr);
    *this = read;
    // True also when the element held nothing new; the assignment then finds no difference and
    // sends no signal.
    return true;
}

} // namespace xqtgl
