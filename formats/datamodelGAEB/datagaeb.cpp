/*
 * Reads a GAEB file into the factory's work scope model. importFile chooses the way by suffix: XML
 * is loaded as a document tree for readGAEB, GAEB 90 goes as a text stream to importGaeb90. Before
 * either runs, setModelInfo gets or creates the model and sets m_currentItem to its root and the
 * category depth to 0. The helpers for elements, properties and ordinal numbers work from that
 * state, so they depend on this order. Messages go to the progress sink, and the outcome is
 * returned as a code.
 */
#include "datagaeb.h"

#include <basic/identifiers.h>
#include <basic/platform.h>
#include <basic/serializable.h>
#include <basic/textutils.h>
#include <domainBim/factoryworkscope.h>
#include <domainWorkScope/workscopeitem.h>
#include <domainWorkScope/workscopemodel.h>
#include <model/fileobjectids.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace datamodelGAEB {

namespace {

constexpr int boqDomainMask = 32;

QString tr(const char* text)
{
    return QCoreApplication::translate("DataGAEB", text);
}

} // namespace

DataGAEB::DataGAEB() = default;

DataGAEB::~DataGAEB() = default;

// Without a factory the namespace is empty; otherwise it is the one that the import options hold
// at the time of the call.
QString DataGAEB::qualified(const QString& id) const
{
    return basic::qualifiedName(id, m_factory ? m_factory->getOptions().nameSpace : QString());
}

QString DataGAEB::generatedId() const
{
    return qualified(basic::createGuid());
}

domainWorkScope::WorkScopeItem* DataGAEB::createElement(
    domainWorkScope::WorkScopeItem* parent, const QString& id, const QString& name, int kind)
{
    // An identifier the file repeats is numbered, so that the earlier element stays registered.
    auto* element = new domainWorkScope::WorkScopeItem(parent,
        model::uniqueObjectId(*m_model->getRepository(), id), name,
        domainWorkScope::WorkScopeItem::Kind(kind));
    // Registered after the ID was made unique against the same repository, so the next element
    // with a repeated ID is compared with this one too.
    model::addFileObject(*m_model->getRepository(), element);
    return element;
}

domainWorkScope::WorkScopeItem* DataGAEB::createSubElement(const QString& name, int kind)
{
    // Numbered from the children present before the new one is made: under "A" with two children
    // the ID is "A-3". m_currentItem must be set.
    const QString id
        = QStringLiteral("%1-%2").arg(m_currentItem->getID()).arg(m_currentItem->childCount() + 1);
    return createElement(m_currentItem, id, name, kind);
}

// Does nothing without a current item and a model, or when no property can be made from the type
// and value. The property is attached through the current item's ID, so the item must already be
// registered.
void DataGAEB::setProperty(
    const QString& name, int dataType, const QVariant& value, const QString& displayName)
{
    if (!m_currentItem || !m_model)
        return;
    model::IProperty* property = model::PropertyType::createTypedProperty(
        name, dataType, boqDomainMask, QString(), true, value);
    if (!property)
        return;
    if (!displayName.isEmpty())
        property->getPropertyType()->setDisplayName(displayName);
    m_model->getRepository()->setProperty(m_currentItem->getID(), property);
}

void DataGAEB::setQuantity(const QString& id, double quantity)
{
    m_factory->getQuantities().insert(id, quantity);
}

// Also sets m_model, on which the other methods rely. An existing model is reused and keeps its
// name; the given name is used just for a new one. The answer is null when no model could be
// created.
domainWorkScope::WorkScopeItem* DataGAEB::getRootItem(const QString& name)
{
    m_model = m_factory->getModel();
    if (!m_model) {
        m_model = m_factory->createModel();
        if (m_model)
            m_model->getRootItem()->setName(name);
    }
    return m_model ? m_model->getRootItem() : nullptr;
}

void DataGAEB::setModelInfo(const QString& fileName)
{
    // A model name from the options takes precedence; otherwise "bill.x83" gives "GAEB BOQ
    // [bill.x83]", with the first part translated.
    QString name = m_factory->getOptions().modelName;
    if (name.isEmpty())
        name = tr("GAEB BOQ") + QStringLiteral(" [") + QFileInfo(fileName).fileName()
            + QLatin1Char(']');
    domainWorkScope::WorkScopeItem* root = getRootItem(name);
    if (!root)
        return;
    root->setWbs(QStringLiteral("LV"));
    model::MetaData& metaData = m_model->getMetaData();
    metaData.setExportFormatName(QFileInfo(fileName).suffix());
    metaData.setExportFileName(fileName);
    metaData.setImported(QDateTime::currentDateTime());
    metaData.setImportedBy(basic::currentUserName());
    m_currentItem = root;
    m_categoryDepth = 0;
}

QString DataGAEB::makeOrdinalNumber(
    domainWorkScope::WorkScopeItem* element, const QString& part, const QString& index)
{
    if (!element || part.isEmpty() || !m_model)
        return QString();
    const int kind = element->getKind();
    // A range test, so it relies on the order of the Kind values: the kinds that get a number must
    // lie between Category and MarkupItem.
    if (kind < domainWorkScope::WorkScopeItem::Category
        || kind > domainWorkScope::WorkScopeItem::MarkupItem)
        return QString();
    const QString prefix = m_model->getOrdinalNumber(element, QLatin1Char('_'));
    const domainWorkScope::BoQInfo& info = m_model->getBoQInfo();
    const QString own = info.formatOrdinalNumber(kind, m_categoryDepth, part, index);
    // Only reported: with two section levels and a category at depth 3 the warning appears, and
    // the number is still returned.
    if (kind == domainWorkScope::WorkScopeItem::Category
        && info.sectionLevelCount() < m_categoryDepth)
        progressError(tr("Warning: maximum level (%1) exceeded for category '%2'!")
                          .arg(info.sectionLevelCount())
                          .arg(element->getName()));
    // The prefix "01.02" and the own part "0030" give "01.02.0030"; without a prefix the own part
    // stands alone.
    return prefix.isEmpty() ? own : QStringLiteral("%1.%2").arg(prefix, own);
}

int DataGAEB::importFile(
    domainBim::FactoryWorkScope* factory, const QString& fileName, basic::IProgress* progress)
{
    m_factory = factory;
    setProgress(progress);
    // Lower case, so that "X83" and "x83" take the same branch.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    int result = NotOpened;
    if (suffix.startsWith(QLatin1String("x8"))) {
        progressMessage(tr("Opening GAEB XML X81-X86 File '%1' ...").arg(fileName));
        QFile file(fileName);
        if (!file.exists()) {
            qDebug() << "file doesn't exit";
            progressMessage(tr("File %1 does not exist.").arg(fileName));
            return NotOpened;
        }
        // The document model's parser calls itself once per level of nesting: the document
        // is checked whole first, its depth within the readers' limit.
        QString error;
        // A file that exists but cannot be opened gives empty data, which fails to parse, so the
        // result is NotParsed.
        const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        QDomDocument document;
        if (!basic::isWellFormedXml(data, &error) || !document.setContent(data, false)) {
            qDebug() << "content could not be parsed!" << error;
            progressMessage(tr("File %1 could not be parsed correctly.").arg(fileName));
            // The text comes from the well-formedness check alone; setContent is not asked for
            // one, so it may be empty.
            if (!error.isEmpty())
                progressError(error);
            return NotParsed;
        }
        file.close();
        const QDomElement root = document.documentElement();
        if (root.tagName() != QLatin1String("GAEB")) {
            qDebug() << "no gaeb document";
            progressMessage(tr("File %1 is not of type GAEB X81-X86.").arg(fileName));
            return NotParsed;
        }
        // Counts the elements at any depth of the document, before reading starts.
        m_bodyCount = document.elementsByTagName(QStringLiteral("BoQBody")).count();
        setModelInfo(fileName);
        if (!m_model)
            return NoModel;
        // Keeps catalogs of an earlier run of the same reader out of this one.
        m_catalogs.clear();
        readGAEB(root);
        result = Read;
        progressMessage(tr("Done."));
    } else if (suffix.startsWith(QLatin1String("d8"))) {
        progressMessage(tr("Opening GAEB 90 D81-D86 File '%1' ...").arg(fileName));
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            qDebug() << "file could not be openend for reading";
            progressMessage(tr("Could not open file %1 for reading.").arg(fileName));
            return NotOpened;
        }
        QTextStream stream(&file);
        // Must be set before the first read, since GAEB 90 text is decoded here from code page
        // 850, umlauts included.
        stream.setCodec("IBM 850");
        setModelInfo(fileName);
        result = importGaeb90(stream);
        file.close();
        // A negative result from the GAEB 90 reader means failure; zero and above count as done.
        progressMessage(result >= 0 ? tr("Done.") : tr("Error while opening a workscope model."));
    } else if (suffix.size() == 3 && suffix.startsWith(QLatin1String("p8"))) {
        // Recognised just to give a more exact message; as in the last branch, the result stays
        // NotOpened.
        progressError(tr("File %1 is a GAEB 2000 file, which is not read. Files of GAEB DA XML "
                         "(X81 to X86, X89) and GAEB 90 (D81 to D86) are read.")
                          .arg(fileName));
    } else {
        progressError(tr("File %1 is not a GAEB file that is read. Files of GAEB DA XML (X81 to "
                         "X86, X89) and GAEB 90 (D81 to D86) are read.")
                          .arg(fileName));
    }
    progressStatus(QString());
    progressValue(1.0);
    popProgress();
    return result;
}

} // namespace datamodelGAEB
