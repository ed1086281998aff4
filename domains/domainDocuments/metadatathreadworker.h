#pragma once

#include <model/locationmetadata.h>

#include <QAtomicInt>
#include <QHash>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QString>

namespace model {
class IGlobalProject;
} // namespace model

// A batch of location metadata keyed by element identifier, as the metadata worker hands it
// over.
using TypeLocationMetaDataHash = QHash<QString, model::LocationMetaData>;
Q_DECLARE_METATYPE(TypeLocationMetaDataHash)

namespace domainDocuments {

// Gathers location metadata of documents on a thread of its own: the GPS position, direction
// and recording time of JPEG photos, the header of linked-project files ("zr.json") and the
// creation time of every local file. Requests are queued from any thread; every 2000 ms a tick
// works through them and hands the results over in batches of at most 300 through
// metaDataReceived, which the owner connects as a blocking queued connection. The queue and
// the flags are guarded by the mutex, which is never held while a file is read or a batch is
// handed over.
class MetaDataThreadWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr int TimerInterval = 2000;
    static constexpr int BatchSize = 300;

    explicit MetaDataThreadWorker(model::IGlobalProject* globalProject);

    // Queues the element's location; a newer request of the same identifier replaces the
    // older. Withdraws a pending clear.
    void addRequest(const QString& id, const QString& path);
    // While off, ticks do nothing and requests wait.
    void setProcessingEnabled(bool on);
    bool isProcessingEnabled() const;
    // Empties queue and batch now when no tick can be running, else at the next step of one.
    void clear();
    int pendingRequests() const;

    // One tick: works through the queue while processing is on.
    void processRequests();
    // Whether a batch is being handed over at this moment.
    bool isHandingOver() const { return m_handingOver.loadAcquire() != 0; }

    // The metadata that the worker reads from the file at the path (a JPEG's EXIF data, a
    // linked-project header, the file's dates); false when no file exists there.
    static bool readMetaData(const QString& path, model::LocationMetaData& metaData);

public slots:
    // Starts the timer on the worker's thread.
    void init();

signals:
    void metaDataReceived(TypeLocationMetaDataHash hash);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // Hands the batch over and starts a new one; false (keeping the batch) when processing
    // was switched off.
    bool handOver();

    QHash<QString, QString> m_requests;
    TypeLocationMetaDataHash m_results;
    bool m_clearPending = false;
    bool m_busy = false;
    bool m_processing = true;
    mutable QMutex m_mutex;
    QAtomicInt m_handingOver;
    model::IGlobalProject* m_globalProject;
    int m_timerId = 0;
};

} // namespace domainDocuments
