/*
 * Saves cutting lines as XML, grouped by the elements they cut, and reads them back. A line that
 * cuts several elements is written under each of them, and FileReader joins the copies again by
 * the line's id. Each element is stored with the centre of its box; relative points are stored as
 * offsets from it and placed from the present centre of the element under which the line is first
 * read. Reading has two steps: read collects the lines, then apply hands them to the model, splits
 * relative lines off for moved elements and reports the lines of missing ones.
 */
#include "cuttingobjectsmodel.h"

#include "cuttingline.h"
#include "geometriccontainer.h"
#include "surface.h"

#include <basic/filenumbers.h>
#include <basic/progress.h>
#include <basic/serializable.h>
#include <basic/textutils.h>

#include <geometry/sitelimits.h>

#include <model/project.h>

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <memory>

namespace domainGeometry3D {

namespace {

// Goes into each written file and also sets, in readObject, from which version on the narrow
// tolerance for moved elements holds. Raising it puts files written until then under the wide one.
const QString FileVersion = QStringLiteral("2.2.1");

// The centre of the element's box: its own for a surface, its content's for a container, and
// (0, 0, 0) for anything else and for an empty box.
geometry3D::Point referencePoint(GeometryBaseElement* element)
{
    // Writing and reading both take the centre from here. A change in how it is found would make
    // unmoved elements look moved when older files are read.
    geometry3D::BoundingBox box;
    if (auto* surface = dynamic_cast<Surface*>(element))
        box = surface->getBoundingBox();
    else if (auto* container = dynamic_cast<GeometricContainer*>(element))
        box = computeContainerBoundingBox(container);
    return box.isValid() ? box.center() : geometry3D::Point();
}

QString numberText(double value)
{
    // Six decimals keep the rounding error at about 5e-7, well below the 1e-5 that counts as a
    // move: 1.23456789 becomes 1.234568.
    return QString::number(value, 'f', 6);
}

// An unreadable number, one that is no number and one beyond any real site read as 0.
double readNumber(const QXmlStreamAttributes& attributes, const QString& name)
{
    double value = 0.0;
    geometry3D::readSiteNumber(attributes.value(name), value);
    return value;
}

void writePoint(QXmlStreamWriter& writer, const QString& name, const geometry3D::Point& point,
    bool relative, const geometry3D::Point& reference)
{
    // The attributes written next still belong to this empty element; the writer closes it with
    // the next element. Their names carry the relative flag, since readPoint goes by the presence
    // of "dx". With x = 12.5 and a reference x of 10 the file gets dx = 2.500000; if the centre
    // has moved to 11 by the time of reading, x becomes 13.5.
    writer.writeEmptyElement(name);
    if (relative) {
        writer.writeAttribute(QStringLiteral("dx"), numberText(point.x - reference.x));
        writer.writeAttribute(QStringLiteral("dy"), numberText(point.y - reference.y));
        writer.writeAttribute(QStringLiteral("dz"), numberText(point.z - reference.z));
    } else {
        writer.writeAttribute(QStringLiteral("x"), numberText(point.x));
        writer.writeAttribute(QStringLiteral("y"), numberText(point.y));
        writer.writeAttribute(QStringLiteral("z"), numberText(point.z));
    }
}

void writeLine(
    QXmlStreamWriter& writer, const CuttingLine& line, const geometry3D::Point& reference)
{
    // The attributes have to come before the points and texts, as a start tag takes none once a
    // child element has been written.
    writer.writeStartElement(QStringLiteral("cutline"));
    writer.writeAttribute(QStringLiteral("id"), line.getId());
    writer.writeAttribute(QStringLiteral("mode"), QString::number(line.getMode()));
    writer.writeAttribute(QStringLiteral("dist"), numberText(line.getDistance()));
    writePoint(writer, QStringLiteral("p1"), line.getStart(), line.isRelative(), reference);
    writePoint(writer, QStringLiteral("p2"), line.getEnd(), line.isRelative(), reference);
    writer.writeTextElement(QStringLiteral("created"), line.getCreated().toString(Qt::ISODate));
    writer.writeTextElement(QStringLiteral("createdBy"), basic::xmlSafeText(line.getCreator()));
    if (!line.getComment().isEmpty())
        writer.writeTextElement(QStringLiteral("cmt"), basic::xmlSafeText(line.getComment()));
    writer.writeEndElement();
}

// The lines of each element, elements in the order in which the rows first name them.
struct LinesByElement
{
    void add(GeometryBaseElement* element, const CuttingLine* line)
    {
        // The test must come before lines[element], which creates the entry. The list is there
        // because a QHash keeps no order, and the file should follow the rows.
        if (!lines.contains(element))
            elements.append(element);
        lines[element].append(line);
    }

    QList<GeometryBaseElement*> elements;
    QHash<GeometryBaseElement*, QList<const CuttingLine*>> lines;
};

bool isEnd(const QXmlStreamReader& reader, const char* name)
{
    return reader.isEndElement() && reader.name() == QLatin1String(name);
}

// Reads a point element: relative offsets from the reference when it has "dx", else absolute.
void readPoint(const QXmlStreamAttributes& attributes, const geometry3D::Point& reference,
    geometry3D::Point& point, bool& relative)
{
    // "dx" alone decides; a missing "dy" or "dz" then reads as an offset of 0.
    relative = attributes.hasAttribute(QLatin1String("dx"));
    if (relative) {
        point = geometry3D::Point(readNumber(attributes, QStringLiteral("dx")),
                    readNumber(attributes, QStringLiteral("dy")),
                    readNumber(attributes, QStringLiteral("dz")))
            + reference;
    } else {
        point = geometry3D::Point(readNumber(attributes, QStringLiteral("x")),
            readNumber(attributes, QStringLiteral("y")),
            readNumber(attributes, QStringLiteral("z")));
    }
}

// Reads the rest of the "cutline" element the reader stands on into the line; false when the
// input ends or breaks before the element's end.
bool readLineContent(
    QXmlStreamReader& reader, CuttingLine& line, const geometry3D::Point& reference)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "cutline"))
            return true;
        if (!reader.isStartElement())
            continue;
        // The name refers to text held by the reader, so it is compared before readElementText
        // moves the reader on.
        const QStringRef name = reader.name();
        if (name == QLatin1String("p1") || name == QLatin1String("p2")) {
            geometry3D::Point point;
            bool relative = false;
            readPoint(reader.attributes(), reference, point, relative);
            // Each point sets the flag for the whole line, so the one read last decides; writeLine
            // gives both points the same form.
            line.setRelative(relative);
            if (name == QLatin1String("p1"))
                line.setStart(point);
            else
                line.setEnd(point);
        } else if (name == QLatin1String("created")) {
            // readElementText leaves the reader on the end of the text element, so the loop goes
            // on behind it. A child element inside the text raises a reader error, which makes
            // atEnd true, ends the loop and has the line given up.
            line.setCreated(QDateTime::fromString(reader.readElementText(), Qt::ISODate));
        } else if (name == QLatin1String("createdBy")) {
            line.setCreator(reader.readElementText());
        } else if (name == QLatin1String("cmt")) {
            line.setComment(reader.readElementText());
        }
    }
    return false;
}

QString missingLineText(const CuttingLine& line)
{
    QString text = QStringLiteral("-  ") + CuttingObjectsModel::tr("Cutting Line")
        + QStringLiteral(" ID [%1]").arg(line.getId()) + QLatin1Char(' ')
        + QStringLiteral("(%1)").arg(line.getStart().toString(3, QLatin1Char(';')))
        + QLatin1Char('-') + QStringLiteral("(%1)").arg(line.getEnd().toString(3, QLatin1Char(';')))
        + QLatin1Char(' ');
    if (line.isRelative())
        text += QLatin1Char('[') + CuttingObjectsModel::tr("relative") + QLatin1Char(']');
    return text + QStringLiteral(", ") + CuttingObjectsModel::tr("Mode:") + QLatin1Char(' ')
        + CuttingObjectsModel::modeName(line.getMode()) + QStringLiteral(", ")
        + CuttingObjectsModel::tr("created on %1 by %2")
              .arg(line.getCreated().toString(Qt::ISODate), line.getCreator());
}

// One reading of a file into a model. The lines wait until the input has been read; those read
// whole before a damage reach the model too.
class FileReader
{
public:
    FileReader(CuttingObjectsModel& model, model::IProject* project)
        : m_model(model)
        , m_project(project)
    {
    }

    // Frees lines only if apply has not run, since apply empties the list once the model has them.
    ~FileReader() { qDeleteAll(m_lines); }

    // False when the input is no well-formed document or a text element holds further
    // elements; the lines read whole up to there are kept.
    bool read(const QByteArray& data)
    {
        QXmlStreamReader reader(data);
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement())
                continue;
            const QXmlStreamAttributes attributes = reader.attributes();
            if (reader.name() == QLatin1String("CuttingObjectsModel")) {
                // The version stands on the root element and so is known before the first object
                // is read, where it selects the tolerance.
                m_version = attributes.value(QLatin1String("version")).toString();
            } else if (reader.name() == QLatin1String("options")) {
                m_closeCuts
                    = basic::toBool(attributes.value(QLatin1String("closeCuts")).toString());
                m_hasOptions = true;
            } else if (reader.name() == QLatin1String("object")) {
                readObject(reader);
            }
        }
        // Input that ends too early is an error for the stream reader as well, so a file cut short
        // gives false.
        return !reader.hasError();
    }

    // Hands the lines to the model, gives moved elements lines of their own and reports the
    // lines of missing elements.
    void apply(basic::IProgress* progress)
    {
        // A file without an options element leaves the model's own setting alone.
        if (m_hasOptions)
            m_model.setCloseCuts(m_closeCuts);
        for (CuttingLine* line : qAsConst(m_lines))
            m_model.addCuttingLine(line);
        // The model owns the lines from here on; without the clear the destructor would delete
        // them a second time. The split comes after the handover because it asks the model for the
        // lines of each moved element.
        m_lines.clear();
        splitMovedElements();
        if (progress) {
            for (const QString& message : qAsConst(m_errors))
                progress->error(message);
        }
    }

private:
    void readObject(QXmlStreamReader& reader)
    {
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString id = attributes.value(QLatin1String("id")).toString();
        // The centre the element had when the file was written, used to detect a move and to place
        // the lines of a missing element.
        const geometry3D::Point reference(readNumber(attributes, QStringLiteral("refX")),
            readNumber(attributes, QStringLiteral("refY")),
            readNumber(attributes, QStringLiteral("refZ")));
        model::Element* found = m_project ? m_project->findObject(id, nullptr) : nullptr;
        auto* element = dynamic_cast<GeometryBaseElement*>(found);
        // Without a project, with an unknown id or with an object of another kind, the lines are
        // only listed as errors.
        if (!element) {
            readMissingObject(reader, id, reference);
            return;
        }
        const geometry3D::Point centre = referencePoint(element);
        // A shift counts as a move when it exceeds the tolerance on one axis. With a stored x of
        // 10 and a present x of 10.00005 the shift is 5e-5: a move for a file of version 2.2.1,
        // none for one of 2.2.0.
        const double tolerance = m_version >= FileVersion ? 1e-5 : 1e-4;
        const geometry3D::Point shift = centre - reference;
        if ((std::abs(shift.x) > tolerance || std::abs(shift.y) > tolerance
                || std::abs(shift.z) > tolerance)
            && !m_moved.contains(element))
            m_moved.append(element);
        while (!reader.atEnd()) {
            reader.readNext();
            if (isEnd(reader, "object"))
                return;
            // The lines get the present centre, not the stored reference, so relative ones follow
            // the element.
            if (reader.isStartElement() && reader.name() == QLatin1String("cutline"))
                readLine(reader, element, centre);
        }
    }

    void readLine(
        QXmlStreamReader& reader, GeometryBaseElement* element, const geometry3D::Point& centre)
    {
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString id = attributes.value(QLatin1String("id")).toString();
        // The line was read under an earlier element: this element joins it, and the attributes
        // and points of the repeated copy are passed over. Lines without an id never match, as
        // each gets a new one and is entered under that.
        if (CuttingLine* known = m_created.value(id)) {
            known->addObject(element);
            reader.skipCurrentElement();
            return;
        }
        std::unique_ptr<CuttingLine> line
            = id.isEmpty() ? std::make_unique<CuttingLine>() : std::make_unique<CuttingLine>(id);
        line->setObjects({element});
        readLineAttributes(attributes, *line);
        // A line the damage cut through is no line read.
        if (!readLineContent(reader, *line, centre))
            return;
        // Only a line read to its end is entered, so a later copy cannot find a broken one. The
        // entry comes before release, which leaves the unique_ptr empty.
        m_created.insert(line->getId(), line.get());
        m_lines.append(line.release());
    }

    void readMissingObject(
        QXmlStreamReader& reader, const QString& id, const geometry3D::Point& reference)
    {
        QStringList details;
        while (!reader.atEnd()) {
            reader.readNext();
            if (isEnd(reader, "object"))
                break;
            if (!reader.isStartElement() || reader.name() != QLatin1String("cutline"))
                continue;
            const QXmlStreamAttributes attributes = reader.attributes();
            const QString lineId = attributes.value(QLatin1String("id")).toString();
            // This line serves the message alone and is dropped after each round. It is not
            // entered in m_created, so a copy of it under an element that is found still loads.
            CuttingLine line = lineId.isEmpty() ? CuttingLine() : CuttingLine(lineId);
            readLineAttributes(attributes, line);
            readLineContent(reader, line, reference);
            details.append(missingLineText(line));
        }
        // The count is known only after the loop, yet this message goes in ahead of the details:
        // two lines give one message with the number 2, followed by two descriptions.
        m_errors.append(CuttingObjectsModel::tr(
            "Object ID=[%1] is missing, %2 cutting lines can not be applied!")
                            .arg(id, QString::number(details.size())));
        m_errors.append(details);
    }

    static void readLineAttributes(const QXmlStreamAttributes& attributes, CuttingLine& line)
    {
        // A number outside the Mode values is kept as read; getPlane answers it with the default
        // plane.
        line.setMode(basic::plainInteger(attributes.value(QLatin1String("mode"))));
        line.setDistance(readNumber(attributes, QStringLiteral("dist")));
    }

    // An element that moved since the file was written leaves its relative lines for lines of
    // its own; absolute lines stay where they were drawn.
    void splitMovedElements()
    {
        for (GeometryBaseElement* element : qAsConst(m_moved)) {
            // The list is taken before new lines are made, so those, which name the same element,
            // are not split again.
            const QList<CuttingLine*> lines = m_model.cuttingLinesOf(element);
            for (CuttingLine* line : lines) {
                if (!line->isRelative())
                    continue;
                line->removeObject(element);
                CuttingLine* own = m_model.createCuttingLine();
                own->copyFrom(*line);
                // Has to follow copyFrom, which brings the objects of the old line along. If a
                // relative line cuts A and B and only A has moved, the old line keeps B and the
                // new one names A alone. The copy stays relative; time and creator are not copied
                // and are set here.
                own->setObjects({element});
                own->setCreated(QDateTime::currentDateTime());
                own->setCreator(CuttingObjectsModel::tr("Model Update"));
            }
        }
    }

    CuttingObjectsModel& m_model;
    model::IProject* m_project;
    QString m_version;
    bool m_hasOptions = false;
    bool m_closeCuts = false;
    // The lines read, owned until they reach the model.
    QList<CuttingLine*> m_lines;
    // Lines by id, without ownership; these are the same objects that m_lines holds until the
    // handover.
    QHash<QString, CuttingLine*> m_created;
    // Each element once, even if the file names it in several object elements, so that its lines
    // are split a single time.
    QList<GeometryBaseElement*> m_moved;
    QStringList m_errors;
};

} // namespace

void CuttingObjectsModel::writeFile(
    const CuttingObjectsModel& model, const QString& path, const QSet<int>& rows, int& result)
{
    LinesByElement grouping;
    for (int row = 0; row < model.m_lines.size(); ++row) {
        // An empty set of rows stands for all lines.
        if (!rows.isEmpty() && !rows.contains(row))
            continue;
        const CuttingLine* line = model.m_lines.at(row);
        for (GeometryBaseElement* object : objectsInOrder(*line))
            grouping.add(object, line);
    }
    const bool written = basic::writeXmlDocumentFile(
        path, QStringLiteral("CuttingObjectsModel"), [&](QXmlStreamWriter& writer) {
            // Must stay the first write in here, while the root's start tag can still take
            // attributes.
            writer.writeAttribute(QStringLiteral("version"), FileVersion);
            writer.writeEmptyElement(QStringLiteral("options"));
            writer.writeAttribute(
                QStringLiteral("closeCuts"), basic::boolToString(model.m_closeCuts));
            for (GeometryBaseElement* element : qAsConst(grouping.elements)) {
                // One value serves both as the stored reference and as the origin of the offsets,
                // so the two agree within the file.
                const geometry3D::Point reference = referencePoint(element);
                writer.writeStartElement(QStringLiteral("object"));
                writer.writeAttribute(QStringLiteral("id"), element->getID());
                writer.writeAttribute(QStringLiteral("refX"), numberText(reference.x));
                writer.writeAttribute(QStringLiteral("refY"), numberText(reference.y));
                writer.writeAttribute(QStringLiteral("refZ"), numberText(reference.z));
                for (const CuttingLine* line : grouping.lines.value(element))
                    writeLine(writer, *line, reference);
                writer.writeEndElement();
            }
        });
    result = written ? 1 : -1;
}

void CuttingObjectsModel::readFile(CuttingObjectsModel& model, const QString& path,
    model::IProject* project, int& result, basic::IProgress* progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result = -1;
        return;
    }
    const QByteArray data = file.readAll();
    file.close();
    // A damaged file gives the lines read whole before the damage; the caller keeps the file.
    FileReader reader(model, project);
    // The result is 1 for a file read whole, -2 for a damaged one and -1 above for one that cannot
    // be opened. After -2 the model still receives lines, so callers cannot take it for an
    // unchanged model.
    result = reader.read(data) ? 1 : -2;
    // Parsing is over by now, so the update spans just the changes to the model. Each beginUpdate
    // needs its endUpdate; a return put between them would leave the update open.
    model.beginUpdate();
    reader.apply(progress);
    model.endUpdate();
}

} // namespace domainGeometry3D
