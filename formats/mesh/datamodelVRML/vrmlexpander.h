#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace basic {
class FolderPath;
}

namespace datamodelVRML {

// Tokens of a scene with the line and the file each one comes from.
struct TokenStream
{
    QStringList tokens;
    QVector<int> lines;
    // Index into SceneExpander::files.
    QVector<int> files;

    int size() const { return tokens.size(); }
    void append(const TokenStream& from, int index)
    {
        tokens.append(from.tokens.at(index));
        lines.append(from.lines.at(index));
        files.append(from.files.at(index));
    }
    void append(const QString& token, int line, int file)
    {
        tokens.append(token);
        lines.append(line);
        files.append(file);
    }
};

// Tokens of a VRML 2.0 file, the tokens of each line after the tokens of the lines before it.
// False when the file does not open or does not begin with the VRML 2.0 header. inString is
// set when the file ends inside a quoted string.
bool tokenizeFile(const QString& path, int fileIndex, TokenStream& out, bool& inString);

// Turns a scene into one that names only built-in nodes, as a browser sees it:
// - PROTO and EXTERNPROTO declarations leave the scene;
// - an instance of a PROTO becomes the first node of the PROTO's body, each "IS name" in it
//   replaced by the instance's value of that field, or by the field's default;
// - an Inline node becomes a Group whose children are the scene of the file it names, itself
//   expanded. Only a relative file name is followed, and only to a file inside the folder of
//   the scene that was opened (links resolved); other Inlines leave the scene with a warning
//   and count as not read.
// Instances of an EXTERNPROTO stay as they are (their declarations live in other files).
// Instances and Inlines nest at most MaxDepth deep, Inlines at most MaxInlineDepth, and the
// expanded scene may grow to 8 times the opened one (at least 4,000,000 tokens): past these
// the expansion fails.
class SceneExpander
{
    Q_DECLARE_TR_FUNCTIONS(DataVRML)

public:
    static constexpr int MaxDepth = 32;
    static constexpr int MaxInlineDepth = 8;

    // The scene file whose folder bounds the Inlines: file index 0.
    explicit SceneExpander(const QString& sceneFile);

    // False when a limit was passed; error() tells which.
    bool expand(const TokenStream& scene, TokenStream& out);

    // The files of the expanded tokens: the scene, then every Inline file read.
    const QStringList& files() const { return m_files; }
    // One line per Inline that was not read, with the reason.
    const QStringList& warnings() const { return m_warnings; }
    // Nodes that left the scene unread, by name, with their numbers.
    const QMap<QString, int>& notRead() const { return m_notRead; }
    const QString& error() const { return m_error; }

private:
    struct Field
    {
        QString name;
        QString type;
        // An eventIn or eventOut: it has no value.
        bool event = false;
        TokenStream defaultValue;
    };
    struct Proto
    {
        QVector<Field> fields;
        // The PROTO declarations at the start of the body, then the first node of the body.
        TokenStream declarations;
        TokenStream node;
        bool external = false;
    };
    using ProtoTable = QHash<QString, Proto>;

    bool expandStream(const TokenStream& in, ProtoTable& protos, int depth, TokenStream& out);
    // Reads the declaration at pos and returns the position after it; -1 when malformed, or
    // when declarations inside declarations nest deeper than basic::maximumNestingDepth (the
    // error then set).
    int readProto(const TokenStream& in, const QVector<int>& match, int pos, ProtoTable& protos);
    int readInterface(const TokenStream& in, const QVector<int>& match, int pos, bool external,
        QVector<Field>& fields) const;
    bool expandInstance(const TokenStream& in, const QVector<int>& match, int pos,
        const Proto& proto, ProtoTable& protos, int depth, TokenStream& out);
    bool expandInline(
        const TokenStream& in, const QVector<int>& match, int pos, int depth, TokenStream& out);
    // The file an Inline url names, or empty with the reason.
    basic::FolderPath inlineFile(const QString& url, int fromFile, QString& reason) const;
    void refuseInline(const QString& url, const QString& reason);
    // Whether the stream stays within the limit; the error is set when it does not.
    bool grow(const TokenStream& out);

    QString m_folder;
    QStringList m_files;
    // The canonical paths of the Inline files being expanded, outermost first.
    QStringList m_chain;
    QStringList m_warnings;
    QMap<QString, int> m_notRead;
    QString m_error;
    int m_limit = 0;
    // The levels of PROTO declarations being read inside one another.
    int m_protoDepth = 0;
};

// For each "{" and "[" the position of its closing "}" or "]" and the other way round; -1 for
// every other token and for brackets that do not pair.
QVector<int> matchBrackets(const QStringList& tokens);

} // namespace datamodelVRML
