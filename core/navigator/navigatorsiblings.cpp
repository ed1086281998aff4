/*
 * Loads the files kept beside a project (top views, locked objects, attribute checks and location)
 * into the project and its models. The two XML readers check the whole document before they parse
 * it, so a damaged file changes neither the top views nor the locks. The other two leave the
 * parsing to the model or data class and act on its result. Files that are present but cannot be
 * read are kept or marked, and reported apart from files that are missing in most of the readers.
 */
#include "navigatorproject.h"

#include <geometry/sitelimits.h>
#include <persistence/projectsidefiles.h>

#include <domainBim/domaingeometry.h>

#include <domainQA/attributecheckmodel.h>

#include <domainGeometry3D/geometryproject.h>

#include <model/unreadfiles.h>

#include <basic/serializable.h>
#include <basic/textutils.h>

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

namespace velmarCore {

namespace {

// The whole file, when it can be read and is well-formed XML.
bool readWholeDocument(const QString& path, QByteArray& data, bool& found)
{
    QFile file(path);
    // The flag separates a file that could not be opened from one that opened but is not
    // well-formed. Both return false, and callers use the flag to choose their reaction.
    found = file.open(QIODevice::ReadOnly);
    if (!found)
        return false;
    data = file.readAll();
    return basic::isWellFormedXml(data);
}

} // namespace

// Returns how many lines were left out over all views, not how many views were read. Each "tv"
// start tag hands the reader to readTopView, which consumes it up to the matching end tag, so this
// loop sees only what lies between views.
int NavigatorProject::readTopViews(QXmlStreamReader& reader)
{
    int beyondSite = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("tvlist"))
            break;
        if (reader.isStartElement() && reader.name() == QLatin1String("tv"))
            readTopView(reader, beyondSite);
    }
    return beyondSite;
}

void NavigatorProject::readTopView(QXmlStreamReader& reader, int& beyondSite)
{
    auto topView = std::make_unique<TopView>();
    topView->name = reader.attributes().value(QLatin1String("name")).toString();
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("tv")) {
            // A view joins the list only at its end tag, so one with no lines, or with every line
            // left out, is still added.
            m_topViews.push_back(std::move(topView));
            return;
        }
        if (reader.isStartElement() && reader.name() == QLatin1String("l")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            static const char* const names[4] = {"x1", "y1", "x2", "y2"};
            double values[4] = {0.0, 0.0, 0.0, 0.0};
            bool within = true;
            // The loop stops at the first value out of range, so a line counts once however many
            // of its numbers are bad. If y1 fails at i = 1, x2 and y2 are not looked at and
            // beyondSite grows by one.
            for (int i = 0; i < 4 && within; ++i)
                within = geometry3D::readOptionalSiteNumber(
                    attributes.value(QLatin1String(names[i])), values[i]);
            if (within)
                topView->addLine(values[0], values[1], values[2], values[3]);
            else
                ++beyondSite;
        }
    }
}

void NavigatorProject::readTopViewsFile(const QString& directory, QStringList& warnings)
{
    const QString suffix = domainBim::sideFiles::topViews;
    const QString path = sideFileToRead(QDir(directory).filePath(getProjectName() + suffix));
    progressMessage(tr("Reading TopViews from [%1] ... ").arg(path));
    QByteArray data;
    bool found = false;
    if (readWholeDocument(path, data, found)) {
        QXmlStreamReader reader(data);
        if (const int beyondSite = readTopViews(reader))
            warnings.append(tr("%1: %n line(s) beyond any real site left out", nullptr, beyondSite)
                                .arg(suffix));
    } else {
        // A missing file only gives a warning; a file that was opened but is damaged is also
        // handed to keepDamagedFile.
        warnings.append((found ? tr("reading error: %1") : tr("not found: %1")).arg(suffix));
        if (found)
            keepDamagedFile(path);
    }
    progressMessage(tr("Reading TopViews. Done."));
}

// A missing or damaged file returns early and leaves the present locks and colour flag as they
// are. A missing one is passed over silently.
void NavigatorProject::readLockedObjects(const QString& fileName)
{
    QByteArray data;
    bool found = false;
    if (!readWholeDocument(fileName, data, found)) {
        if (found)
            keepDamagedFile(fileName);
        return;
    }
    domainGeometry3D::Project* geometry = getDomainGeometry()->getProject();
    bool colorLocked = false;
    QList<model::IObject*> objects;
    QXmlStreamReader reader(data);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("objectList")) {
            colorLocked
                = basic::toBool(reader.attributes().value(QLatin1String("colorLocked")).toString());
        } else if (reader.name() == QLatin1String("obj")) {
            const QString id = reader.attributes().value(QLatin1String("v")).toString();
            // Ids that no longer match an object in the geometry are skipped.
            if (model::Element* object = geometry->findObject(id, nullptr))
                objects.append(object);
        }
    }
    // Locks are applied in one call after the whole document is read, even when the list is empty.
    // Without a colorLocked value in the file, the flag depends on what toBool makes of an empty
    // text.
    geometry->lockObjects(objects);
    setColorLocked(colorLocked);
}

// False covers both a missing file, which is not reported, and an unreadable one, which is. True
// can still come with an error message, when the file was read in part and marked as unread.
bool NavigatorProject::readAttributeChecks(const QString& path)
{
    const bool read = getAttributeCheckModel()->readFromFile(path);
    if (!read && QFile::exists(path))
        progressError(tr("The attribute checks of [%1] could not be read.").arg(path));
    else if (read && model::isUnreadFile(path))
        progressError(
            tr("Some attribute checks of [%1] could not be read; the file is kept as it is.")
                .arg(path));
    return read;
}

void NavigatorProject::readLocation(const QString& path)
{
    domainGeometry::LocationData& location = getDomainGeometry()->getProject()->getLocationData();
    // Reading goes into a copy, so the project's own location changes only when the status is
    // above zero. A status of -1 is passed over silently; zero or any other negative value marks
    // the file and reports it.
    domainGeometry::LocationData copy(location);
    const int status = domainGeometry::LocationData::readFile(path, copy, progress());
    if (status > 0) {
        location = copy;
    } else if (status != -1) {
        // The file holds a global point and a position the project lacks now.
        model::markUnreadFile(path);
        progressError(
            tr("The location of [%1] could not be read; the file is kept as it is.").arg(path));
    }
}

} // namespace velmarCore
