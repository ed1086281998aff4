/*
 * Gives scripts access to files: whole-file and incremental text output, text and CSV reading,
 * images as Base64, and folder listings. Two sessions live in members, one output file and one CSV
 * file, each a QFile with a QTextStream on top that holds a plain pointer to it. The stream must
 * therefore go before its file wherever a session ends. Calls that resolve their path through
 * projectRelativePath place a bare file name in the project folder, while the others take the path
 * as given. Short overloads fill in defaults and pass on to the longest one.
 */
#include "automationapi.h"
#include "bimproject.h"

#include <basic/fileutils.h>
#include <basic/wholefile.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTextCodec>
#include <QTextStream>

namespace domainBim {

namespace {

// The CSV readers use this too, since they pass an empty name to codecNamed.
const QByteArray DefaultCodec = QByteArrayLiteral("UTF-8");

// The named codec, UTF-8 for an empty or unknown name.
QTextCodec* codecNamed(const QString& name)
{
    // codecForName returns null for a name it does not know, which leads to the same fallback as
    // an empty name. Qt owns the codecs, so callers must not delete the result.
    QTextCodec* codec = name.isEmpty() ? nullptr : QTextCodec::codecForName(name.toLocal8Bit());
    return codec ? codec : QTextCodec::codecForName(DefaultCodec);
}

// The text in the codec; false when a byte did not reach the device.
bool writeText(QIODevice& device, const QString& content, const QString& encoding)
{
    // The comparison is in bytes, not characters: a single é is one QChar but two bytes in UTF-8.
    const QByteArray bytes = codecNamed(encoding)->fromUnicode(content);
    return device.write(bytes) == bytes.size();
}

} // namespace

AutomationAPI::AutomationAPI(BimProject* project, QObject* parent)
    : CoreAPI(project, parent)
{
}

AutomationAPI::~AutomationAPI()
{
    // The streams go first, so that buffered text reaches its file before the file closes.
    outputStream.reset();
    csvStream.reset();
    if (outputFile)
        outputFile->close();
    outputFile.reset();
    csvFile.reset();
}

// Only a bare name such as out.txt is moved into the project folder. A path with any folder part,
// such as sub/out.txt, comes back unchanged, and Qt resolves it against the current directory. An
// empty result means there is no project folder to use, and callers treat it as failure.
QString AutomationAPI::projectRelativePath(const QString& path) const
{
    if (QFileInfo(path).fileName() != path)
        return path;
    const QString folder = getBimProject() ? getBimProject()->getProjectDirectory() : QString();
    if (folder.isEmpty())
        return QString();
    return basic::fileInFolder(folder, path);
}

// Returns 1 for a new folder, 0 for one that was already there and -1 on failure. mkdir creates a
// single level, so the parent must exist. A plain file at the target also ends in -1.
int AutomationAPI::createDirectory(const QString& path, const QString& dirName)
{
    const QString target = basic::pathInFolder(path, dirName);
    if (target.isEmpty())
        return -1;
    if (QFileInfo(target).isDir())
        return 0;
    return QDir().mkdir(target) ? 1 : -1;
}

bool AutomationAPI::writeFile(
    const QString& filePath, const QString& content, const QString& encoding)
{
    const QString path = projectRelativePath(filePath);
    if (path.isEmpty())
        return false;
    // Ends an openFile session on the same path first, so its buffered text is written out before
    // the replacement and cannot land afterwards. outputPath keeps its value after closeFile,
    // which is why outputFile is tested as well.
    if (outputFile && outputPath == path)
        closeFile();
    // The new file takes the old one's place: a device, a pipe or a folder there stays.
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isFile())
        return false;
    basic::WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // Without the commit the old file stays and the partial one goes.
    return writeText(file, content, encoding) && file.commitWhole();
}

bool AutomationAPI::writeFile(const QString& filePath, const QString& content)
{
    return writeFile(filePath, content, QString());
}

bool AutomationAPI::appendToFile(
    const QString& filePath, const QString& content, const QString& encoding)
{
    const QString path = projectRelativePath(filePath);
    if (path.isEmpty())
        return false;
    // Written in place: a link that another user planted at the name is not followed.
    QFile file(path);
    if (!basic::openForWriting(file, QIODevice::Append | QIODevice::Text))
        return false;
    // QFile buffers its writes, so a full disk may show only at the flush. Without it the call
    // could report success too early.
    return writeText(file, content, encoding) && file.flush()
        && file.error() == QFileDevice::NoError;
}

bool AutomationAPI::appendToFile(const QString& filePath, const QString& content)
{
    return appendToFile(filePath, content, QString());
}

bool AutomationAPI::removeFile(const QString& filePath)
{
    const QString path = projectRelativePath(filePath);
    return !path.isEmpty() && QFileInfo(path).isFile() && QFile::remove(path);
}

// QFile::copy does not overwrite, so an existing target gives false. Bare names are not placed in
// the project folder here.
bool AutomationAPI::copyFile(const QString& fnFrom, const QString& fnTo)
{
    return QFile::copy(fnFrom, fnTo);
}

// An existing target is refused. Where a plain rename is impossible, as between file systems,
// QFile::rename falls back to copying and then removing the source.
bool AutomationAPI::moveFile(const QString& fnFrom, const QString& fnTo)
{
    return !QFileInfo::exists(fnTo) && QFile::rename(fnFrom, fnTo);
}

bool AutomationAPI::checkIfFileExists(const QString& filePath)
{
    const QString path = projectRelativePath(filePath);
    return !path.isEmpty() && QFileInfo::exists(path);
}

// Starts the single output session, emptying the file. A session still open ends first, even if
// the new path then turns out to be unusable, so after a failure no file is open.
bool AutomationAPI::openFile(const QString& filePath, const QString& encoding)
{
    outputStream.reset();
    outputFile.reset();
    const QString path = projectRelativePath(filePath);
    if (path.isEmpty())
        return false;
    // The file stays in a local until it is open, so outputFile and outputStream are either both
    // set or both null. closeFile relies on this when it uses the stream after testing only the
    // file.
    auto file = std::make_unique<QFile>(path);
    if (!basic::openForWriting(*file, QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    outputFile = std::move(file);
    outputPath = path;
    outputStream = std::make_unique<QTextStream>(outputFile.get());
    outputStream->setCodec(codecNamed(encoding));
    return true;
}

bool AutomationAPI::openFile(const QString& filePath)
{
    return openFile(filePath, QString());
}

// True means the stream accepted the text, which may still sit in its buffer. Only closeFile tells
// whether it reached the file.
bool AutomationAPI::writeToFile(const QString& content)
{
    if (!outputStream)
        return false;
    *outputStream << content;
    return outputStream->status() == QTextStream::Ok;
}

bool AutomationAPI::closeFile()
{
    if (!outputFile)
        return false;
    // Text passes from the stream's buffer to the file's and then to the system, so the stream is
    // flushed first. The outcome has to be read before the reset, which discards the stream and
    // its status.
    outputStream->flush();
    const bool written = outputStream->status() == QTextStream::Ok && outputFile->flush()
        && outputFile->error() == QFileDevice::NoError;
    outputStream.reset();
    outputFile->close();
    outputFile.reset();
    return written;
}

// With the flag set, a line feed between double quotes does not end the line. The text a;"x, line
// feed, y", line feed, b gives two entries, the first with its line feed and quotes intact. A file
// that cannot be opened gives an empty list.
QStringList AutomationAPI::readTextFile(
    const QString& filename, bool ignoreLineBreakesInDoubleQuotes, const QString& codec)
{
    QStringList lines;
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    QTextStream stream(&file);
    stream.setCodec(codecNamed(codec));
    if (!ignoreLineBreakesInDoubleQuotes) {
        QString line;
        while (stream.readLineInto(&line))
            lines.append(line);
        return lines;
    }
    QString current;
    bool quoted = false;
    const QString text = stream.readAll();
    for (const QChar character : text) {
        // A doubled quote flips the flag twice and so leaves the state as it was.
        if (character == QLatin1Char('"'))
            quoted = !quoted;
        if (character == QLatin1Char('\r'))
            continue;
        if (character == QLatin1Char('\n') && !quoted) {
            lines.append(current);
            current.clear();
            continue;
        }
        current.append(character);
    }
    // Adds whatever follows the last line feed, even if empty. In this mode, text ending in a line
    // feed yields a final empty entry, which the line-by-line mode above does not produce.
    lines.append(current);
    return lines;
}

QStringList AutomationAPI::readTextFile(
    const QString& filename, bool ignoreLineBreakesInDoubleQuotes)
{
    return readTextFile(filename, ignoreLineBreakesInDoubleQuotes, QString());
}

QStringList AutomationAPI::readTextFile(const QString& filename)
{
    return readTextFile(filename, false);
}

// Returns the content up to the first zero byte. The file is opened without the Text flag, so
// carriage returns stay in the result.
QString AutomationAPI::readTextFileAsString(const QString& filename, const QString& codec)
{
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = file.readAll();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    // Only a script that names UTF-8 gets it decoded; without a codec every byte is a character.
    if (codec == QLatin1String("UTF-8"))
        return QString::fromUtf8(bytes);
    return QString::fromLatin1(bytes);
}

QString AutomationAPI::readTextFileAsString(const QString& filename)
{
    return readTextFileAsString(filename, QString());
}

// Reads one record character by character, so quoted fields may hold delimiters and line feeds.
// With ; and " the line a;"b;""c" gives the fields a and b;"c: the delimiter inside the quotes is
// kept and the doubled quote becomes one. Returns false at the end of the stream or when it ends
// inside quotes, with the record empty in both cases.
bool AutomationAPI::readCsvRecord(
    QTextStream& stream, QChar delimiter, QChar quote, QStringList& record) const
{
    record.clear();
    if (stream.atEnd())
        return false;
    // InField and AfterDelimiter are handled alike, as are AfterOpeningQuote and InQuotes.
    // AfterQuoteInQuotes is needed because a quote inside quotes may close the field or be the
    // first of a pair, which only the next character decides.
    enum State { InField, AfterDelimiter, AfterOpeningQuote, InQuotes, AfterQuoteInQuotes };
    State state = InField;
    QString field;
    QChar character;
    while (true) {
        if (stream.atEnd()) {
            // The closing quote never came, so the fields gathered so far are discarded rather
            // than returned as a record.
            if (state == AfterOpeningQuote || state == InQuotes) {
                record.clear();
                return false;
            }
            // The last line needs no line feed. After a trailing delimiter the field is empty but
            // still counts: "a;" gives two fields.
            record.append(field);
            return true;
        }
        stream >> character;
        const bool isDelimiter = character == delimiter;
        const bool isQuote = character == quote;
        // Testing for the line feed alone is enough, because both callers open the file with the
        // Text flag, which turns CR LF into LF.
        const bool isLineFeed = character == QLatin1Char('\n');
        switch (state) {
        case InField:
        case AfterDelimiter:
        case AfterQuoteInQuotes:
            // A blank line ends here with one empty field, so it yields a record of size one, not
            // an empty record.
            if (isLineFeed) {
                record.append(field);
                return true;
            }
            if (isDelimiter) {
                record.append(field);
                field.clear();
                state = AfterDelimiter;
            } else if (isQuote) {
                // A quote right after a closing quote is a doubled quote inside the quotes.
                if (state == AfterQuoteInQuotes) {
                    field.append(character);
                    state = InQuotes;
                } else {
                    // The quote itself is dropped and the field is not cleared, so quotes may also
                    // open in mid-field: ab"c;d" reads as abc;d.
                    state = AfterOpeningQuote;
                }
            } else {
                field.append(character);
                state = InField;
            }
            break;
        case AfterOpeningQuote:
        case InQuotes:
            if (isQuote) {
                state = AfterQuoteInQuotes;
            } else {
                field.append(character);
                state = InQuotes;
            }
            break;
        }
    }
}

// Puts the list of records under the key "csv". An empty map means an empty delimiter or quote or
// an unreadable file, whereas a readable empty file gives the key with an empty list. Only the
// first character of delimiter and quoteSign counts.
QVariantMap AutomationAPI::readCsvFile(
    const QString& filename, const QString& delimiter, const QString& quoteSign)
{
    if (delimiter.isEmpty() || quoteSign.isEmpty())
        return QVariantMap();
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QVariantMap();
    QTextStream stream(&file);
    stream.setCodec(codecNamed(QString()));
    QVariantList records;
    QStringList record;
    while (readCsvRecord(stream, delimiter.at(0), quoteSign.at(0), record))
        records.append(record);
    return {{QStringLiteral("csv"), records}};
}

QVariantMap AutomationAPI::readCsvFile(const QString& filename, const QString& delimiter)
{
    return readCsvFile(filename, delimiter, QStringLiteral("\""));
}

QVariantMap AutomationAPI::readCsvFile(const QString& filename)
{
    return readCsvFile(filename, QStringLiteral(";"));
}

// Returns 1 on success, 0 when the name cannot be resolved, -1 for an empty delimiter, -2 for an
// empty quote and -3 when the file does not open. The first three failures leave an earlier CSV
// session running, but by -3 it has been closed.
int AutomationAPI::csvOpen(
    const QString& filename, const QString& delimiter, const QString& quoteSign)
{
    const QString path = projectRelativePath(filename);
    if (path.isEmpty())
        return 0;
    if (delimiter.isEmpty())
        return -1;
    if (quoteSign.isEmpty())
        return -2;
    csvStream.reset();
    csvFile.reset();
    csvDelimiter = delimiter.at(0);
    csvQuoteChar = quoteSign.at(0);
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Text))
        return -3;
    csvFile = std::move(file);
    csvStream = std::make_unique<QTextStream>(csvFile.get());
    csvStream->setCodec(codecNamed(QString()));
    return 1;
}

int AutomationAPI::csvOpen(const QString& filename, const QString& delimiter)
{
    return csvOpen(filename, delimiter, QStringLiteral("\""));
}

int AutomationAPI::csvOpen(const QString& filename)
{
    return csvOpen(filename, QStringLiteral(";"));
}

// An empty list means no open file, the end of the file or an unclosed quote. A blank line differs
// from these by giving one empty string.
QStringList AutomationAPI::csvNextLine()
{
    QStringList record;
    if (csvStream)
        readCsvRecord(*csvStream, csvDelimiter, csvQuoteChar, record);
    return record;
}

bool AutomationAPI::csvHasNextLine()
{
    return csvStream && !csvStream->atEnd();
}

bool AutomationAPI::csvClose()
{
    if (!csvFile)
        return false;
    csvStream.reset();
    csvFile->close();
    csvFile.reset();
    return true;
}

// Returns the image as Base64, or an empty string on any failure. The file is decoded even when no
// target format is given, so content that is not a readable image is rejected, but then the
// original bytes are returned without recompression.
QString AutomationAPI::readImageFile(const QString& filename, const QString& targetFormat)
{
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // The bytes decide the format, so a wrong file suffix does no harm.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return QString();
    if (targetFormat.isEmpty())
        return QString::fromLatin1(bytes.toBase64());
    static const QStringList formats {
        QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("bmp"), QStringLiteral("gif")};
    const QString format = targetFormat.toLower();
    // The comparison ignores case but knows only these spellings, so "PNG" works and "jpeg" gives
    // an empty string.
    if (!formats.contains(format))
        return QString();
    QByteArray encoded;
    QBuffer target(&encoded);
    target.open(QIODevice::WriteOnly);
    if (!image.save(&target, format.toUpper().toLatin1().constData()))
        return QString();
    return QString::fromLatin1(encoded.toBase64());
}

QString AutomationAPI::readImageFile(const QString& filename)
{
    return readImageFile(filename, QString());
}

// Returns one map per entry, or an empty list if the folder does not exist. Hidden entries are
// left out because the filters do not ask for them.
QVariantList AutomationAPI::getDirectoryEntryList(
    const QString& dirPath, bool filesOnly, const QString& orderBy)
{
    QVariantList entries;
    if (dirPath.isEmpty())
        return entries;
    QString path = dirPath;
    // Expands one environment variable: %TEMP%/logs splits into an empty part, TEMP and /logs.
    // Exactly two percent signs guarantee the three parts read below. A folder that really has
    // such a name is used as it stands.
    if (!QFileInfo(path).isDir() && path.count(QLatin1Char('%')) == 2) {
        const QStringList parts = path.split(QLatin1Char('%'));
        path = parts.at(0) + qEnvironmentVariable(parts.at(1).toLocal8Bit().constData())
            + parts.at(2);
    }
    const QDir directory(path);
    if (!directory.exists())
        return entries;
    const QDir::Filters filters
        = filesOnly ? QDir::Files : QDir::Dirs | QDir::Files | QDir::Drives | QDir::NoDotAndDotDot;
    const QString order = orderBy.toLower();
    // An unknown order sorts by name without regard to case, while "name", which the shorter
    // overloads pass, is case-sensitive. Size puts the largest first and time the latest modified
    // first.
    QDir::SortFlags sort = QDir::Name | QDir::IgnoreCase;
    if (order == QLatin1String("name"))
        sort = QDir::Name;
    else if (order == QLatin1String("size"))
        sort = QDir::Size;
    else if (order == QLatin1String("time"))
        sort = QDir::Time;
    for (const QFileInfo& info : directory.entryInfoList(filters, sort)) {
        // Not every file system records a creation time. The time of the last metadata change then
        // stands in, so the entry still holds a date.
        const QDateTime birth = info.birthTime();
        entries.append(QVariantMap {{QStringLiteral("Name"), info.fileName()},
            {QStringLiteral("AbsoluteFilePath"), info.absoluteFilePath()},
            {QStringLiteral("AbsolutePath"), info.absolutePath()},
            {QStringLiteral("SizeInBytes"), info.size()},
            {QStringLiteral("CreationDateTime"),
                birth.isValid() ? birth : info.metadataChangeTime()},
            {QStringLiteral("LastModifiedDateTime"), info.lastModified()},
            {QStringLiteral("IsReadable"), info.isReadable()},
            {QStringLiteral("IsWritable"), info.isWritable()},
            {QStringLiteral("IsDirectory"), info.isDir()}});
    }
    return entries;
}

QVariantList AutomationAPI::getDirectoryEntryList(const QString& dirPath, bool filesOnly)
{
    return getDirectoryEntryList(dirPath, filesOnly, QStringLiteral("Name"));
}

QVariantList AutomationAPI::getDirectoryEntryList(const QString& dirPath)
{
    return getDirectoryEntryList(dirPath, false);
}

} // namespace domainBim
