/*
 * Reads metadata from files in the background and delivers it in batches. Requests wait in a hash
 * by identifier; a timer tick takes them out one by one, reads each file without the lock and
 * collects the results until a batch is full or the queue is empty. The busy flag marks the time
 * in which the results belong to the tick alone, which is why it uses them without the lock and
 * why clear only leaves a note for it. Switching processing off stops the tick at its next step
 * and keeps what is queued and collected.
 */
#include "metadatathreadworker.h"

#include <basic/errorcode.h>
#include <basic/exifreader.h>
#include <basic/serializable.h>

#include <basic/filenumbers.h>

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTextCodec>
#include <QTimerEvent>

namespace domainDocuments {

namespace {

// An EXIF or ISO 8601 date-time read by position: year 1-4, month 6-7, day 9-10, hours
// 12-13, minutes 15-16, seconds 18-19, in local time.
QDateTime exifDateTime(const QString& text)
{
    // The separators are not looked at, so "2021:05:17 14:03:59" and "2021-05-17T14:03:59" give
    // the same result; anything after the 19th character, such as a zone, is ignored.
    if (text.size() < 19)
        return QDateTime();
    const auto number
        = [&text](int from, int length) { return basic::plainInteger(text.mid(from, length)); };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    // A blank date like "0000:00:00 00:00:00" has the right length but is no valid date and gives
    // a null result.
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::LocalTime);
}

void readPhotoMetaData(const QString& path, model::LocationMetaData& metaData)
{
    // Set before the file is read, so a JPEG without EXIF data still counts as an image.
    metaData.setType(QStringLiteral("Image"));
    basic::ExifDataReader exif;
    basic::ErrorCode error;
    if (!exif.readFile(path, error))
        return;
    basic::GeoLocation position(exif.latitude(), exif.longitude());
    // An altitude of exactly 0 is taken as not recorded.
    if (exif.altitude() != 0.0) {
        position.altitude = exif.altitude();
        position.hasAltitude = true;
    }
    metaData.setGeoLocation(position);
    metaData.setDirection(
        basic::GpsDirection(exif.imageDirection(), exif.imageDirectionReference()));
    // The time of capture comes first, then digitizing, then the general date. The first text that
    // is not empty decides even if it cannot be read as a date; readMetaData then falls back on
    // the file's dates.
    for (const QString& text :
        {exif.captureDateTime(), exif.digitizedDateTime(), exif.dateTime()}) {
        if (!text.isEmpty()) {
            metaData.setCreated(exifDateTime(text));
            break;
        }
    }
}

void readProjectHeader(const QString& path, model::LocationMetaData& metaData)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QVariantMap map = basic::fromJsonString(QString::fromUtf8(file.readAll()));
    if (map.contains(QStringLiteral("HEAD")))
        metaData.fromVariantMap(map.value(QStringLiteral("HEAD")).toMap());
}

} // namespace

MetaDataThreadWorker::MetaDataThreadWorker(model::IGlobalProject* globalProject)
    : m_globalProject(globalProject)
{
}

void MetaDataThreadWorker::addRequest(const QString& id, const QString& path)
{
    QMutexLocker lock(&m_mutex);
    // Otherwise the pending clear would also drop the request that is added here.
    m_clearPending = false;
    m_requests.insert(id, path);
}

void MetaDataThreadWorker::setProcessingEnabled(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_processing = on;
}

bool MetaDataThreadWorker::isProcessingEnabled() const
{
    QMutexLocker lock(&m_mutex);
    return m_processing;
}

void MetaDataThreadWorker::clear()
{
    QMutexLocker lock(&m_mutex);
    // With processing on, a tick may begin at any moment; with it off, one may still be finishing.
    // In both cases the results must not be touched from here.
    if (m_processing || m_busy) {
        m_clearPending = true;
        return;
    }
    m_requests.clear();
    m_results.clear();
    m_clearPending = false;
}

int MetaDataThreadWorker::pendingRequests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests.size();
}

void MetaDataThreadWorker::init()
{
    // A second call keeps the running timer. Qt requires startTimer to be called on the thread the
    // object lives on.
    if (!m_timerId)
        m_timerId = startTimer(TimerInterval);
}

void MetaDataThreadWorker::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timerId)
        processRequests();
    else
        QObject::timerEvent(event);
}

bool MetaDataThreadWorker::readMetaData(const QString& path, model::LocationMetaData& metaData)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    const QString lower = path.toLower();
    const QString suffix = info.suffix().toLower();
    // The project files are recognised by the end of the whole path, because the suffix of
    // "site.zr.json" is just "json".
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        readPhotoMetaData(path, metaData);
    else if (lower.endsWith(QLatin1String("zr.json")) || lower.endsWith(QLatin1String("zrjson")))
        readProjectHeader(path, metaData);
    if (!metaData.getCreated().isValid()) {
        const QDateTime created = info.birthTime();
        const QDateTime modified = info.lastModified();
        QDateTime chosen = created.isValid() ? created : modified;
        // A copied file often has a new creation time but its old modification time, so the
        // earlier one is taken: created 2024, modified 2021 gives 2021. Where the file system
        // keeps no creation time, the modification time is used.
        if (created.isValid() && modified.isValid() && modified < created)
            chosen = modified;
        metaData.setCreated(chosen);
    }
    return true;
}

bool MetaDataThreadWorker::handOver()
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_processing)
            return false;
        // Set under the same lock as the check: once setProcessingEnabled(false) has returned,
        // either no further batch goes out or isHandingOver already tells of the one under way.
        m_handingOver.storeRelease(1);
    }
    const TypeLocationMetaDataHash batch = m_results;
    m_results.clear();
    // Sent without the lock, so the receiver may call addRequest or clear. With a blocking
    // connection this returns only after the receiver is done, and the flag stays set until then.
    emit metaDataReceived(batch);
    m_handingOver.storeRelease(0);
    return true;
}

void MetaDataThreadWorker::processRequests()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_busy || !m_processing)
            return;
        m_busy = true;
    }
    for (;;) {
        QString id;
        QString path;
        {
            QMutexLocker lock(&m_mutex);
            if (m_requests.isEmpty() || !m_processing)
                break;
            if (m_clearPending) {
                m_requests.clear();
                m_results.clear();
                m_clearPending = false;
                break;
            }
            auto first = m_requests.begin();
            id = first.key();
            path = first.value();
            m_requests.erase(first);
        }
        // If the same identifier was read earlier in this batch, its metadata is the starting
        // point, and a creation date already found is kept.
        model::LocationMetaData metaData = m_results.value(id);
        if (!readMetaData(path, metaData))
            continue;
        m_results.insert(id, metaData);
        // 700 readable files with different identifiers go out as 300, 300 and, after the loop,
        // 100. When the handover is refused, the batch stays for a later tick.
        if (m_results.size() >= BatchSize && !handOver())
            break;
    }
    {
        QMutexLocker lock(&m_mutex);
        // Covers a clear that arrived while the last file was being read, when no further step
        // would see it. If requests are left, the note stays for the next tick.
        if (m_clearPending && m_requests.isEmpty()) {
            m_results.clear();
            m_clearPending = false;
        }
    }
    if (!m_results.isEmpty())
        handOver();
    // Locked only after handOver, which takes the same mutex; QMutex is not recursive by default,
    // so holding it across that call would deadlock.
    QMutexLocker lock(&m_mutex);
    m_busy = false;
}

} // namespace domainDocuments
