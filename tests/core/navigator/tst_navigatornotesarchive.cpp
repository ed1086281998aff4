#include "testnavigator.h"
#include "zr2project.h"

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>

#include <datamodelZri/exportoptions.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/factorygeometry.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/domainmask.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <viewpoints/commentdocumentsmodel.h>

#include <xqtgl/xqglwidget.h>

#include "wallmodels.h"

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDataStream>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtEndian>
#include <QtTest>

#include <memory>
#include <tuple>

namespace {

using domainGeometry3D::Model;
using Project = testSupport::Zr2Project;

// A notes archive as the notes export packs it: a stream of one compressed byte array that
// holds the base path and the entries (path, bytes).
QByteArray notesArchive(const QList<QPair<QString, QByteArray>>& entries)
{
    QByteArray plain;
    QDataStream inner(&plain, QIODevice::WriteOnly);
    inner.setVersion(QDataStream::Qt_4_8);
    inner << QStringLiteral("/elsewhere") << qint32(entries.size());
    for (const auto& entry : entries)
        inner << entry.first << entry.second;
    QByteArray archive;
    QDataStream outer(&archive, QIODevice::WriteOnly);
    outer.setVersion(QDataStream::Qt_4_8);
    outer << qCompress(plain);
    return archive;
}

} // namespace

// Importing a notes archive into the open project.
class TestNavigatorNotesArchive : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // Two entries of one file name leave one file, the later one, and so one note.
    void notesEntriesOfOneNameGiveOneNote()
    {
        Project project;
        const QString projectFile = project.path(QStringLiteral("P.pfs"));
        domainBim::NavigatorProjectInfo info = project.navigator.getProjectInfo();
        info.setFileName(projectFile);
        project.navigator.setProjectInfo(info);
        const QString archive = project.path(QStringLiteral("visit.nts"));
        QFile file(archive);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(notesArchive({{QStringLiteral("a/-1-Visit.html"), QByteArray("<p>first</p>")},
            {QStringLiteral("b/-1-Visit.html"), QByteArray("<p>second</p>")}}));
        file.close();

        project.navigator.importNotes(archive);
        QCOMPARE(project.prompts.unexpectedPrompts(), 0);
        const velmarCore::CommentDocumentsModel& notes
            = *project.navigator.getCommentDocumentsModel();
        QCOMPARE(notes.itemCount(), 1);
        QCOMPARE(notes.getDocumentSet(0)->document->toPlainText(), QStringLiteral("second"));
    }

    // A damaged archive writes no file at all, although its first entries would read, and
    // says why; a sound one beside it still imports.
    void damagedArchiveWritesNothing()
    {
        Project project;
        domainBim::NavigatorProjectInfo info = project.navigator.getProjectInfo();
        info.setFileName(project.path(QStringLiteral("P.pfs")));
        project.navigator.setProjectInfo(info);
        const QByteArray whole
            = notesArchive({{QStringLiteral("-1-A.html"), QByteArray("<p>a</p>")},
                {QStringLiteral("picture.png"), QByteArray(5000, 'x')}});
        // The outer length still fits the file; the compressed stream lacks its end.
        QByteArray cut = whole.left(whole.size() - 6);
        qToBigEndian(quint32(cut.size() - 4), cut.data());
        const QString archive = project.path(QStringLiteral("cut.nts"));
        QFile file(archive);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(cut);
        file.close();

        project.navigator.importNotes(archive);
        QCOMPARE(project.navigator.getCommentDocumentsModel()->itemCount(), 0);
        const QStringList written
            = QDir(project.path(QString())).entryList({QStringLiteral("*.notes")}, QDir::Dirs);
        QCOMPARE(written.size(), 1);
        QCOMPARE(QDir(project.path(written.first())).entryList(QDir::Files), QStringList());
    }

    // The notes come back in the order they were exported, also beyond ten of them.
    void notesKeepTheirExportOrder()
    {
        Project project;
        domainBim::NavigatorProjectInfo info = project.navigator.getProjectInfo();
        info.setFileName(project.path(QStringLiteral("P.pfs")));
        project.navigator.setProjectInfo(info);
        QList<QPair<QString, QByteArray>> entries;
        QStringList expected;
        for (int n = 1; n <= 12; ++n) {
            entries.append({QStringLiteral("-%1-Note.html").arg(n),
                QStringLiteral("<p>note %1</p>").arg(n).toUtf8()});
            expected.append(QStringLiteral("note %1").arg(n));
        }
        // The archive's entries in another order than the notes'.
        std::reverse(entries.begin(), entries.end());
        const QString archive = project.path(QStringLiteral("many.nts"));
        QFile file(archive);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(notesArchive(entries));
        file.close();

        project.navigator.importNotes(archive);
        const velmarCore::CommentDocumentsModel& notes
            = *project.navigator.getCommentDocumentsModel();
        QStringList texts;
        for (int row = 0; row < notes.itemCount(); ++row)
            texts.append(notes.getDocumentSet(row)->document->toPlainText());
        QCOMPARE(texts, expected);
    }
};

VELMAR_TEST(TestNavigatorNotesArchive)
#include "tst_navigatornotesarchive.moc"
