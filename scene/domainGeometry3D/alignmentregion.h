#pragma once

#include <basic/range.h>

#include <model/element.h>

#include <QColor>
#include <QVector>

namespace domainGeometry3D {

// A named, coloured mark over stretches of an alignment: a band at a sideways and a height
// offset, of a width, over a sorted list of station ranges (absolute stations). Ranges never
// share interior points; they may adjoin.
class AlignmentRegion : public model::IObject
{
public:
    AlignmentRegion() = default;
    explicit AlignmentRegion(const QString& id);
    AlignmentRegion(const AlignmentRegion& other) = default;
    AlignmentRegion& operator=(const AlignmentRegion& other) = default;
    ~AlignmentRegion() override;

    const QString& getID() const override { return m_id; }
    const QString& getName() const override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    int getType() const override { return 1; }

    // Adds the interval between a and b (either order), merged with every range it
    // overlaps; nothing when a range contains it already or a bound is NaN.
    void addRange(double a, double b);
    // Cuts the interval between a and b (either order) out of the ranges it overlaps.
    void removeRange(double a, double b);
    // Removes every range; answers how many there were.
    int clearRanges();
    const QVector<basic::RangeD>& getRanges() const { return m_ranges; }

    QColor color = QColor(Qt::lightGray);
    // Metres, positive to the right of the travel direction.
    double offset = 0.0;
    // Metres above the alignment.
    double offsetZ = 0.0;
    double width = 1.0;
    double value = 0.0;
    // The render meshes of the band and of the name label of each range, by range position
    // (0 for none); kept by the alignment that draws the region.
    quint32 bandMesh = 0;
    QVector<quint32> labelMeshes;

private:
    void sortRanges();

    QString m_id;
    QString m_name;
    QVector<basic::RangeD> m_ranges;
};

} // namespace domainGeometry3D
