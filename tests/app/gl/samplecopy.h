#pragma once

#include "../windowfixture.h"

#include <velmarApp/mainmenuwidget.h>

#include <model/contentgate.h>

#include <basic/fileutils.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QString>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

namespace windowTests {

// The sample project copied into the folder as a user would have it, without the lock of an
// opening that the build left; its project file's path, empty when the copy failed.
inline QString copySample(const QFileInfo& sample, const QString& folder)
{
    const QString target = folder + QLatin1Char('/') + sample.dir().dirName();
    if (!basic::copyDirectory(sample.absolutePath(), target))
        return QString();
    for (const QString& lock : QDir(target).entryList({QStringLiteral("*.lck.xml")}, QDir::Files))
        QFile::remove(target + QLatin1Char('/') + lock);
    return target + QLatin1Char('/') + sample.fileName();
}

// Opens a copy of the project in the fixture's window, shown and arranged in the layout given
// (none when negative), as a user opens it. The project was written by this build's version
// and the window's configuration is of an older one: the question about converting it is
// answered as a user would. Fails the running test when it does not open.
inline void openProjectCopy(WindowFixture& fixture, const QFileInfo& project, int layout = -1)
{
    QVERIFY2(project.exists(), qPrintable(project.filePath()));
    velmarZenta& window = fixture.window;
    const QString copy = copySample(project, fixture.projects.path());
    QVERIFY(!copy.isEmpty());
    fixture.show();
    if (layout >= 0)
        window.arrangeLayout(layout, false, false);
    QSignalSpy opened(&window.getNavigator(), &velmarCore::NavigatorProject::projectOpened);
    fixture.prompts.enqueue(int(QMessageBox::Ok));
    window.openProjectFromFile(copy);
    QVERIFY2(opened.count() == 1,
        qPrintable(window.ui.labelProgress->text() + QLatin1Char('\n')
            + fixture.prompts.askedTitles().join(QLatin1Char('\n'))));
    settle();
}

// The screen with the window, kept as a picture under the name in the folder that
// VELMAR_WALK_PICTURES names, when it names one: a person looks at the walk there.
inline void keepPicture(const QString& name)
{
    const QString folder = qEnvironmentVariable("VELMAR_WALK_PICTURES");
    if (folder.isEmpty())
        return;
    QTest::qWait(100);
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The window filling the screen, as the program starts it.
inline void fillTheScreen(velmarZenta& window)
{
    window.showFullScreen();
    window.windowHandle()->setGeometry(window.windowHandle()->screen()->geometry());
    settle();
}

inline QToolButton* menuButton(velmarZenta& window, const char* name)
{
    return window.mainMenu->findChild<QToolButton*>(QLatin1String(name));
}

// Opens the main menu as the tool bar's first button does and presses its button.
inline void pressInMainMenu(velmarZenta& window, QAbstractButton* button)
{
    window.ui.toolButtonMainMenu->click();
    QVERIFY(window.mainMenu->isVisible());
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
}

// The build's sample project opened as openProjectCopy opens a project.
inline void openSampleCopy(WindowFixture& fixture, int layout = -1)
{
    openProjectCopy(fixture, QFileInfo(QStringLiteral(VELMAR_SAMPLE_PROJECT)), layout);
}

// The user's unlock of the project opened, as the first run of one of its scripts offers it:
// from then on its scripts, web forms and automation rules run.
inline void unlockTheProject()
{
    model::ContentGate::unlock();
}

} // namespace windowTests
