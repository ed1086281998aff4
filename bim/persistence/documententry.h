#pragma once

#include <QString>

#include <memory>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace domainBim {

struct Document;

// One entry of the project's document list: where the model came from, who imported it when,
// where the project keeps it, the import settings a later re-import repeats and the pending
// transformations of its containers.

// Writes the entry as an element of the given name. The metadata is the loaded model's, else
// the stored copy; the import settings written depend on the document kind; the container
// transformations are the loaded model's, else those still waiting to be applied. Errors of the
// stream are the caller's to check.
void writeDocument(QXmlStreamWriter& writer, const Document& document, const QString& elementName);

// Reads the entry whose start element the reader stands on into a new document with the
// default settings, and leaves the reader on the entry's end element (or at the end of the
// input). There is no failure: a damaged or cut entry gives what was read up to the break and
// defaults for the rest. A reader that stands on no start element reads nothing.
std::unique_ptr<Document> readDocument(QXmlStreamReader& reader);

} // namespace domainBim
