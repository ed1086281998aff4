#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QThread>

namespace model {
class IGlobalProject;
} // namespace model

namespace domainDocuments {

// Tells the documents tree whether the file or folder behind an item exists and keeps small
// thumbnails of image files. Paths asked about are queued; every 2000 ms a run on the
// watcher's own thread checks them on disk, loads and shrinks images, records the missing ones
// and signals stateChanged. A key that starts with "." lies below the project directory.
// The collections are guarded by the mutex, held only for each access.
class FileProviderThread : public QThread
{
    Q_OBJECT

public:
    static constexpr int TimerInterval = 2000;
    static constexpr int ThumbnailBound = 150;

    enum State { Unknown = 1, Exists = 2, Missing = 3 };

    // The owner moves the object into its own thread and starts it; the thread then runs
    // its 2000 ms timer.
    explicit FileProviderThread(model::IGlobalProject* globalProject);

    // The last known state of the key (State); the key is checked again at the next run.
    int state(const QString& key);
    // A copy of the key's thumbnail, or a null image (the key is then queued unless it is
    // known to be missing).
    QImage thumbnail(const QString& key);
    // Forgets what is known about the key and queues it.
    void recheck(const QString& key);
    // Forgets every key.
    void clear();
    // The path a key stands for.
    QString pathOf(const QString& key) const;

public slots:
    // One run over the queued keys.
    void onStartUpdate();

signals:
    void stateChanged();

protected:
    void run() override;
    void timerEvent(QTimerEvent* event) override;

private:
    QSet<QString> m_requests;
    QHash<QString, QImage> m_thumbnails;
    QSet<QString> m_missing;
    model::IGlobalProject* m_globalProject;
    bool m_busy = false;
    mutable QMutex m_mutex;
    int m_timerId = 0;
};

} // namespace domainDocuments
