/*
 * Saves the regions of a list of alignments to one XML file and reads them back into alignments
 * that already exist. A recursive walk over the model tree supplies that list. Writing leaves the
 * content of each element to the alignment itself; reading finds the alignment by ID and hands it
 * the region lists inside its element. Both report through an error code, positive when the file
 * was processed to its end and negative when it was not.
 */
#include "alignmentregionsfile.h"

#include "objectalignment.h"

#include <basic/progress.h>
#include <basic/serializable.h>
#include <basic/wholefile.h>

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainGeometry3D {

namespace {

const char* const TranslationContext = "domainGeometry3D::AlignmentRegionsFile";

// Reads on to the end of the "alignment" element the reader stands on, handing every
// "regionList" in it to the alignment; counts the regions and ranges left out beyond any real
// site.
void readAlignmentElement(QXmlStreamReader& reader, ObjectAlignment& alignment, int& beyondSite)
{
    // A parse error also makes atEnd true, so a truncated file ends this loop without reaching the
    // end tag. The caller's loop then stops as well and finds the error through hasError.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("alignment"))
            return;
        if (reader.isStartElement() && reader.name() == QLatin1String("regionList"))
            alignment.readRegionsXml(reader, &beyondSite);
    }
}

} // namespace

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void collectAlignments(model::IContainer* container, QList<ObjectAlignment*>& alignments)
{
    if (!container)
        return;
    for (int i = 0; i < container->childCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        if (auto* alignment = dynamic_cast<ObjectAlignment*>(child))
            alignments.append(alignment);
        // A separate test, not an else: a child can be both an alignment and a container, and its
        // own children must still be searched.
        if (auto* childContainer = dynamic_cast<model::IContainer*>(child))
            collectAlignments(childContainer, alignments);
    }
}

basic::ErrorCode writeAlignmentRegionsFile(
    const QString& path, const QList<ObjectAlignment*>& alignments)
{
    // Built before anything is opened because a failed open and a failed write or commit give the
    // same answer.
    const basic::ErrorCode failure(-1,
        QCoreApplication::translate(TranslationContext, "Could not write to file '%1'.").arg(path));
    basic::WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure;
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("AlignmentRegions"));
    writer.writeAttribute(QStringLiteral("xmlns:xsi"), basic::xmlSchemaInstanceNamespace());
    for (const ObjectAlignment* alignment : alignments)
        alignment->writeRegionsXml(writer);
    writer.writeEndElement();
    writer.writeEndDocument();
    // The order matters: after a writer error the commit is not attempted, so incomplete XML never
    // replaces the file that was there.
    if (writer.hasError() || !file.commitWhole())
        return failure;
    return basic::ErrorCode(1, QString());
}

basic::ErrorCode readAlignmentRegionsFile(const QString& path,
    const QList<ObjectAlignment*>& alignments, basic::IProgress* progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return basic::ErrorCode(-1,
            QCoreApplication::translate(TranslationContext, "Could not open file '%1' for reading.")
                .arg(path));
    }
    QHash<QString, ObjectAlignment*> byId;
    for (ObjectAlignment* alignment : alignments)
        byId.insert(alignment->getID(), alignment);
    QXmlStreamReader reader(&file);
    // One count for the whole file; each region list read adds to it.
    int beyondSite = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QLatin1String("alignment"))
            continue;
        const QString id = reader.attributes().value(QLatin1String("ID")).toString();
        // An ID that is not in the hash yields null, which leads to the branch for unknown
        // alignments.
        if (ObjectAlignment* alignment = byId.value(id)) {
            readAlignmentElement(reader, *alignment, beyondSite);
        } else {
            if (progress) {
                progress->error(QCoreApplication::translate(TranslationContext,
                    "Alignment with ID = '%1' is not contained in Project!")
                                    .arg(id));
            }
            // Moves past the whole element, so that nothing nested in an unknown alignment is
            // taken for an element of its own.
            reader.skipCurrentElement();
        }
    }
    // The regions read whole before a damage stay with their alignments.
    if (reader.hasError())
        return basic::ErrorCode(-2, reader.errorString());
    // Tested after the XML error, so a damaged file answers -2 even when regions or ranges were
    // left out before the damage.
    if (beyondSite > 0) {
        return basic::ErrorCode(2,
            QCoreApplication::translate(TranslationContext,
                "%n region(s) or station range(s) beyond any real site left out", nullptr,
                beyondSite));
    }
    return basic::ErrorCode(1, QString());
}

} // namespace domainGeometry3D
