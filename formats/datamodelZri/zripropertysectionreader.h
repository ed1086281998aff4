#pragma once

#include <model/propertydata.h>

#include <QCoreApplication>
#include <QMap>
#include <QString>

class QXmlStreamReader;

namespace datamodelZri {

class DataZri;

// Reads the "propertySection" of an object section and hands every property to the import's
// factory, stored under its owner. Two forms: from version "1.7" on (by text order) numbered
// property instances ("propInst") and per object the list of its instance numbers ("propSet");
// below it one self-describing "property" per object and value. Properties of objects the
// object section left out are passed over; so are properties without a name, those whose
// owner the document did not create and the numbers of a set that name no instance. The
// count of those is reported when the section ends. A reader serves one section: instance
// numbers mean nothing outside the section that declares them.
class ZriPropertySectionReader
{
    Q_DECLARE_TR_FUNCTIONS(ZriObjectSectionReader)

public:
    // Reads the section the stream stands on (nothing when it stands on no "propertySection"
    // start tag), up to its end tag or to the end of the document.
    void readPropertySection(DataZri& context, QXmlStreamReader& reader, const QString& version);

private:
    // The instance form and the per-property form, read with the context of the section.
    void readInstanceSection(QXmlStreamReader& reader);
    void readPropInst(QXmlStreamReader& reader);
    void readPropSet(QXmlStreamReader& reader);
    void readPropertyList(QXmlStreamReader& reader);
    void readProperty(QXmlStreamReader& reader);

    // The next token of the section; false, the stream left at its end or error, when the
    // import is cancelled (the error "Aborted") or the document ends.
    bool readNextToken(QXmlStreamReader& reader) const;
    // The owner's identifier as the model knows it, or empty when its properties are passed
    // over: a skipped object, or an object the document did not create.
    QString ownerOf(QXmlStreamReader& reader);
    void store(model::zriPropertyData record, const QString& owner);
    void reportSkipped() const;
    QString logPrefix() const;

    DataZri* m_context = nullptr;
    QMap<int, model::zriPropertyData> m_instances;
    int m_skipped = 0;
};

} // namespace datamodelZri
