#pragma once

#include <basic/errorcode.h>
#include <basic/progress.h>
#include <geometry/point3d.h>

#include <QList>
#include <QMap>
#include <QString>

namespace datamodelREB {

class Factory;

// Reads one REB data file (points 45, lines 49 or triangles 58; lines and triangles with the
// point file that the import options name) into the geometry model of a factory, in metres.
class DataREB : public basic::IProgressDelegate
{
public:
    DataREB();
    ~DataREB() override;

    // 1 done; 0 cancelled; -1 a missing file; -2 a suffix of no kind read here; below -2 the
    // reader's failure (the point file missing or unreadable, or nothing read), whose message
    // goes to the progress object's error lines.
    int importFile(Factory* factory, const QString& fileName, basic::IProgress* progress);

    void readPoints(const QString& fileName, basic::ErrorCode& result);
    void readLines(const QString& fileName, basic::ErrorCode& result);
    void readTriangles(const QString& fileName, basic::ErrorCode& result);
    void createElements();

    const QMap<QString, geometry3D::Point>& points() const { return m_points; }

private:
    // The index of the point in `vertices` after appending it; -1 for an unknown number.
    int appendPoint(const QString& number, QList<geometry3D::Point>& vertices, int& counter) const;

    Factory* m_factory = nullptr;
    QMap<QString, geometry3D::Point> m_points;
    QMap<int, QList<int>> m_triangleGroups;
    QList<geometry3D::Point> m_triangleVertices;
    QMap<int, QList<int>> m_lineGroups;
    QList<geometry3D::Point> m_lineVertices;
};

} // namespace datamodelREB
