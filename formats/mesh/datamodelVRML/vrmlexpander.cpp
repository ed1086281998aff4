/*
 * Rewrites the token stream of a VRML scene so that PROTO instances and Inline nodes give way to
 * the nodes they stand for. expandStream copies tokens and hands declarations to readProto,
 * instances to expandInstance and Inline nodes to expandInline; the last two call it again on the
 * stream they built or read. Bracket positions hold for one stream, so each call matches its own.
 * A set m_error ends the expansion, whereas a refused Inline adds a warning and is left out.
 * Tokens keep their line and file index, and the index finds the folder that Inline names are
 * relative to.
 */
#include "vrmlexpander.h"

#include "vrmltokens.h"

#include <basic/folderfile.h>
#include <basic/nesting.h>

#include <basic/filenumbers.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace datamodelVRML {

namespace {

constexpr int MinimumLimit = 4000000;
constexpr int GrowthFactor = 8;

// Tokens an SF value of the type takes; 0 for SFNode and SFImage, -1 for an unknown type.
int valueWidth(const QString& type)
{
    // The entries of 0 are no usable widths: valueEnd handles SFNode and SFImage before it adds a
    // width to a position.
    static const QHash<QString, int> widths = {{QStringLiteral("SFBool"), 1},
        {QStringLiteral("SFFloat"), 1}, {QStringLiteral("SFInt32"), 1},
        {QStringLiteral("SFString"), 1}, {QStringLiteral("SFTime"), 1},
        {QStringLiteral("SFVec2f"), 2}, {QStringLiteral("SFVec3f"), 3},
        {QStringLiteral("SFColor"), 3}, {QStringLiteral("SFRotation"), 4},
        {QStringLiteral("SFNode"), 0}, {QStringLiteral("SFImage"), 0}};
    return widths.value(type, -1);
}

// The position after the node statement at pos (DEF name and USE name included); -1 when
// there is none.
int nodeEnd(const TokenStream& in, const QVector<int>& match, int pos, int end)
{
    if (pos < end && is(in.tokens.at(pos), "USE"))
        return pos + 2 <= end ? pos + 2 : -1;
    // Skips DEF and its name, so that pos is the node type and pos + 1 its brace. For "DEF A Box {
    // }" at 0, pos becomes 2, the braces are at 3 and 4, and the result is 5.
    if (pos < end && is(in.tokens.at(pos), "DEF"))
        pos += 2;
    if (pos + 1 >= end || !is(in.tokens.at(pos + 1), "{") || match.at(pos + 1) < 0)
        return -1;
    return match.at(pos + 1) + 1;
}

// The position after the value of the type that begins at pos; -1 when it does not fit.
int valueEnd(
    const TokenStream& in, const QVector<int>& match, int pos, const QString& type, int end)
{
    if (pos >= end)
        return -1;
    QString single = type;
    if (type.startsWith(QLatin1String("MF"))) {
        // A bracketed list ends at its matching bracket whatever its element type. Without
        // brackets, an MF value is one value of the SF type, so MFVec3f then takes 3 tokens.
        if (is(in.tokens.at(pos), "["))
            return match.at(pos) < 0 ? -1 : match.at(pos) + 1;
        single.replace(0, 2, QStringLiteral("SF"));
    }
    const int width = valueWidth(single);
    if (width < 0)
        return -1;
    if (single == QLatin1String("SFNode"))
        return is(in.tokens.at(pos), "NULL") ? pos + 1 : nodeEnd(in, match, pos, end);
    if (single == QLatin1String("SFImage")) {
        if (pos + 3 > end)
            return -1;
        bool okWidth = false;
        bool okHeight = false;
        // Width times height gives the count of pixel tokens after the three header tokens: an
        // image of 2 by 2 takes 3 + 4 = 7. The product is 64 bits wide and is compared with end
        // before it is narrowed to int.
        const qint64 pixels = qint64(basic::plainInteger(in.tokens.at(pos), &okWidth))
            * basic::plainInteger(in.tokens.at(pos + 1), &okHeight);
        if (!okWidth || !okHeight || pixels < 0 || pos + 3 + pixels > end)
            return -1;
        return pos + 3 + int(pixels);
    }
    return pos + width <= end ? pos + width : -1;
}

// The part of the stream from begin to end.
TokenStream slice(const TokenStream& in, int begin, int end)
{
    TokenStream part;
    for (int i = begin; i < end; ++i)
        part.append(in, i);
    return part;
}

} // namespace

QVector<int> matchBrackets(const QStringList& tokens)
{
    // Holds for each paired bracket the index of its partner, in both directions, and -1
    // elsewhere. Braces and lists have separate stacks, so a stray bracket of one kind does not
    // shift the pairs of the other.
    QVector<int> match(tokens.size(), -1);
    QVector<int> braces;
    QVector<int> lists;
    for (int i = 0; i < tokens.size(); ++i) {
        const QString& token = tokens.at(i);
        if (is(token, "{")) {
            braces.append(i);
        } else if (is(token, "[")) {
            lists.append(i);
        } else if (is(token, "}") && !braces.isEmpty()) {
            match[i] = braces.last();
            match[braces.takeLast()] = i;
        } else if (is(token, "]") && !lists.isEmpty()) {
            match[i] = lists.last();
            match[lists.takeLast()] = i;
        }
    }
    return match;
}

bool tokenizeFile(const basic::FolderPath& path, int fileIndex, TokenStream& out, bool& inString)
{
    QFile file(path.path());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    if (!file.peek(10).startsWith("#VRML V2.0"))
        return false;
    Tokenizer tokenizer;
    int line = 0;
    while (!file.atEnd()) {
        const QByteArray bytes = file.readLine();
        ++line;
        // One line may yield no token or several; lines and files are filled up to the new token
        // count, since the three lists are read by the same index.
        const int before = out.tokens.size();
        tokenizer.addLine(QString::fromUtf8(bytes).trimmed(), out.tokens);
        for (int i = before; i < out.tokens.size(); ++i) {
            out.lines.append(line);
            out.files.append(fileIndex);
        }
    }
    inString = tokenizer.inString();
    return true;
}

// The scene is entry 0 of m_files, so the tokens passed to expand must carry file index 0. Its
// folder bounds the Inline files that are read.
SceneExpander::SceneExpander(const QString& sceneFile)
    : m_folder(QFileInfo(sceneFile).absolutePath())
    , m_files({sceneFile})
{
}

bool SceneExpander::expand(const TokenStream& scene, TokenStream& out)
{
    // Small scenes get the minimum: 100000 tokens times 8 would be 800000, so 4000000 applies.
    // From 500000 tokens on the factor decides, computed in 64 bits and capped at the int range.
    m_limit = std::max(MinimumLimit,
        int(std::min<qint64>(
            qint64(scene.size()) * GrowthFactor, std::numeric_limits<int>::max())));
    // The canonical path lets expandInline recognise the scene under another spelling of its name.
    m_chain = QStringList {QFileInfo(m_files.first()).canonicalFilePath()};
    ProtoTable protos;
    return expandStream(scene, protos, 0, out);
}

bool SceneExpander::grow(const TokenStream& out)
{
    if (out.size() <= m_limit)
        return true;
    m_error
        = tr("PROTO instances and Inline files make the scene longer than %1 tokens.").arg(m_limit);
    return false;
}

// Declarations enter protos as they are met, so an instance ahead of its PROTO is copied
// unchanged, as is one of an EXTERNPROTO. A PROTO whose body uses its own name would expand
// without end; MaxDepth stops it.
bool SceneExpander::expandStream(
    const TokenStream& in, ProtoTable& protos, int depth, TokenStream& out)
{
    if (depth > MaxDepth) {
        m_error = tr("PROTO instances and Inline files nest deeper than %1.").arg(MaxDepth);
        return false;
    }
    const QVector<int> match = matchBrackets(in.tokens);
    const int end = in.size();
    for (int pos = 0; pos < end; ++pos) {
        const QString& token = in.tokens.at(pos);
        const bool block = pos + 1 < end && is(in.tokens.at(pos + 1), "{");
        if (is(token, "PROTO") || is(token, "EXTERNPROTO")) {
            // A malformed declaration gives -1 without an error, and its tokens are then copied
            // like others. Only m_error ends the expansion.
            const int next = readProto(in, match, pos, protos);
            if (!m_error.isEmpty())
                return false;
            if (next > pos) {
                pos = next - 1;
                continue;
            }
        } else if (block && match.at(pos + 1) > pos && protos.contains(token)
            && !protos.value(token).external) {
            if (!expandInstance(in, match, pos, protos.value(token), protos, depth, out))
                return false;
            pos = match.at(pos + 1);
            continue;
        } else if (block && is(token, "Inline") && match.at(pos + 1) > pos) {
            if (!expandInline(in, match, pos, depth, out))
                return false;
            pos = match.at(pos + 1);
            continue;
        }
        out.append(in, pos);
        // Compares with the limit only when the size is a multiple of 65536, to keep the loop
        // cheap; the call at the end catches what lies between.
        if ((out.size() & 0xffff) == 0 && !grow(out))
            return false;
    }
    return grow(out);
}

// Returns the position after the declaration, or -1. The table is changed only at the end, so a
// malformed declaration adds nothing to it.
int SceneExpander::readProto(
    const TokenStream& in, const QVector<int>& match, int pos, ProtoTable& protos)
{
    const basic::NestingLevel level(m_protoDepth);
    if (!level.withinLimit()) {
        m_error = basic::nestingDepthError();
        return -1;
    }
    const int end = in.size();
    const bool external = is(in.tokens.at(pos), "EXTERNPROTO");
    if (pos + 2 >= end || !is(in.tokens.at(pos + 2), "["))
        return -1;
    Proto proto;
    proto.external = external;
    int next = readInterface(in, match, pos + 2, external, proto.fields);
    if (next < 0 || next >= end)
        return -1;
    if (external) {
        // The URLs: one string or a list of them.
        if (is(in.tokens.at(next), "["))
            next = match.at(next) < 0 ? -1 : match.at(next) + 1;
        else
            ++next;
    } else {
        if (!is(in.tokens.at(next), "{") || match.at(next) < 0)
            return -1;
        const int close = match.at(next);
        int q = next + 1;
        // Declarations before the first node, then that node; the rest of the body is not
        // drawn.
        while (q < close && (is(in.tokens.at(q), "PROTO") || is(in.tokens.at(q), "EXTERNPROTO"))) {
            // The inner table is thrown away: this pass only finds where the nested declaration
            // ends. Its tokens are kept and read again at each instance, which keeps the nested
            // names local to the body.
            ProtoTable inner;
            const int after = readProto(in, match, q, inner);
            if (after < 0)
                return -1;
            proto.declarations.tokens.append(in.tokens.mid(q, after - q));
            proto.declarations.lines.append(in.lines.mid(q, after - q));
            proto.declarations.files.append(in.files.mid(q, after - q));
            q = after;
        }
        // An empty body is valid and leaves proto.node empty.
        const int nodeAfter = q < close ? nodeEnd(in, match, q, close) : q;
        if (nodeAfter < 0)
            return -1;
        proto.node = slice(in, q, nodeAfter);
        next = close + 1;
    }
    if (next < 0)
        return -1;
    protos.insert(in.tokens.at(pos + 1), proto);
    return next;
}

// Takes the position of the opening bracket and returns the one after its partner, or -1. Events
// and the fields of an EXTERNPROTO have no default, so the next entry follows their name directly.
int SceneExpander::readInterface(const TokenStream& in, const QVector<int>& match, int pos,
    bool external, QVector<Field>& fields) const
{
    const int close = match.at(pos);
    if (close < 0)
        return -1;
    for (int q = pos + 1; q < close;) {
        const QString& kind = in.tokens.at(q);
        if (q + 2 >= close)
            return -1;
        Field field;
        field.type = in.tokens.at(q + 1);
        field.name = in.tokens.at(q + 2);
        field.event = is(kind, "eventIn") || is(kind, "eventOut");
        if (!field.event && !is(kind, "field") && !is(kind, "exposedField"))
            return -1;
        q += 3;
        if (!field.event && !external) {
            const int after = valueEnd(in, match, q, field.type, close);
            if (after < 0)
                return -1;
            field.defaultValue = slice(in, q, after);
            q = after;
        }
        fields.append(field);
    }
    return close + 1;
}

bool SceneExpander::expandInstance(const TokenStream& in, const QVector<int>& match, int pos,
    const Proto& proto, ProtoTable& protos, int depth, TokenStream& out)
{
    const int close = match.at(pos + 1);
    QHash<QString, TokenStream> values;
    // Reading ends at the first token that names no field of the PROTO, or whose value does not
    // fit; fields not reached take their defaults. Of two values for one field the later wins.
    for (int q = pos + 2; q < close;) {
        const QString& name = in.tokens.at(q);
        auto field = std::find_if(proto.fields.cbegin(), proto.fields.cend(),
            [&name](const Field& f) { return f.name == name && !f.event; });
        if (field == proto.fields.cend())
            break;
        const int after = valueEnd(in, match, q + 1, field->type, close);
        if (after < 0)
            break;
        values.insert(name, slice(in, q + 1, after));
        q = after;
    }
    TokenStream body = proto.declarations;
    // expandStream consumes the declarations at the front of the body, so the node lands right
    // after the outer name: "DEF Seat Chair { }" with the body "DEF Inner Transform { }" becomes
    // "DEF Seat Transform { }".
    int start = 0;
    // "DEF outer" before the instance names the node; the name inside the body gives way.
    const bool named = out.size() >= 2 && is(out.tokens.at(out.size() - 2), "DEF");
    if (named && proto.node.size() > 2 && is(proto.node.tokens.first(), "DEF"))
        start = 2;
    for (int i = start; i < proto.node.size(); ++i) {
        const QString& token = proto.node.tokens.at(i);
        // Replaces IS and the name with the value before the body is expanded, so nested instances
        // already see real values. An event has an empty default, so its pair vanishes. An unknown
        // name leaves both tokens in place.
        if (is(token, "IS") && i + 1 < proto.node.size()) {
            const QString& name = proto.node.tokens.at(i + 1);
            auto field = std::find_if(proto.fields.cbegin(), proto.fields.cend(),
                [&name](const Field& f) { return f.name == name; });
            if (field != proto.fields.cend()) {
                const TokenStream& value
                    = values.contains(name) ? values[name] : field->defaultValue;
                for (int v = 0; v < value.size(); ++v)
                    body.append(value, v);
                // A body that names a long value many times grows before its expansion does.
                if (!grow(body))
                    return false;
                ++i;
                continue;
            }
        }
        body.append(proto.node, i);
    }
    // The body sees the PROTOs declared up to the instance and its own.
    ProtoTable scope = protos;
    const int before = out.size();
    if (!expandStream(body, scope, depth + 1, out))
        return false;
    if (named && out.size() == before) {
        // A body without a node leaves nothing for the name.
        for (int i = 0; i < 2; ++i) {
            out.tokens.removeLast();
            out.lines.removeLast();
            out.files.removeLast();
        }
    }
    return true;
}

// Records the refusal without setting m_error, so the rest of the scene is still expanded.
void SceneExpander::refuseInline(const QString& url, const QString& reason)
{
    m_warnings.append(tr("Inline %1 not read: %2").arg(url, reason));
    ++m_notRead[QStringLiteral("Inline")];
}

// Returns an empty path and sets reason when the name is refused.
basic::FolderPath SceneExpander::inlineFile(const QString& url, int fromFile, QString& reason) const
{
    QString name = url;
    name.remove(QLatin1Char('"'));
    const int fragment = name.indexOf(QLatin1Char('#'));
    if (fragment >= 0)
        name.truncate(fragment);
    // Decoding follows the cut at "#", so an encoded one stays part of the name: "a%23b.wrl#View"
    // becomes "a#b.wrl". The checks below then see the decoded characters.
    name = QUrl::fromPercentEncoding(name.toUtf8());
    if (name.isEmpty() || name.contains(QLatin1Char(':')) || QDir::isAbsolutePath(name)
        || name.startsWith(QLatin1Char('\\'))) {
        reason = tr("only files named relative to the scene are read");
        return basic::FolderPath();
    }
    // Relative to the file that names it, and inside the scene's folder.
    const QDir folder = QFileInfo(m_files.at(fromFile)).absoluteDir();
    // A file in the subfolder parts that names "../b.wrl" gets "b.wrl" relative to the scene's
    // folder. Cleaning the path first resolves the ".." steps before the folder is compared.
    const basic::FolderPath path = basic::pathInFolder(
        m_folder, QDir(m_folder).relativeFilePath(QDir::cleanPath(folder.filePath(name))));
    if (path.isEmpty()) {
        reason = tr("the file lies outside the folder of the scene");
        return basic::FolderPath();
    }
    if (basic::existingFile(path).isEmpty()) {
        reason = tr("the file was not found");
        return basic::FolderPath();
    }
    return path;
}

// Returns false only with m_error set. A refused Inline returns true and writes nothing to out.
bool SceneExpander::expandInline(
    const TokenStream& in, const QVector<int>& match, int pos, int depth, TokenStream& out)
{
    const int close = match.at(pos + 1);
    QStringList urls;
    for (int q = pos + 2; q < close; ++q) {
        if (!is(in.tokens.at(q), "url") || q + 1 >= close)
            continue;
        const int value = q + 1;
        if (is(in.tokens.at(value), "[")) {
            for (int u = value + 1; u < match.at(value) && u < close; ++u)
                urls.append(in.tokens.at(u));
        } else {
            urls.append(in.tokens.at(value));
        }
        break;
    }
    if (urls.isEmpty()) {
        refuseInline(QStringLiteral("\"\""), tr("it names no file"));
        return true;
    }
    basic::FolderPath named;
    QString reason;
    // The first name that leads to an existing file is taken, and later ones are not tried even if
    // that file is then refused. The reason kept is that of the first name, which the warning
    // shows.
    for (const QString& url : qAsConst(urls)) {
        QString why;
        named = inlineFile(url, in.files.at(pos), why);
        if (!named.isEmpty())
            break;
        if (reason.isEmpty())
            reason = why;
    }
    const QString shown = urls.first();
    if (named.isEmpty()) {
        refuseInline(shown, reason);
        return true;
    }
    const QString path = QFileInfo(named.path()).canonicalFilePath();
    // The chain holds only the files being expanded now, so one file may appear twice side by
    // side; only a cycle is refused.
    if (m_chain.contains(path)) {
        refuseInline(shown, tr("the file includes itself"));
        return true;
    }
    // The chain also counts the scene, so exactly MaxInlineDepth levels of Inline below it are
    // read.
    if (m_chain.size() > MaxInlineDepth) {
        refuseInline(shown, tr("Inline files nest deeper than %1").arg(MaxInlineDepth));
        return true;
    }
    TokenStream scene;
    bool inString = false;
    const int fileIndex = m_files.size();
    if (!tokenizeFile(named, fileIndex, scene, inString)) {
        refuseInline(shown, tr("the file is no VRML 2.0 text file"));
        return true;
    }
    QVector<int> blockEnd;
    int bad = -1;
    // Checked before anything is written, so a refused file leaves no open Group in out.
    if (inString || !pairBraces(scene.tokens, blockEnd, bad) || cutOffAt(scene.tokens) >= 0) {
        refuseInline(shown, tr("the file ends before its structure does"));
        return true;
    }
    if (scene.size() > m_limit) {
        m_error = tr("PROTO instances and Inline files make the scene longer than %1 tokens.")
                      .arg(m_limit);
        return false;
    }
    // The path must land at fileIndex, which the new tokens already carry, before they are
    // expanded: a nested Inline looks up its folder there.
    m_files.append(path);
    const int line = in.lines.at(pos);
    const int file = in.files.at(pos);
    // The Group makes one node of however many the file holds, so a DEF before the Inline names
    // them together. Its tokens carry the position of the Inline.
    out.append(QStringLiteral("Group"), line, file);
    out.append(QStringLiteral("{"), line, file);
    out.append(QStringLiteral("children"), line, file);
    out.append(QStringLiteral("["), line, file);
    m_chain.append(path);
    // A fresh table keeps PROTO names of the two files apart in both directions.
    ProtoTable protos;
    const bool expanded = expandStream(scene, protos, depth + 1, out);
    m_chain.removeLast();
    if (!expanded)
        return false;
    out.append(QStringLiteral("]"), line, file);
    out.append(QStringLiteral("}"), line, file);
    return grow(out);
}

} // namespace datamodelVRML
