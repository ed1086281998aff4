// The import of the planning system's CSV export: dates and missing sequence numbers of the
// components by position number.

#include "dataproviderfanek.h"

#include "dataproviderfanekwidget.h"

#include <navigator/navigatorproject.h>

#include <domainBim/domaingeometry.h>

#include <domainGeometry3D/geometryproject.h>

#include <basic/displaydates.h>
#include <basic/errorcode.h>
#include <basic/filenumbers.h>
#include <model/basedbmodel.h>
#include <model/filter.h>
#include <model/property.h>
#include <model/propertydatabase.h>

#include <basic/wholefile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QTextBrowser>
#include <QTextStream>

namespace velmarCore {

namespace {

// Merges planned and actual dates from a semicolon-separated export into the model and numbers the
// components the plan refers to. Rows are first collected per position number. Each position's
// records are then sorted and paired with the objects carrying that number, already numbered
// objects first. The property writes sit inside one transaction where the database offers one.
// Once it is committed, the highest number per position goes to a file beside the project's data.
// The order of dateNames is also the index order of MorwenPlanRecord::dates and of the update
// counters, so all three must change together.
const QString positionKey = QStringLiteral("TF_Baugruppen-Positionsnummer");
const QString sequenceKey = QStringLiteral("TF_Baugruppen-Positionsnummer-SeqNr");
const char* const dateNames[] = {"Plan-Ist", "Produktion-Soll", "Produktion-Ist", "Montage-Soll"};

// Text that does not fit the pattern, including an empty cell, gives an invalid QDate. The write
// loops in readMorwenCsv test for that and leave the stored property alone, so a blank cell does
// not erase a date.
QDate germanDate(const QString& text)
{
    return QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// Returns false when the file cannot be opened or the transaction cannot be begun or committed.
// Rows and positions that are passed over are at most logged and do not make the import fail, so
// true does not mean that every row reached the model.
bool DataProviderFanek::readMorwenCsv(const QString& path)
{
    auto log = [this](const QString& text) {
        if (panel)
            panel->morwenLogBrowser()->append(text);
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    domainGeometry3D::Project* geometry = geometryProject();
    QList<model::IContainerObject*> nodes;
    geometry->getAllObjects(nodes);
    QSet<QString> known;
    // The position numbers in use in the model are gathered before parsing, so that rows for
    // unknown components are dropped at once and take no part in the sorting and pairing below.
    for (const QVariant& value : geometry->getDistinctValues(nodes,
             model::PropertyTypeKey(positionKey, model::DataTypeString), true, true, true, 0,
             nullptr, progress(), false)) {
        if (!value.toString().isEmpty())
            known.insert(value.toString());
    }
    // The old log is cleared after the file has been opened, so a failed open leaves the previous
    // run's messages in place.
    if (panel)
        panel->morwenLogBrowser()->clear();
    log(tr("Reading File [%1] ...").arg(path));
    progressValue(0.0);
    QMap<QString, QList<MorwenPlanRecord>> records;
    QTextStream stream(&file);
    // At least 1, because the progress fraction divides by it and an empty file has size 0.
    const double size = qMax<qint64>(1, file.size());
    int lineNumber = 0;
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        // QTextStream::pos() may have to seek the device to work out its position, which is
        // costly, so it is asked for once in 50 lines.
        if (++lineNumber % 50 == 0)
            progressValue(stream.pos() / size);
        // Index 14 is the highest one read below, so a row needs at least 15 fields. The split
        // does not know quotes: a semicolon inside a quoted cell would shift the columns.
        const QStringList fields = line.split(QLatin1Char(';'));
        if (fields.size() < 15)
            continue;
        // A position number has exactly three non-empty parts between hyphens, which also drops
        // heading and blank lines. For example, "A-12-3+" passes with the parts A, 12 and 3+, and
        // is then looked up as "A-12-3" once the trailing plus sign is gone.
        if (fields.at(0).split(QLatin1Char('-'), Qt::SkipEmptyParts).size() != 3)
            continue;
        QString position = fields.at(0);
        if (position.endsWith(QLatin1Char('+')))
            position.chop(1);
        if (!known.contains(position)) {
            log(tr("Skip unused position number %1").arg(position));
            continue;
        }
        MorwenPlanRecord record;
        record.dates[0] = germanDate(fields.at(10));
        record.dates[1] = germanDate(fields.at(11));
        record.dates[2] = germanDate(fields.at(12));
        // This column may carry a time after the date. The part before the first space is kept,
        // because germanDate() rejects text with anything following the year.
        record.dates[3] = germanDate(fields.at(14).section(QLatin1Char(' '), 0, 0));
        records[position].append(record);
    }
    file.close();

    if (navigator) {
        navigator->progressMessage(QStringLiteral("---------------------------"));
        navigator->progressMessage(tr("Updating sequence numbers ..."));
    }
    progressValue(0.0);
    QList<model::IObject*> objects;
    for (model::IContainerObject* node : qAsConst(nodes)) {
        if (model::IObject* object = node->getObject())
            objects.append(object);
    }
    model::IPropertyDatabase* database = getOpenDatabase();
    auto* store = dynamic_cast<model::BaseDbModel*>(database);
    // A database that is not a BaseDbModel has no transaction here and is written directly. The
    // store is asked to begin only after the database itself is known to exist.
    if (!database || (store && !store->beginTransaction())) {
        log(tr("DB Error (Begin Transaction)!"));
        return false;
    }
    for (const char* name : dateNames) {
        basic::ErrorCode result;
        database->createPropertyType(
            result, QString::fromLatin1(name), model::DataTypeDate, QString(), 1, true);
    }
    {
        basic::ErrorCode result;
        database->createPropertyType(result, sequenceKey, model::DataTypeLong, QString(), 1, true);
    }
    model::IPropertyProvider* writer = database->getPropertyProvider();
    // Without a property provider the result is 0, the same value the callers treat as a failed
    // write, so nothing is counted as updated in that case.
    auto write
        = [writer](const QString& id, const QString& name, int dataType, const QVariant& value) {
              return writer ? writer->setPropertyValue(id, name, dataType, value) : 0;
          };
    determineDataDirectory();
    const QString numbersFile = dataDirectory + QStringLiteral("/positionSequenceNrFile.csv");
    // Filled from the earlier file first, so that positions absent from this export, or skipped
    // below, keep their line when the whole file is written again.
    QHash<QString, int> highest;
    QFile stored(numbersFile);
    if (stored.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream input(&stored);
        while (!input.atEnd()) {
            const QStringList parts = input.readLine().split(QLatin1Char(','));
            highest.insert(parts.value(0), basic::plainInteger(parts.value(1)));
        }
        stored.close();
    }
    int newNumbers = 0;
    int updated[4] = {0, 0, 0, 0};
    int count = 0;
    for (auto position = records.begin(); position != records.end(); ++position) {
        if (++count % 10 == 0)
            progressValue(double(count) / records.size());
        // The records are put in the order of their 'Produktion-Soll' date, since the pairing
        // below goes by index. The sort is stable: records with equal dates stay in the order of
        // their rows.
        std::stable_sort(position->begin(), position->end(),
            [](const MorwenPlanRecord& a, const MorwenPlanRecord& b) {
                return a.dates[1] < b.dates[1];
            });
        QList<model::IObject*> matching;
        navigator->filterObjects(model::Filter(model::Filter::literal(position.key()),
                                     model::PropertyTypeKey(positionKey, model::DataTypeString)),
            objects, matching, true, 0xffffff);
        setProgressLabel(tr("Processing PosNr. %1 ...").arg(position.key()));
        // With more planned components than objects there is no complete pairing, so the position
        // is left untouched. Fewer records than objects are fine: the surplus objects simply
        // receive no dates.
        if (position->size() > matching.size()) {
            log(tr("WARNING: More Components (%1) than Objects (%2) in Project! Model out of date? "
                   "Skip ...")
                    .arg(position->size())
                    .arg(matching.size()));
            continue;
        }
        // The highest number found for the position. New numbers count on from it, so they cannot
        // collide with one already given. A stored number below 1 counts as not yet assigned.
        qint64 top = 0;
        QMap<qint64, model::IObject*> numbered;
        QList<model::IObject*> unnumbered;
        for (model::IObject* object : qAsConst(matching)) {
            if (!dynamic_cast<model::Element*>(object))
                continue;
            const model::IProperty* number
                = readGeometryProperty(object, sequenceKey, model::DataTypeLong, true);
            if (!number)
                continue;
            const qint64 value = basic::plainLong(number->getValue());
            top = qMax(top, value);
            if (value >= 1)
                numbered.insert(value, object);
            else
                unnumbered.append(object);
        }
        // Index of the next unused record, shared by both loops. With three records, objects
        // numbered 1 and 4 and one unnumbered object, number 1 takes record 0 and number 4 takes
        // record 1. The unnumbered object becomes number 5 and takes record 2.
        int next = 0;
        for (auto it = numbered.cbegin(); it != numbered.cend() && next < position->size();
             ++it, ++next) {
            const MorwenPlanRecord& record = position->at(next);
            for (int d = 0; d < 4; ++d) {
                const QString name = QString::fromLatin1(dateNames[d]);
                const model::IProperty* current
                    = readGeometryProperty(it.value(), name, model::DataTypeDate, true);
                const QDate old = current ? current->getValue().toDate() : QDate();
                // An unchanged date is not written again, so the log and the summary count real
                // changes.
                if (!record.dates[d].isValid() || record.dates[d] == old)
                    continue;
                if (write(it.value()->getID(), name, model::DataTypeDate, record.dates[d]) != 0) {
                    log(tr("%5 updated for position %1/%2 from %3 to %4")
                            .arg(position.key())
                            .arg(it.key())
                            .arg(basic::displayDate(old),
                                basic::displayDate(record.dates[d]), name));
                    ++updated[d];
                }
            }
        }
        for (model::IObject* object : qAsConst(unnumbered)) {
            ++top;
            if (write(object->getID(), sequenceKey, model::DataTypeLong, top) != 0) {
                log(tr("New sequence number %1 for position %2 [%3] created.")
                        .arg(top)
                        .arg(position.key(), object->getName()));
                ++newNumbers;
            } else {
                log(tr("Failed to create new sequence number (%1) for position %2 [%3].")
                        .arg(top)
                        .arg(position.key(), object->getName()));
            }
            // Objects beyond the last record still get their sequence number above, but no dates.
            if (next >= position->size())
                continue;
            const MorwenPlanRecord& record = position->at(next++);
            for (int d = 0; d < 4; ++d) {
                if (record.dates[d].isValid()
                    && write(object->getID(), QString::fromLatin1(dateNames[d]),
                           model::DataTypeDate, record.dates[d])
                        == 0)
                    log(tr("Error setting properties for position %1/%2 [%3]!")
                            .arg(position.key())
                            .arg(top)
                            .arg(object->getName()));
            }
        }
        highest.insert(position.key(), int(top));
    }
    // The number file is written after the commit. If the commit fails, the method returns first
    // and the file keeps describing the last stored state.
    if (store && !store->commitTransaction()) {
        log(tr("DB Error (End Transaction)!"));
        return false;
    }
    if (!highest.isEmpty()) {
        log(QString());
        basic::WholeFile output(numbersFile);
        bool written = output.open(QIODevice::WriteOnly | QIODevice::Text);
        if (written) {
            // QHash has no dependable order. Sorted keys give the same file for the same numbers.
            QStringList keys = highest.keys();
            keys.sort();
            QTextStream out(&output);
            for (const QString& key : qAsConst(keys))
                out << key << ',' << highest.value(key) << '\n';
            // The stream buffers its text, so it has to be flushed before its status is tested and
            // the file is committed. Otherwise a failed write could go unnoticed or the end of the
            // text be lost.
            out.flush();
            written = out.status() == QTextStream::Ok && output.commitWhole();
        }
        if (written)
            log(tr("Writing plan positions / sequence numbers to file completed"));
        else
            log(tr("The file [%1] could not be written: %2")
                    .arg(QDir::toNativeSeparators(numbersFile), output.errorString()));
    }
    log(QString());
    log(tr("Summary:"));
    log(tr("- %1 new sequence numbers created").arg(newNumbers));
    log(tr("- %1 'Plan-Ist' dates updated").arg(updated[0]));
    log(tr("- %1 'Produktion-Soll' dates updated").arg(updated[1]));
    log(tr("- %1 'Produktion-Ist' dates updated").arg(updated[2]));
    log(tr("- %1 'Montage-Soll' dates updated").arg(updated[3]));
    progressValue(1.0);
    setProgressLabel(QString());
    return true;
}

} // namespace velmarCore
