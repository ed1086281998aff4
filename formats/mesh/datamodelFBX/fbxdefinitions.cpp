#include "fbxdefinitions.h"

#include <basic/filenumbers.h>
#include <geometry/sitelimits.h>

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <utility>

namespace datamodelFBX {
namespace {

// One node record of a binary FBX file: where its properties begin, how long they are, where
// its children begin and where it ends.
struct NodeRecord
{
    QByteArray name;
    qint64 properties = 0;
    qint64 propertyBytes = 0;
    qint64 children = 0;
    qint64 end = 0;
    bool null = false;
};

class BinaryFbx
{
public:
    explicit BinaryFbx(const QString& fileName)
        : m_file(fileName)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            return;
        const QByteArray header = m_file.read(27);
        if (header.size() < 27 || !header.startsWith(QByteArrayLiteral("Kaydara FBX Binary  ")))
            return;
        const quint32 version = basic::plainFromLittleEndian<quint32>(header.constData() + 23);
        m_wide = version >= 7500;
        m_valid = true;
    }

    bool isValid() const { return m_valid; }
    qint64 firstNode() const { return 27; }
    qint64 size() const { return m_file.size(); }

    // The record at the offset; false when it does not fit in the file or inside `limit`.
    bool record(qint64 at, qint64 limit, NodeRecord& node)
    {
        const int fieldSize = m_wide ? 8 : 4;
        const QByteArray head = bytes(at, 3 * fieldSize + 1);
        if (head.size() < 3 * fieldSize + 1)
            return false;
        const auto field = [&](int index) {
            const char* data = head.constData() + index * fieldSize;
            return m_wide ? qint64(basic::plainFromLittleEndian<quint64>(data))
                          : qint64(basic::plainFromLittleEndian<quint32>(data));
        };
        node.end = field(0);
        node.propertyBytes = field(2);
        const int nameLength = quint8(head.at(3 * fieldSize));
        node.null = node.end == 0 && field(1) == 0 && node.propertyBytes == 0 && nameLength == 0;
        if (node.null)
            return true;
        node.name = bytes(at + 3 * fieldSize + 1, nameLength);
        node.properties = at + 3 * fieldSize + 1 + nameLength;
        node.children = node.properties + node.propertyBytes;
        return node.name.size() == nameLength && node.propertyBytes >= 0 && node.end > at
            && node.children <= node.end && node.end <= limit;
    }

    // The first property of a record as text ('S') or as a number ('I', 'L'); false for any
    // other type or when it does not fit in the record's properties.
    bool firstText(const NodeRecord& node, QByteArray& text)
    {
        const QByteArray head = bytes(node.properties, 5);
        if (head.size() < 5 || head.at(0) != 'S')
            return false;
        const quint32 length = basic::plainFromLittleEndian<quint32>(head.constData() + 1);
        if (qint64(length) + 5 > node.propertyBytes)
            return false;
        text = bytes(node.properties + 5, int(length));
        return text.size() == int(length);
    }
    bool firstNumber(const NodeRecord& node, qint64& number)
    {
        const QByteArray head = bytes(node.properties, 9);
        if (head.size() < 5)
            return false;
        if (head.at(0) == 'I' && node.propertyBytes >= 5) {
            number = basic::plainFromLittleEndian<qint32>(head.constData() + 1);
            return true;
        }
        if (head.at(0) == 'L' && head.size() == 9 && node.propertyBytes >= 9) {
            number = basic::plainFromLittleEndian<qint64>(head.constData() + 1);
            return true;
        }
        return false;
    }

    // The property of that index as text ('S'), the properties before it skipped by their
    // types; false when one of them is of no known type or does not fit in the record.
    bool textAt(const NodeRecord& node, int index, QByteArray& text)
    {
        qint64 at = node.properties;
        const qint64 end = node.properties + node.propertyBytes;
        for (int k = 0;; ++k) {
            const QByteArray type = bytes(at, 1);
            if (type.size() < 1 || at >= end)
                return false;
            const qint64 length = propertyLength(type.at(0), at + 1);
            if (length < 0 || at + 1 + length > end)
                return false;
            if (k == index) {
                if (type.at(0) != 'S')
                    return false;
                text = bytes(at + 5, int(length - 4));
                return text.size() == int(length - 4);
            }
            at += 1 + length;
        }
    }

    // The value of a Properties70 entry ("P": name, type, label and flags as texts, then the
    // value) when its name is the one asked for and its value is a number.
    bool settingValue(const NodeRecord& node, const QByteArray& name, double& value)
    {
        qint64 at = node.properties;
        const qint64 end = node.properties + node.propertyBytes;
        for (int text = 0; text < 4; ++text) {
            const QByteArray head = bytes(at, 5);
            if (head.size() < 5 || head.at(0) != 'S')
                return false;
            const quint32 length = basic::plainFromLittleEndian<quint32>(head.constData() + 1);
            if (at + 5 + qint64(length) > end)
                return false;
            if (text == 0 && bytes(at + 5, int(length)) != name)
                return false;
            at += 5 + qint64(length);
        }
        const QByteArray number = bytes(at, 9);
        if (number.isEmpty())
            return false;
        const auto fits
            = [&](int size) { return number.size() >= 1 + size && at + 1 + size <= end; };
        switch (number.at(0)) {
        case 'D':
            if (!fits(8))
                return false;
            value = basic::plainFromLittleEndian<double>(number.constData() + 1);
            return true;
        case 'F':
            if (!fits(4))
                return false;
            value = double(basic::plainFromLittleEndian<float>(number.constData() + 1));
            return true;
        case 'I':
            if (!fits(4))
                return false;
            value = basic::plainFromLittleEndian<qint32>(number.constData() + 1);
            return true;
        case 'L':
            if (!fits(8))
                return false;
            value = double(basic::plainFromLittleEndian<qint64>(number.constData() + 1));
            return true;
        default:
            return false;
        }
    }

private:
    // The bytes after the type code of a property; -1 for an unknown type or a short read.
    qint64 propertyLength(char type, qint64 at)
    {
        switch (type) {
        case 'C':
            return 1;
        case 'Y':
            return 2;
        case 'I':
        case 'F':
            return 4;
        case 'D':
        case 'L':
            return 8;
        case 'S':
        case 'R': {
            const QByteArray length = bytes(at, 4);
            return length.size() < 4
                ? -1
                : 4 + qint64(basic::plainFromLittleEndian<quint32>(length.constData()));
        }
        case 'f':
        case 'd':
        case 'l':
        case 'i':
        case 'b': {
            const QByteArray head = bytes(at, 12);
            return head.size() < 12
                ? -1
                : 12 + qint64(basic::plainFromLittleEndian<quint32>(head.constData() + 8));
        }
        default:
            return -1;
        }
    }

    // Up to count bytes from the offset, as many as the file holds after it.
    QByteArray bytes(qint64 at, int count)
    {
        if (at < 0 || at > m_file.size() || !m_file.seek(at))
            return QByteArray();
        const qint64 left = m_file.size() - at;
        const auto held = basic::fileCount(std::min<qint64>(count, left), left);
        return held ? m_file.read(held->value()) : QByteArray();
    }

    QFile m_file;
    bool m_wide = false;
    bool m_valid = false;
};

// The child of that name below the record, and the offset after it; false when there is none.
bool findChild(BinaryFbx& file, const NodeRecord& parent, const QByteArray& name, qint64& from,
    NodeRecord& found)
{
    while (from < parent.end) {
        NodeRecord child;
        if (!file.record(from, parent.end, child) || child.null)
            return false;
        from = child.end;
        if (child.name == name) {
            found = child;
            return true;
        }
    }
    return false;
}

// The names of the settings a frame takes, each with where it goes.
struct FrameSetting
{
    const char* name;
    double FileFrame::*number;
    int FileFrame::*integer;
};

const FrameSetting frameSettings[] = {{"UnitScaleFactor", &FileFrame::unitScaleFactor, nullptr},
    {"UpAxis", nullptr, &FileFrame::upAxis}, {"UpAxisSign", nullptr, &FileFrame::upAxisSign},
    {"FrontAxis", nullptr, &FileFrame::frontAxis},
    {"FrontAxisSign", nullptr, &FileFrame::frontAxisSign},
    {"CoordAxis", nullptr, &FileFrame::coordAxis},
    {"CoordAxisSign", nullptr, &FileFrame::coordAxisSign}};

// A unit beyond what any site could be measured in, or none, keeps the centimetres a file
// without settings has.
void setFrameValue(FileFrame& frame, const FrameSetting& setting, double value)
{
    constexpr double smallestUnitScale = 1e-6;
    if (setting.number) {
        if (geometry3D::withinSiteScale(value, smallestUnitScale))
            frame.*setting.number = value;
    } else if (std::abs(value) < 8.0)
        frame.*setting.integer = int(value);
}

bool readBinaryFrame(BinaryFbx& file, FileFrame& frame)
{
    NodeRecord top;
    top.end = file.size();
    qint64 at = file.firstNode();
    NodeRecord settings;
    NodeRecord properties;
    if (!findChild(file, top, QByteArrayLiteral("GlobalSettings"), at, settings))
        return false;
    qint64 inside = settings.children;
    if (!findChild(file, settings, QByteArrayLiteral("Properties70"), inside, properties))
        return false;
    bool unit = false;
    qint64 entry = properties.children;
    NodeRecord p;
    while (findChild(file, properties, QByteArrayLiteral("P"), entry, p)) {
        for (const FrameSetting& setting : frameSettings) {
            double value = 0.0;
            if (!file.settingValue(p, QByteArray(setting.name), value))
                continue;
            setFrameValue(frame, setting, value);
            unit = unit || setting.number;
        }
    }
    return unit;
}

// An ASCII file's settings stand near its beginning, as lines
// P: "UnitScaleFactor", "double", "Number", "",2.54
bool readTextFrame(QFile& file, FileFrame& frame)
{
    constexpr qint64 settingsReach = 1 << 20;
    const QString text = QString::fromLatin1(file.read(settingsReach));
    const int settings = text.indexOf(QLatin1String("GlobalSettings:"));
    if (settings < 0)
        return false;
    bool unit = false;
    for (const FrameSetting& setting : frameSettings) {
        const QRegularExpression entry(QStringLiteral(
            R"(P:\s*"%1"\s*,\s*"[^"]*"\s*,\s*"[^"]*"\s*,\s*"[^"]*"\s*,\s*([-+0-9.eE]+))")
                                           .arg(QLatin1String(setting.name)));
        const QRegularExpressionMatch match = entry.match(text, settings);
        bool ok = false;
        const double value = match.hasMatch() ? basic::plainNumber(match.captured(1), &ok) : 0.0;
        if (!ok)
            continue;
        setFrameValue(frame, setting, value);
        unit = unit || setting.number;
    }
    return unit;
}

// The properties of a node, separated by commas, quotes taken off; quoted texts may hold commas
// and braces.
QList<QByteArray> textProperties(const QByteArray& text)
{
    QList<QByteArray> properties;
    QByteArray current;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            properties.append(std::exchange(current, QByteArray()).trimmed());
        else
            current += c;
    }
    properties.append(current.trimmed());
    return properties;
}

// One node of an ASCII FBX file: "Name: properties {" opens a node with children, "Name:
// properties" alone is a node without; its depth counts the braces open around it.
struct TextNode
{
    QByteArray name;
    int depth = 0;
    QByteArray propertyText;

    QList<QByteArray> properties() const { return textProperties(propertyText); }
};

// The whole text of an ASCII FBX file (one that begins with a comment or with the header
// record); empty for any other file.
QByteArray asciiFbxText(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray start = file.peek(64);
    if (start.startsWith("Kaydara FBX Binary")
        || (!start.startsWith(';') && !start.contains("FBXHeaderExtension")))
        return QByteArray();
    return file.readAll();
}

// Hands every node of an ASCII FBX text to visit, in file order, until visit answers false.
// Comments (from ";" to the end of the line) and the values of arrays, which stand on lines
// of their own, are passed over. False when the text ends inside a node or closes one that was
// not opened: a file cut short or damaged.
bool walkTextNodes(const QByteArray& text, const std::function<bool(const TextNode&)>& visit)
{
    int depth = 0;
    for (const QByteArray& rawLine : text.split('\n')) {
        QByteArray line = rawLine.trimmed();
        bool quoted = false;
        int opened = 0;
        int closed = 0;
        int end = line.size();
        for (int i = 0; i < line.size(); ++i) {
            const char c = line.at(i);
            if (c == '"') {
                quoted = !quoted;
            } else if (!quoted && c == ';') {
                end = i;
                break;
            } else if (!quoted && c == '{') {
                ++opened;
            } else if (!quoted && c == '}') {
                ++closed;
            }
        }
        line.truncate(end);
        const int colon = line.indexOf(':');
        const bool named = colon > 0
            && std::all_of(line.constBegin(), line.constBegin() + colon,
                [](char c) { return std::isalnum(uchar(c)) || c == '_'; })
            && !std::isdigit(uchar(line.at(0)));
        if (named && closed == 0) {
            TextNode node;
            node.name = line.left(colon);
            node.depth = depth;
            node.propertyText = line.mid(colon + 1);
            const int brace = node.propertyText.lastIndexOf('{');
            if (opened > 0 && brace >= 0)
                node.propertyText.truncate(brace);
            if (!visit(node))
                return true;
        }
        depth += opened - closed;
        if (depth < 0)
            return false;
    }
    return depth == 0;
}

// The property of the ASCII node as a count.
bool textCount(const TextNode& node, qint64& count)
{
    bool ok = false;
    count = basic::plainLong(node.propertyText.trimmed(), &ok);
    return ok && count >= 0;
}

// The Count of the ObjectType "Model" of an ASCII file's Definitions.
bool readTextDeclaredModelCount(const QByteArray& text, qint64& count)
{
    bool inDefinitions = false;
    bool inModel = false;
    bool found = false;
    walkTextNodes(text, [&](const TextNode& node) {
        if (node.depth == 0)
            inDefinitions = node.name == "Definitions";
        else if (inDefinitions && node.depth == 1)
            inModel = node.name == "ObjectType" && node.properties().value(0) == "Model";
        else if (inModel && node.depth == 2 && node.name == "Count")
            found = textCount(node, count);
        return !found;
    });
    return found;
}

// The models of the type "Mesh" of an ASCII file's Objects: their type is their last property
// (the third in files of version 7, the second in older ones).
bool readTextMeshModelCount(const QByteArray& text, qint64& count)
{
    bool inObjects = false;
    qint64 meshes = 0;
    const bool whole = walkTextNodes(text, [&](const TextNode& node) {
        if (node.depth == 0)
            inObjects = node.name == "Objects";
        else if (inObjects && node.depth == 1 && node.name == "Model"
            && node.properties().last() == "Mesh")
            ++meshes;
        return true;
    });
    if (!whole)
        return false;
    count = meshes;
    return true;
}

// The top-level record of that name; false when the file is no binary FBX file or has none.
bool findTopRecord(BinaryFbx& file, const QByteArray& name, NodeRecord& found)
{
    if (!file.isValid())
        return false;
    NodeRecord top;
    top.end = file.size();
    top.children = file.firstNode();
    qint64 at = top.children;
    return findChild(file, top, name, at, found);
}

} // namespace

double FileFrame::metresPerUnit() const
{
    // Divided, not multiplied by 0.01: 2.54 cm give the inch of the unit catalogue exactly.
    return unitScaleFactor > 0.0 ? unitScaleFactor / 100.0 : 0.01;
}

void FileFrame::axisSelectors(int selectors[3]) const
{
    const int up = upAxis;
    const auto unit = [](int axis, int sign, int column) {
        return axis == column ? (sign < 0 ? -1.0 : 1.0) : 0.0;
    };
    const double m[3][3] = {{unit(coordAxis, coordAxisSign, 0), unit(coordAxis, coordAxisSign, 1),
                                unit(coordAxis, coordAxisSign, 2)},
        {unit(up, upAxisSign, 0), unit(up, upAxisSign, 1), unit(up, upAxisSign, 2)},
        {unit(frontAxis, frontAxisSign, 0), unit(frontAxis, frontAxisSign, 1),
            unit(frontAxis, frontAxisSign, 2)}};
    const double determinant = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
        - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
        + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    const bool rightHanded = determinant >= 0.0;
    static const int table[2][3][3] = {// right-handed: X up, Y up, Z up
        {{2, -2, 0}, {0, -3, 1}, {0, 1, 2}},
        // left-handed
        {{2, 1, 0}, {0, 2, 1}, {0, -2, 2}}};
    const int* chosen = (up >= 0 && up <= 2) ? table[rightHanded ? 0 : 1][up] : table[0][1];
    std::copy(chosen, chosen + 3, selectors);
}

bool readFileFrame(const QString& fileName, FileFrame& frame)
{
    {
        BinaryFbx binary(fileName);
        if (binary.isValid())
            return readBinaryFrame(binary, frame);
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.peek(64);
    if (!start.startsWith(';') && !start.contains("FBXHeaderExtension"))
        return false;
    return readTextFrame(file, frame);
}

bool readDeclaredModelCount(const QString& fileName, qint64& count)
{
    BinaryFbx file(fileName);
    if (!file.isValid()) {
        const QByteArray text = asciiFbxText(fileName);
        return !text.isEmpty() && readTextDeclaredModelCount(text, count);
    }
    NodeRecord top;
    top.end = file.size();
    top.children = file.firstNode();
    qint64 at = top.children;
    NodeRecord definitions;
    if (!findChild(file, top, QByteArrayLiteral("Definitions"), at, definitions))
        return false;
    qint64 type = definitions.children;
    NodeRecord objectType;
    while (findChild(file, definitions, QByteArrayLiteral("ObjectType"), type, objectType)) {
        QByteArray name;
        if (!file.firstText(objectType, name) || name != "Model")
            continue;
        qint64 child = objectType.children;
        NodeRecord counted;
        return findChild(file, objectType, QByteArrayLiteral("Count"), child, counted)
            && file.firstNumber(counted, count) && count >= 0;
    }
    return false;
}

bool readMeshModelCount(const QString& fileName, qint64& count)
{
    BinaryFbx file(fileName);
    if (!file.isValid()) {
        const QByteArray text = asciiFbxText(fileName);
        return !text.isEmpty() && readTextMeshModelCount(text, count);
    }
    NodeRecord objects;
    if (!findTopRecord(file, QByteArrayLiteral("Objects"), objects))
        return false;
    count = 0;
    qint64 from = objects.children;
    while (from < objects.end) {
        NodeRecord object;
        if (!file.record(from, objects.end, object))
            return false;
        if (object.null)
            return true;
        from = object.end;
        QByteArray type;
        if (object.name == "Model" && file.textAt(object, 2, type) && type == "Mesh")
            ++count;
    }
    return true;
}

} // namespace datamodelFBX
