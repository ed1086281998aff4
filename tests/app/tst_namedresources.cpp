#include <testSupport/testregistry.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// The libraries and the program; the tests and benchmarks name their own fixtures.
const QStringList& libraryFolders()
{
    static const QStringList folders {"foundation", "geometry", "render", "model", "scene",
        "view3d", "bim", "core", "database", "domains", "formats", "server", "app"};
    return folders;
}

// One picture entry of a resource list: the name the program asks for and the file it gets.
struct PictureEntry
{
    QString list;
    QString name;
    QString file;
};

QList<PictureEntry> pictureEntries()
{
    static const QRegularExpression picture(QStringLiteral("\\.(?:png|svg|jpg|jpeg|gif|ico|bmp)$"),
        QRegularExpression::CaseInsensitiveOption);
    QList<PictureEntry> entries;
    for (const QString& folder : libraryFolders()) {
        QDirIterator lists(QStringLiteral(VELMAR_SOURCE_DIR "/") + folder, {"*.qrc"}, QDir::Files,
            QDirIterator::Subdirectories);
        while (lists.hasNext()) {
            QFile file(lists.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString base = QFileInfo(file).absolutePath() + QLatin1Char('/');
            QXmlStreamReader xml(&file);
            QString prefix;
            while (!xml.atEnd()) {
                xml.readNext();
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == QLatin1String("qresource")) {
                    prefix = xml.attributes().value(QStringLiteral("prefix")).toString();
                } else if (xml.name() == QLatin1String("file")) {
                    const QString alias
                        = xml.attributes().value(QStringLiteral("alias")).toString();
                    const QString path = xml.readElementText().trimmed();
                    const QString name
                        = (prefix.endsWith(QLatin1Char('/')) ? prefix : prefix + QLatin1Char('/'))
                        + (alias.isEmpty() ? path : alias);
                    if (picture.match(name).hasMatch())
                        entries << PictureEntry {
                            file.fileName().mid(int(sizeof(VELMAR_SOURCE_DIR))), name,
                            QFileInfo(base + path).canonicalFilePath()};
                }
            }
        }
    }
    return entries;
}

} // namespace

// Every picture, page and style that a form, a QML page, a style sheet or the code names by
// its resource path (":/..." or "qrc:/...") is in one of the program's resource bundles.
class TestNamedResources : public QObject
{
    Q_OBJECT

private slots:
    void everyNamedResourceExists()
    {
        const QRegularExpression named(QStringLiteral(
            "(?:qrc|(?<![A-Za-z0-9_])):(/[^/\"'()<>\\s][^\"'()<>\\n]*?"
            "\\.(?:png|svg|jpg|jpeg|gif|ico|bmp|qml|js|html|css|qss|xml|json))(?![A-Za-z0-9])"));
        QStringList missing;
        int names = 0;
        for (const QString& folder : libraryFolders()) {
            QDirIterator files(QStringLiteral(VELMAR_SOURCE_DIR "/") + folder,
                {"*.ui", "*.qml", "*.qss", "*.cpp", "*.h"}, QDir::Files,
                QDirIterator::Subdirectories);
            while (files.hasNext()) {
                QFile file(files.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(file.readAll());
                QRegularExpressionMatchIterator found = named.globalMatch(text);
                while (found.hasNext()) {
                    const QString path = found.next().captured(1);
                    ++names;
                    if (!QFile::exists(QLatin1Char(':') + path))
                        missing << path + QStringLiteral(" (")
                                + file.fileName().mid(int(sizeof(VELMAR_SOURCE_DIR)))
                                + QLatin1Char(')');
                }
            }
        }
        // The walk found the forms' and pages' pictures at all.
        QVERIFY(names > 100);
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }

    // A picture named by a plain path is looked for beside the working directory, which the
    // program does not choose: every picture of a form or a page comes from a bundle.
    void noFormNamesAPictureByAPlainPath()
    {
        const QRegularExpression plain(
            QStringLiteral("<(?:pixmap|normaloff|normalon|activeoff|activeon|iconset)[^>]*>\\s*"
                           "([^<:\\s][^<]*\\.(?:png|svg|jpg|jpeg|gif|ico|bmp))\\s*<"));
        QStringList plainNames;
        QDirIterator files(
            QStringLiteral(VELMAR_SOURCE_DIR), {"*.ui"}, QDir::Files, QDirIterator::Subdirectories);
        int forms = 0;
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains(QLatin1String("/build")) || path.contains(QLatin1String("/tests/")))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++forms;
            QRegularExpressionMatchIterator found
                = plain.globalMatch(QString::fromUtf8(file.readAll()));
            while (found.hasNext())
                plainNames << found.next().captured(1) + QStringLiteral(" (")
                        + path.mid(int(sizeof(VELMAR_SOURCE_DIR))) + QLatin1Char(')');
        }
        QVERIFY(forms > 20);
        plainNames.removeDuplicates();
        QVERIFY2(plainNames.isEmpty(), qPrintable(plainNames.join(QLatin1Char('\n'))));
    }

    // Every picture of a resource list is a file of its own: the entry of a building or a
    // bulldozer that holds the file of a house or of another entry shows the wrong thing, and a
    // name that gives a size ("_16x16") holds a picture of that size.
    void everyPictureIsItsOwnFile()
    {
        const QList<PictureEntry> entries = pictureEntries();
        QVERIFY(entries.size() > 100);
        static const QRegularExpression size(
            QStringLiteral("_([0-9]+)x([0-9]+)(?:_[a-z]+)?\\.[a-z]+$"));
        QHash<QString, QString> nameOfFile;
        QStringList faults;
        for (const PictureEntry& entry : entries) {
            const QString where = QStringLiteral(" (") + entry.list + QLatin1Char(')');
            if (entry.file.isEmpty()) {
                faults << entry.name + QStringLiteral(": no file") + where;
                continue;
            }
            if (QFileInfo(entry.name).fileName() != QFileInfo(entry.file).fileName())
                faults << entry.name + QStringLiteral(" is the picture ")
                        + QFileInfo(entry.file).fileName() + where;
            if (nameOfFile.contains(entry.file))
                faults << entry.name + QStringLiteral(" shares its file with ")
                        + nameOfFile.value(entry.file) + where;
            nameOfFile.insert(entry.file, entry.name);
            const QRegularExpressionMatch given = size.match(entry.name);
            const QSize found = QImageReader(entry.file).size();
            if (given.hasMatch()
                && found != QSize(given.captured(1).toInt(), given.captured(2).toInt()))
                faults << entry.name
                        + QStringLiteral(" is %1x%2").arg(found.width()).arg(found.height())
                        + where;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void thePicturesArePictures()
    {
        // A picture in a bundle that no image reader understands shows as a blank button.
        for (const char* path : {":/velmarZenta/Resources/splash - orange.png",
                 ":/velmarZenta/Resources/office_building_sw_64x64.png",
                 ":/misc/Resources/misc/pin2_32x32.png", ":/misc/Resources/misc/lock_16x16.png",
                 ":/velmarZenta/Resources/VELMAR_ZENTA_300dpi_164x35.png",
                 ":/velmarZenta/Resources/clLogo_168x30.png", ":/velmarZenta/Resources/app.ico",
                 ":/velmarZenta/Resources/info_24x24.png",
                 ":/velmarZenta/Resources/standby_32x32.png"})
            QVERIFY2(!QImage(QString::fromUtf8(path)).isNull(), path);
    }
};

VELMAR_TEST(TestNamedResources)

#include "tst_namedresources.moc"
