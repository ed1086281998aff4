#include <testSupport/testregistry.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// Every picture, page and style that a form, a QML page, a style sheet or the code names by
// its resource path (":/..." or "qrc:/...") is in one of the program's resource bundles.
class TestNamedResources : public QObject
{
    Q_OBJECT

private slots:
    void everyNamedResourceExists()
    {
        // The libraries and the program; the tests and benchmarks name their own fixtures.
        const QStringList folders {"foundation", "geometry", "render", "model", "scene", "view3d",
            "bim", "core", "database", "domains", "formats", "server", "app"};
        const QRegularExpression named(QStringLiteral(
            "(?:qrc|(?<![A-Za-z0-9_])):(/[^/\"'()<>\\s][^\"'()<>\\n]*?"
            "\\.(?:png|svg|jpg|jpeg|gif|ico|bmp|qml|js|html|css|qss|xml|json))(?![A-Za-z0-9])"));
        QStringList missing;
        int names = 0;
        for (const QString& folder : folders) {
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
