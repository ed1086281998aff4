#pragma once

#include <model/propertydata.h>

#include <basic/geovalues.h>
#include <basic/serializable.h>

#include <geometry/point2d.h>
#include <geometry/point3d.h>

#include <QDateTime>
#include <QList>
#include <QString>

namespace model {

// Where and when something was recorded in the field: a geographic position and compass
// direction, an optional reference point in model coordinates, a reference period, who created
// the record and when, the building-structure element it refers to with that element's
// reference position, a type, an identifier and a few typed property entries. A plain value.
class LocationMetaData : public basic::ISerializable
{
public:
    LocationMetaData() = default;
    LocationMetaData(const LocationMetaData& other) = default;
    LocationMetaData& operator=(const LocationMetaData& other) = default;

    const basic::GeoLocation& getGeoLocation() const { return m_geoLocation; }
    void setGeoLocation(const basic::GeoLocation& location) { m_geoLocation = location; }
    const basic::GpsDirection& getDirection() const { return m_direction; }
    void setDirection(const basic::GpsDirection& direction) { m_direction = direction; }

    // In model coordinates (metres); meaningful only when hasModelRefPoint().
    const geometry3D::Point& getModelRefPoint() const { return m_modelRefPoint; }
    bool hasModelRefPoint() const { return m_hasModelRefPoint; }
    void setModelRefPoint(const geometry3D::Point& point);
    // Forgets the model position.
    void clearModelRefPoint();

    // The start of the reference period, as stored.
    const QDateTime& getReferenceDate() const { return m_referenceDate; }
    void setReferenceDate(const QDateTime& date) { m_referenceDate = date; }
    // The end of the reference period; a period without a valid end ends on its start.
    QDateTime getReferenceEndDate() const;
    void setReferenceEndDate(const QDateTime& date) { m_referenceEndDate = date; }

    const QString& getCreatedBy() const { return m_createdBy; }
    void setCreatedBy(const QString& user) { m_createdBy = user; }
    const QDateTime& getCreated() const { return m_created; }
    void setCreated(const QDateTime& time) { m_created = time; }

    const QString& getBuildingStructureId() const { return m_buildingStructureId; }
    void setBuildingStructureId(const QString& id) { m_buildingStructureId = id; }
    const geometry2D::Point& getBuildingStructureRefPosition() const { return m_bsRefPosition; }
    void setBuildingStructureRefPosition(const geometry2D::Point& p) { m_bsRefPosition = p; }

    const QString& getType() const { return m_type; }
    void setType(const QString& type) { m_type = type; }
    const QString& getID() const { return m_id; }
    void setID(const QString& id) { m_id = id; }

    QList<zriPropertyData> getPropertyEntries() const { return m_propertyEntries; }
    void addPropertyEntry(const zriPropertyData& entry) { m_propertyEntries.append(entry); }

    // "ID", "CREATEDBY", "CREATED", "REFDATE" (start and effective end), "LOCATION" (latitude
    // and longitude), "MODELREFPOINT" (only when set), "BS_ID", "BS_REFLOCATION", "TYPE" and
    // "PSET" (maps of "pName", "pType" as datatype code, "value" and "pUnit"); the coordinates of
    // "LOCATION", "MODELREFPOINT" and "BS_REFLOCATION" as texts of all their digits. The
    // direction, the altitude and the entries' object identifiers and datatype texts are not
    // written.
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // Reads the keys present; a "LOCATION" other than two finite numbers (or number texts) and a
    // "MODELREFPOINT" other than three are passed over, and so is a "BS_REFLOCATION" value that
    // is no finite number. "PSET" entries are appended to those held, their values as
    // text, "pType" as a datatype code or an XML datatype name, and unknown unit codes are
    // entered into the unit registry. True when any field was set.
    bool fromVariantMap(const QVariantMap& map) override;

private:
    basic::GeoLocation m_geoLocation;
    basic::GpsDirection m_direction;
    geometry3D::Point m_modelRefPoint;
    bool m_hasModelRefPoint = false;
    QDateTime m_referenceDate;
    QDateTime m_referenceEndDate;
    QString m_createdBy;
    QDateTime m_created;
    QString m_buildingStructureId;
    geometry2D::Point m_bsRefPosition;
    QString m_type;
    QString m_id;
    QList<zriPropertyData> m_propertyEntries;
};

} // namespace model
