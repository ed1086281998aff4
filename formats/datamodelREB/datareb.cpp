/*
 * Turns one text file with fixed columns into surfaces, line sets or points below the root
 * container of a factory. importFile empties the member maps and vertex lists, picks a reader by
 * the file suffix, and then lets createElements build from what the reader collected before the
 * factory finishes the meshes. Line and triangle records hold point numbers rather than
 * coordinates, so their readers first run readPoints on the point file of the options. The readers
 * answer through an ErrorCode: 1 for data read, 0 for a cancelled run and a negative code for a
 * failure.
 */
#include "datareb.h"

#include "factory.h"

#include <basic/identifiers.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/surface.h>
#include <model/propertydata.h>
#include <model/propertytype.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace datamodelREB {

namespace {

// The readers test for cancellation when the count of lines read is 0, 50, 100 and so on, so a
// cancel takes effect within 50 further lines.
constexpr int cancelInterval = 50;
// Handed to setTriangles and setLines together with coordinates in metres. The file's smallest
// coordinate step is 0.001, a hundred times larger.
constexpr double tolerance = 1e-5;
// Codes below those of a missing file and an unknown suffix carry a reader's failure.
constexpr int readerFailureOffset = -3;

// The context is the one that the factory's progress messages use too, so translations of both are
// looked up in the same place.
QString tr(const char* text)
{
    return QCoreApplication::translate("DataREB", text);
}

// Columns count from 1 and both ends belong to the field: 3 to 9 becomes mid(2, 7). On a line that
// ends early, mid returns the characters that are there, or none, so callers need no length check
// to stay in range.
QString field(const QString& line, int from, int to)
{
    return line.mid(from - 1, to - from + 1);
}

// A blank or unreadable field counts as 0, so records without a usable code are gathered in group
// 0.
int integer(const QString& line, int from, int to)
{
    bool ok = false;
    const int value = basic::plainInteger(field(line, from, to).trimmed(), &ok);
    return ok ? value : 0;
}

// The number stays text and serves as the map key, both when points are stored and when they are
// looked up. Padding with blanks makes no difference, but "0012" and "12" are two different
// points.
QString pointNumber(const QString& line, int from, int to)
{
    return field(line, from, to).trimmed();
}

// A coordinate of ten columns in millimetres, in metres. Ten digits exceed 32 bits: a
// georeferenced easting of 4512345.678 m is written 4512345678. The division keeps every
// millimetre value the nearest number to what the file says.
double coordinate(const QString& line, int from)
{
    bool ok = false;
    const qint64 value = basic::plainLong(field(line, from, from + 9).trimmed(), &ok);
    // An unreadable field gives 0.0, and the caller gets no sign of it.
    return ok ? double(value) / 1000.0 : 0.0;
}

// Three fields of ten columns follow each other without a gap: from column 11 they cover 11 to 20,
// 21 to 30 and 31 to 40.
geometry3D::Point point(const QString& line, int from)
{
    return geometry3D::Point(
        coordinate(line, from), coordinate(line, from + 10), coordinate(line, from + 20));
}

// Expects no negative index, since the cast would turn -1 into 4294967295. The readers keep to
// this by storing only indices that they have tested against 0.
QVector<quint32> indicesOf(const QList<int>& list)
{
    QVector<quint32> indices;
    indices.reserve(list.size());
    for (int index : list)
        indices.append(quint32(index));
    return indices;
}

} // namespace

DataREB::DataREB() = default;

DataREB::~DataREB() = default;

// Each reference appends its own copy of the point, even if the same number was used before: two
// triangles with a common edge take the indices 0 to 5, not 0 to 3. The counter must equal the
// size of the list on entry. An unknown number changes neither, so the two stay in step.
int DataREB::appendPoint(
    const QString& number, QList<geometry3D::Point>& vertices, int& counter) const
{
    const auto found = m_points.constFind(number);
    if (found == m_points.constEnd())
        return -1;
    vertices.append(found.value());
    return counter++;
}

int DataREB::importFile(Factory* factory, const QString& fileName, basic::IProgress* progress)
{
    const QFileInfo info(fileName);
    // This return comes before the progress object is set, so the caller learns of the missing
    // file from the code alone.
    if (!info.exists())
        return -1;
    // Has to be set before a reader runs, because readLines and readTriangles take the point file
    // from the factory's options.
    m_factory = factory;
    // Each return from here on calls popProgress first; a new way out has to do the same.
    setProgress(progress);
    // The readers add to these members without clearing them and count their vertices from 0. A
    // second import with the same object would otherwise produce indices that point at the
    // vertices of the first.
    m_points.clear();
    m_triangleGroups.clear();
    m_triangleVertices.clear();
    m_lineGroups.clear();
    m_lineVertices.clear();
    const QString modelName
        = tr("REB Model") + QStringLiteral(" [") + info.fileName() + QLatin1Char(']');
    // The container, the metadata and the property below all need the model, so this comes first.
    // A factory that already has a model keeps it, and the file is added there under a container
    // of its own.
    factory->initModel(modelName);
    factory->createRootContainer(basic::createGuid(), info.completeBaseName());
    model::MetaData& metaData = factory->model->getMetaData();
    metaData.setImportedBy(factory->options.importedBy);
    metaData.setImported(QDateTime::currentDateTime());
    metaData.setExportFormatName(QStringLiteral("REB ") + info.suffix().toUpper());
    metaData.setSourceModelID(modelName);
    metaData.setExportFileName(fileName);
    metaData.setExportCreated(info.lastModified());
    model::zriPropertyData record;
    record.name = QStringLiteral("ImportFileName");
    record.dataType = model::DataTypeString;
    record.value = info.fileName();
    record.objectId = factory->getRootContainer()->getID();
    factory->createProperty(record);

    // Only the end of the suffix decides, so "d45" and "45" both lead to readPoints.
    const QString suffix = info.suffix();
    basic::ErrorCode result;
    if (suffix.endsWith(QLatin1String("45"))) {
        readPoints(fileName, result);
    } else if (suffix.endsWith(QLatin1String("49"))) {
        readLines(fileName, result);
    } else if (suffix.endsWith(QLatin1String("58"))) {
        readTriangles(fileName, result);
    } else {
        qDebug("Unknown/unsupported file suffix %s!", qPrintable(suffix));
        popProgress();
        return -2;
    }
    progressStatus(QString());
    // Also catches a cancel that came after the reader's last test. The model and its root
    // container exist in the factory by now, but hold no elements of this file.
    if (progressCanceled() || result.code == 0) {
        popProgress();
        return 0;
    }
    // A failed read leaves nothing to build: the user hears why instead of getting an empty
    // model reported as read.
    if (result.failed()) {
        progressError(result.text);
        popProgress();
        // The offset keeps these codes apart from -1 and -2 above: a file that cannot be opened
        // (-1) becomes -4, and one without usable data (-2) becomes -5.
        return readerFailureOffset + result.code;
    }
    createElements();
    factory->postProcess(this);
    popProgress();
    return 1;
}

// A record has its point number in columns 3 to 9 and the coordinates in 11 to 40. Points are
// added to those already in m_points, and lines with another start or fewer than 40 characters are
// logged and passed over.
void DataREB::readPoints(const QString& fileName, basic::ErrorCode& result)
{
    result.reset();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        result = basic::ErrorCode(-1, tr("Cannot open file for reading"));
        return;
    }
    progressMessage(tr("Reading points ..."));
    QTextStream stream(&file);
    int n = 0;
    // The body runs once even for an empty file: the empty line fails the start test, the loop
    // ends and the result is -2. A continue jumps to the atEnd test, so a bad last line ends the
    // loop too.
    do {
        if (n % cancelInterval == 0 && progressCanceled()) {
            result = basic::ErrorCode(0, tr("Aborted"));
            return;
        }
        const QString line = stream.readLine();
        ++n;
        progressStatus(tr("Line %1").arg(n));
        if (!line.startsWith(QLatin1String("45"))) {
            qDebug("Invalid start token in line %d", n);
            continue;
        }
        if (line.size() < 40) {
            qDebug("Invalid number of characters in line %d", n);
            continue;
        }
        const QString first = pointNumber(line, 3, 9);
        // A repeated number is only logged; the insert that follows replaces the earlier position.
        if (m_points.contains(first))
            qDebug("Point number %s already exists in line %d", qPrintable(first), n);
        m_points.insert(first, point(line, 11));
        // A second point, with its number in columns 43 to 49 and coordinates in 51 to 80, is
        // taken only from a line of exactly 80 characters.
        if (line.size() == 80)
            m_points.insert(pointNumber(line, 43, 49), point(line, 51));
    } while (!stream.atEnd());
    file.close();
    progressMessage(tr("%1 points read.").arg(m_points.size()));
    result = m_points.isEmpty() ? basic::ErrorCode(-2, tr("No points read"))
                                : basic::ErrorCode(1, QString());
}

// A record carries a code in columns 8 and 9 and up to seven point numbers, in columns 14 to 20,
// 24 to 30 and so on to 74 to 80. Neighbouring points become index pairs, collected per code.
void DataREB::readLines(const QString& fileName, basic::ErrorCode& result)
{
    readPoints(m_factory ? m_factory->options.pointFile : QString(), result);
    // Covers a cancelled point file (0) as well as a failed one (-1 or -2), and passes that result
    // on unchanged.
    if (result.code < 1)
        return;
    result.reset();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        result = basic::ErrorCode(-1, tr("Cannot open file for reading"));
        return;
    }
    progressMessage(tr("Reading lines ..."));
    QTextStream stream(&file);
    int n = 0;
    int c = 0;
    forever
    {
        if (n % cancelInterval == 0 && progressCanceled()) {
            result = basic::ErrorCode(0, tr("Aborted"));
            return;
        }
        const QString line = stream.readLine();
        ++n;
        progressStatus(tr("Line %1").arg(n));
        if (!line.startsWith(QLatin1String("49")))
            qDebug("Invalid start token in line %d", n);
        if (line.size() < 30)
            qDebug("Invalid number of characters in line %d", n);
        const int code = integer(line, 8, 9);
        int indices[7];
        for (int k = 0; k < 7; ++k) {
            indices[k]
                = appendPoint(pointNumber(line, 14 + 10 * k, 20 + 10 * k), m_lineVertices, c);
            if (indices[k] < 0)
                qDebug("bad point reference");
        }
        for (int k = 0; k + 1 < 7; ++k) {
            // An unknown point breaks the line instead of being bridged: the indices 0, 1, -1, 2,
            // 3, -1, -1 give the segments 0-1 and 2-3.
            if (indices[k] >= 0 && indices[k + 1] >= 0)
                m_lineGroups[code] << indices[k] << indices[k + 1];
        }
        if (stream.atEnd())
            break;
    }
    file.close();
    progressMessage(tr("%1 lines read.").arg(m_lineGroups.size()));
    result = m_lineGroups.isEmpty() ? basic::ErrorCode(-2, tr("No lines read"))
                                    : basic::ErrorCode(1, QString());
}

// Corners stand in columns 24 to 30, 34 to 40 and 44 to 50, with an optional fourth in 54 to 60
// that adds a second triangle. The code in columns 8 and 9 selects the group, and so the later
// surface.
void DataREB::readTriangles(const QString& fileName, basic::ErrorCode& result)
{
    readPoints(m_factory ? m_factory->options.pointFile : QString(), result);
    if (result.code < 1)
        return;
    result.reset();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        result = basic::ErrorCode(-1, tr("Cannot open file for reading"));
        return;
    }
    progressMessage(tr("Reading triangles ..."));
    QTextStream stream(&file);
    int n = 0;
    int c = 0;
    forever
    {
        if (n % cancelInterval == 0 && progressCanceled()) {
            result = basic::ErrorCode(0, tr("Aborted"));
            return;
        }
        const QString line = stream.readLine();
        ++n;
        progressStatus(tr("Line %1").arg(n));
        if (!line.startsWith(QLatin1String("58")))
            qDebug("Invalid start token in line %d", n);
        if (line.size() < 50)
            qDebug("Invalid number of characters in line %d", n);
        const int code = integer(line, 8, 9);
        int corners[4] = {-1, -1, -1, -1};
        for (int k = 0; k < 3; ++k) {
            corners[k]
                = appendPoint(pointNumber(line, 24 + 10 * k, 30 + 10 * k), m_triangleVertices, c);
            if (corners[k] < 0)
                qDebug("bad point reference");
        }
        if (corners[0] < 0 || corners[1] < 0 || corners[2] < 0)
            qDebug("bad point reference");
        else
            m_triangleGroups[code] << corners[0] << corners[1] << corners[2];
        if (line.size() >= 60) {
            corners[3] = appendPoint(pointNumber(line, 54, 60), m_triangleVertices, c);
            // The fourth corner lies across the edge between the second and third. With the
            // corners 0, 1, 2, 3 the triangles are 0-1-2 and 3-2-1, which run along the common
            // edge in opposite directions and therefore face the same way. The first corner plays
            // no part here, so this triangle can be kept when the first one is dropped.
            if (corners[1] >= 0 && corners[2] >= 0 && corners[3] >= 0)
                m_triangleGroups[code] << corners[3] << corners[2] << corners[1];
        }
        if (stream.atEnd())
            break;
    }
    file.close();
    progressMessage(tr("%1 triangles read.").arg(m_triangleGroups.size()));
    result = m_triangleGroups.isEmpty() ? basic::ErrorCode(-2, tr("No triangles read"))
                                        : basic::ErrorCode(1, QString());
}

void DataREB::createElements()
{
    const geometry3D::STR transformation = m_factory->options.getTransformation();
    const QString ns = m_factory->options.nameSpace;
    domainGeometry3D::GeometricContainer* parent = m_factory->getRootContainer();
    // Converted once for all groups: each surface receives the whole vertex list, and its indices
    // pick out the part that belongs to its code.
    const QVector<geometry3D::Point> triangleVertices = m_triangleVertices.toVector();
    for (auto group = m_triangleGroups.cbegin(); group != m_triangleGroups.cend(); ++group) {
        const QString code = QString::number(group.key());
        // MESH and LINES in the ids keep a surface and a line set with the same code apart; the
        // code alone is the visible name.
        domainGeometry3D::Surface* surface
            = m_factory->createSurface(parent, ns + QStringLiteral("::MESH") + code, code);
        if (!surface) {
            qDebug("Failed to create surface!");
            continue;
        }
        surface->setTriangles(triangleVertices, indicesOf(group.value()), {}, tolerance);
        surface->setMaterial(m_factory->getMaterialSurface());
        // The vertices are set in file coordinates, so the transformation has to follow
        // setTriangles.
        surface->transform(transformation);
        surface->computeEdges();
    }
    if (!m_lineGroups.isEmpty()) {
        const QVector<geometry3D::Point> lineVertices = m_lineVertices.toVector();
        for (auto group = m_lineGroups.cbegin(); group != m_lineGroups.cend(); ++group) {
            const QString code = QString::number(group.key());
            domainGeometry3D::ObjectLines* lines
                = m_factory->createObjectLines(parent, ns + QStringLiteral("::LINES") + code, code);
            if (!lines)
                continue;
            lines->setLines(lineVertices, indicesOf(group.value()), tolerance);
            lines->setMaterial(m_factory->getMaterialLines());
            lines->transform(transformation);
        }
    } else if (m_triangleGroups.isEmpty()) {
        // Points become objects only if there are neither triangles nor lines. The points read to
        // resolve the references of such files therefore do not appear as elements.
        for (auto entry = m_points.cbegin(); entry != m_points.cend(); ++entry) {
            // The id pads the number to seven digits, so "123" ends in "0000123", while the
            // object's name keeps the number as read.
            const QString id
                = ns + QLatin1Char(' ') + entry.key().rightJustified(7, QLatin1Char('0'));
            domainGeometry3D::ObjectPoint* object
                = m_factory->createObjectPoint(parent, id, entry.key());
            if (!object) {
                qDebug("Failed to create object point!");
                continue;
            }
            object->setMaterial(m_factory->getMaterialPoints());
            object->setPoint(entry.value());
            object->transform(transformation);
        }
    }
}

} // namespace datamodelREB
