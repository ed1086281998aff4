#pragma once

#include <model/idmapping.h>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace model {
class LocationMetaData;
} // namespace model

namespace domainDocuments {

class Container;
class Document;
class DocumentModel;
class DocumentProject;

// The XML form of the documents tree that the documents files embed: "container" and "element"
// with their locations, comment, creation data and "locMetaData". Identifiers are written as
// the mapper's index texts and read back through the file's mapping.

// Writes the container with its location metadata and its whole subtree; depth is the number
// of containers above it. A writer that formats its output indents the containers of the first
// levels only: what lies deeper is written without line breaks, so that what the file takes
// grows with what it holds, not with its depth.
void writeDocumentsXml(QXmlStreamWriter& writer, const Container* container,
    const model::IdIndexMapper& mapper, int depth = 0);
// Writes one document as "element" with its location metadata.
void writeDocumentXml(
    QXmlStreamWriter& writer, const Document* document, const model::IdIndexMapper& mapper);
// Writes one "locMetaData" element; 1.
int writeLocMetaDataXml(const model::LocationMetaData& metaData, QXmlStreamWriter& writer);

// Reads every "container" and "element" up to the end tag "elementSection" into the root
// container, registering each in the model; the reader stands on the root "container" or on
// the "elementSection" start tag. The number of documents and containers whose location lies
// beyond any real site: each is kept without that location.
int readDocumentsXml(QXmlStreamReader& reader, Container* rootContainer, DocumentModel* model,
    DocumentProject* project, const model::IdMapping& mapping);
// Reads the content of the container whose start tag the reader stands on, up to its end tag;
// the number of elements kept without their location, as readDocumentsXml.
int readContainerContentXml(QXmlStreamReader& reader, Container* container, DocumentModel* model,
    DocumentProject* project, const model::IdMapping& mapping);
// Reads the "locMetaData" element the reader stands on into the metadata. Status 1 at its end
// tag, -1 when the input ends first; the status is also the result. A missing or malformed
// number reads as 0; a position, station pair or model reference point holding "nan", an
// endless number or one beyond any real site is left out, the metadata keeping what it had,
// and beyondSite grows by one.
int readLocMetaDataXml(
    model::LocationMetaData& metaData, int& status, QXmlStreamReader& reader, int& beyondSite);

} // namespace domainDocuments
