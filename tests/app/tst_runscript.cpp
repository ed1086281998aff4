#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {

// scripts/run.sh in a folder of its own, beside a package check and a build that only write
// down that they ran; the build makes a program that does the same.
struct RunScriptSite
{
    RunScriptSite()
    {
        const QByteArray calls = root.filePath(QStringLiteral("calls")).toUtf8();
        executable(QStringLiteral("scripts/install-deps.sh"),
            "#!/usr/bin/env bash\necho packages >> '" + calls + "'\n");
        executable(QStringLiteral("scripts/build.sh"),
            "#!/usr/bin/env bash\nset -e\necho build >> '" + calls + "'\n"
            "folder=\"$(dirname \"$0\")/../build/bin\"\nmkdir -p \"$folder\"\n"
            "printf '#!/usr/bin/env bash\\necho program >> %s\\n' \"'" + calls
                + "'\" > \"$folder/velmar\"\nchmod +x \"$folder/velmar\"\n");
        root.writeFile(QStringLiteral("core/source.cpp"), "int a;\n");
        QFile::copy(QStringLiteral(VELMAR_SOURCE_DIR "/scripts/run.sh"),
            root.filePath(QStringLiteral("scripts/run.sh")));
    }

    void executable(const QString& name, const QByteArray& content)
    {
        QFile::setPermissions(root.writeFile(name, content),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // What ran in one start of the script, in order.
    QStringList start()
    {
        QFile::remove(root.filePath(QStringLiteral("calls")));
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
        run.setProcessEnvironment(environment);
        run.start(QStringLiteral("bash"), {root.filePath(QStringLiteral("scripts/run.sh"))});
        if (!run.waitForFinished(30000) || run.exitCode() != 0)
            return {QString::fromLocal8Bit(run.readAllStandardError())};
        QFile file(root.filePath(QStringLiteral("calls")));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The file as changed after the last start.
    void touch(const QString& name)
    {
        QFile file(root.filePath(name));
        QVERIFY(file.open(QIODevice::Append));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime));
    }

    testSupport::TempFolder root;
};

} // namespace

class TestRunScript : public QObject
{
    Q_OBJECT

private slots:
    // The start checks the packages and builds only when something they depend on changed
    // since they last succeeded.
    void packagesAndBuildOnlyWhenSomethingChanged()
    {
        RunScriptSite site;
        QCOMPARE(site.start(), QStringList({"packages", "build", "program"}));
        QCOMPARE(site.start(), QStringList({"program"}));
        site.touch(QStringLiteral("core/source.cpp"));
        QCOMPARE(site.start(), QStringList({"build", "program"}));
        QCOMPARE(site.start(), QStringList({"program"}));
        site.touch(QStringLiteral("scripts/install-deps.sh"));
        QCOMPARE(site.start(), QStringList({"packages", "build", "program"}));
        QVERIFY(QFile::remove(site.root.filePath(QStringLiteral("build/bin/velmar"))));
        QCOMPARE(site.start(), QStringList({"build", "program"}));
    }
};

VELMAR_TEST(TestRunScript)

#include "tst_runscript.moc"
