/*
 * Polls the disk for the paths the documents tree asks about. Callers put keys into the request
 * set and get the last known answer at once; the timer on the object's own thread empties the set,
 * and a checked key ends up either among the thumbnails or among the missing ones. The object has
 * to be moved into its own thread before the start, or run starts no timer.
 */
#include "fileproviderthread.h"

#include <model/globalproject.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QMutexLocker>
#include <QTimerEvent>

namespace domainDocuments {

FileProviderThread::FileProviderThread(model::IGlobalProject* globalProject)
    : m_globalProject(globalProject)
{
}

void FileProviderThread::run()
{
    // Started here, so that a stop before the event loop runs leaves no timer to move.
    if (thread() == this)
        m_timerId = startTimer(TimerInterval);
    exec();
    // The timer and the object belong to this thread until here; the owner deletes the
    // object on its own thread afterwards.
    if (m_timerId)
        killTimer(m_timerId);
    m_timerId = 0;
    moveToThread(QCoreApplication::instance()->thread());
}

void FileProviderThread::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timerId)
        onStartUpdate();
    else
        QThread::timerEvent(event);
}

int FileProviderThread::state(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    // Queued even when the answer is known, so that a file that appears or vanishes later is
    // noticed as long as somebody keeps asking.
    m_requests.insert(key);
    if (m_missing.contains(key))
        return Missing;
    return m_thumbnails.contains(key) ? Exists : Unknown;
}

QImage FileProviderThread::thumbnail(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    // A null image is stored for a folder or a file that does not load as a picture: state reports
    // it as existing, while here it counts as no thumbnail.
    const auto found = m_thumbnails.constFind(key);
    if (found != m_thumbnails.constEnd() && !found->isNull())
        return *found;
    if (!m_missing.contains(key))
        m_requests.insert(key);
    return QImage();
}

void FileProviderThread::recheck(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    m_thumbnails.remove(key);
    m_missing.remove(key);
    m_requests.insert(key);
}

void FileProviderThread::clear()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
    m_thumbnails.clear();
    m_missing.clear();
}

QString FileProviderThread::pathOf(const QString& key) const
{
    if (!key.startsWith(QLatin1Char('.')))
        return key;
    // Only the dot is replaced: with the project in "C:/work", "./img/a.jpg" becomes
    // "C:/work/img/a.jpg".
    const QString directory = m_globalProject ? m_globalProject->getProjectDirectory() : QString();
    return directory + key.mid(1);
}

void FileProviderThread::onStartUpdate()
{
    if (m_busy)
        return;
    m_busy = true;
    for (;;) {
        QString key;
        {
            QMutexLocker lock(&m_mutex);
            if (m_requests.isEmpty())
                break;
            // Taken out under the lock but checked without it, so that callers do not wait for the
            // disk.
            auto first = m_requests.begin();
            key = *first;
            m_requests.erase(first);
        }
        const QString path = pathOf(key);
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            QImage image;
            if (!QFileInfo(path).isDir() && image.load(path)) {
                // Limiting the box to the image's own size keeps small pictures from being
                // enlarged: 3000 x 2000 shrinks to 150 x 100, while 80 x 60 stays as it is.
                const int width = qMin(image.width(), ThumbnailBound);
                const int height = qMin(image.height(), ThumbnailBound);
                image = image.scaled(width, height, Qt::KeepAspectRatio, Qt::FastTransformation);
            } else {
                image = QImage();
            }
            QMutexLocker lock(&m_mutex);
            m_thumbnails.insert(key, image);
            // A key belongs to one collection at a time; state looks at the missing ones first, so
            // an entry left there would hide the file.
            m_missing.remove(key);
        } else {
            QMutexLocker lock(&m_mutex);
            m_missing.insert(key);
            m_thumbnails.remove(key);
        }
    }
    // Sent once per run, even if nothing was queued, and after the lock is released.
    emit stateChanged();
    m_busy = false;
}

} // namespace domainDocuments
