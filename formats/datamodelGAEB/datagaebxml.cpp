/*
 * Walks the parsed XML tree from the root element downwards and turns its elements into items and
 * properties of the model. Each reader visits the direct children of its element in document
 * order, hands known ones to the next reader and ignores the rest. m_currentItem is the shared
 * target: a reader that opens an item saves the old pointer, works on the new one and puts the old
 * one back. Catalogs and price component labels are collected from the BoQInfo element and looked
 * up while items are read, so that element has to come before the body. m_model must exist before
 * readGAEB is called.
 */
#include "datagaeb.h"

#include <basic/filenumbers.h>
#include <basic/identifiers.h>
#include <domainBim/factoryworkscope.h>
#include <domainWorkScope/boqinfo.h>
#include <domainWorkScope/workscopeitem.h>
#include <domainWorkScope/workscopemodel.h>
#include <model/propertytype.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDomDocument>
#include <QLocale>
#include <QTextDocument>

namespace datamodelGAEB {

namespace {

using domainWorkScope::WorkScopeItem;

QString tr(const char* text)
{
    return QCoreApplication::translate("DataGAEB", text);
}

// Parses in the C locale, so the decimal sign is a point whatever the user's settings are. Missing
// or unreadable text gives 0.0, which callers cannot tell from a written zero.
double numberOf(const QDomElement& element)
{
    bool ok = false;
    const double value = basic::plainLocaleNumber(QLocale::c(), element.text().trimmed(), &ok);
    return ok ? value : 0.0;
}

// Like numberOf, with 0 for text that is not a whole number.
int integerOf(const QDomElement& element)
{
    bool ok = false;
    const int value = basic::plainLocaleInteger(QLocale::c(), element.text().trimmed(), &ok);
    return ok ? value : 0;
}

// The width of an ordinal-number level; 0, as for no number, beyond what a level can be wide.
int levelWidth(const QDomElement& element)
{
    const auto width
        = basic::fileCount(element.text(), domainWorkScope::BoQInfo::Level::maximumWidth);
    return width ? width->toInt() : 0;
}

// Visits direct child elements; text and comment nodes are passed over. A return inside the
// visitor ends the work on that one child, not the loop. The next sibling is looked up after the
// visit, so the visitor must not remove the child from the tree.
template <typename Visit> void forEachChild(const QDomElement& element, Visit visit)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        visit(child, child.tagName());
}

// One row maps an element's tag to the property it sets. The names hold umlauts, so the readers
// convert them with fromUtf8. An empty display name means that the property has no separate one.
struct NamedProperty
{
    const char* element;
    const char* property;
    // Also selects the conversion in valueOf, so it decides how the element's text is parsed.
    int dataType;
    const char* displayName;
};

// Properties that items, markup items and sub-descriptions take from an element of that name.
const NamedProperty itemProperties[] = {
    {"ALNGroupNo", "Gruppennummer", model::DataTypeInt, ""},
    {"ALNSerNo", "Laufende Nr.", model::DataTypeInt, ""},
    {"ProvisAccpt", "Bedarfsposition beauftragt", model::DataTypeString, ""},
    {"UPBkdn", "Aufforderung zur EP-Aufgliederung", model::DataTypeString, ""},
    {"CONo", "Nachtragsnummer", model::DataTypeInt, ""},
    {"COStatus", "Nachtragsstatus", model::DataTypeString, ""},
    {"RefDescr", "Kennzeichen Bezugs-/ Wiederholungsbeschreibung", model::DataTypeString, ""},
    {"PredQty", "Erwartete Menge", model::DataTypeDouble, ""},
    {"UP110", "Einheitspreis bei Mengen >110%", model::DataTypeDouble, ""},
    {"DiscountPcnt", "DiscountPcnt", model::DataTypeDouble, "Nachlass %"},
    {"UPFrom", "Katalog-Einheitspreis 'von'", model::DataTypeDouble, ""},
    {"UPAvg", "Katalog-Einheitspreis 'mittel'", model::DataTypeDouble, ""},
    {"UPTo", "Katalog-Einheitspreis 'bis'", model::DataTypeDouble, ""},
    {"UPWgFrom", "Katalog-Lohnanteil 'von'", model::DataTypeDouble, ""},
    {"UPWgAvg", "Katalog-Lohnanteil 'mittel'", model::DataTypeDouble, ""},
    {"UPWgTo", "Katalog-Lohnanteil 'bis'", model::DataTypeDouble, ""},
    {"IT", "Total", model::DataTypeDouble, "Gesamtbetrag"},
    {"UPSpec", "Angabe EP erforderlich", model::DataTypeString, ""},
    {"SubDNo", "Nummer", model::DataTypeInt, ""},
    {"ITMarkup", "ITMarkup", model::DataTypeDouble, "Summe Zuschlagspositionen"},
    {"Markup", "Markup", model::DataTypeDouble, "Zuschlagsprozentsatz"},
};

// Flags set only for the text "Yes".
const NamedProperty yesFlags[] = {
    {"LumpSumItem", "Pauschalposition", model::DataTypeString, ""},
    {"NotAppl", "Position entfällt", model::DataTypeString, ""},
    {"HourIt", "Stundenlohnarbeiten", model::DataTypeString, ""},
    {"KeyIt", "Schwerpunktposition", model::DataTypeString, ""},
    {"MarkupIt", "Bezuschlagen", model::DataTypeString, ""},
    {"QtyTBD", "Freie Menge", model::DataTypeString, ""},
    {"QtySpec", "Angabe der Menge erforderlich", model::DataTypeString, ""},
};

// "Total" has the same name and display name here as in the "IT" row and in the GAEB 90 reader, so
// sections and items keep their sum under one property. The rows are numeric throughout, which
// readTotals relies on.
const NamedProperty totals[] = {
    {"Total", "Total", model::DataTypeDouble, "Gesamtbetrag"},
    {"DiscountPcnt", "DiscountPcnt", model::DataTypeDouble, "Nachlass %"},
    {"DiscountAmt", "DiscountAmt", model::DataTypeDouble, "Nachlass"},
    {"TotAfterDisc", "TotAfterDisc", model::DataTypeDouble, "Summe nach Nachlass"},
    {"TotalLSUM", "TotalLSUM", model::DataTypeDouble, "Summe pauschal"},
    {"VAT", "VAT", model::DataTypeDouble, "MWSt"},
    {"TotalGross", "TotalGross", model::DataTypeDouble, "Summe brutto"},
};

// Numbers that cannot be read become 0, while a type other than int or double gets the text as it
// stands, with its white space.
QVariant valueOf(const QDomElement& element, int dataType)
{
    if (dataType == model::DataTypeInt)
        return integerOf(element);
    if (dataType == model::DataTypeDouble)
        return numberOf(element);
    return element.text();
}

// Leaves out the element's own tag. The nodes are deep copies made by importNode, because
// appending the originals would move them out of the tree that is still being walked. An indent of
// -1 makes toString add no white space at all.
QString serialized(const QDomElement& element, int indent)
{
    QDomDocument document;
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling())
        document.appendChild(document.importNode(node, true));
    return document.toString(indent);
}

} // namespace

void DataGAEB::readGAEB(const QDomElement& element)
{
    forEachChild(element, [this](const QDomElement& child, const QString& name) {
        if (name == QLatin1String("GAEBInfo"))
            readGAEBInfo(child);
        else if (name == QLatin1String("PrjInfo"))
            readPrjInfo(child);
        // An invoice carries its bill as an award does.
        else if (name == QLatin1String("Award") || name == QLatin1String("Invoice"))
            readAward(child);
        else if (name == QLatin1String("AddText"))
            readAddText(child);
    });
}

// Fills the model's metadata. Date and time, as well as version and version date, are separate
// elements in no assumed order, so they are gathered first and combined after the loop.
void DataGAEB::readGAEBInfo(const QDomElement& element)
{
    QString version;
    QString versionDate;
    QString date;
    QString time;
    // This has to be a reference, since the values are written through it into the model.
    model::MetaData& metaData = m_model->getMetaData();
    forEachChild(element, [&](const QDomElement& child, const QString& name) {
        if (name == QLatin1String("Version"))
            version = child.text();
        else if (name == QLatin1String("VersDate"))
            versionDate = child.text();
        else if (name == QLatin1String("Date"))
            date = child.text();
        else if (name == QLatin1String("Time"))
            time = child.text();
        else if (name == QLatin1String("ProgName"))
            metaData.setSourceApp(child.text());
    });
    // The two texts are joined with a "T" to one ISO date and time. Without a date nothing is set,
    // even if a time was given.
    if (!date.isEmpty())
        metaData.setExportCreated(
            QDateTime::fromString(date + QLatin1Char('T') + time, Qt::ISODate));
    // The version date follows in brackets when there is one; on its own, without a version, it is
    // dropped.
    if (!version.isEmpty())
        metaData.setExportFormatVersion(
            versionDate.isEmpty() ? version : QStringLiteral("%1 (%2)").arg(version, versionDate));
}

void DataGAEB::readPrjInfo(const QDomElement& element)
{
    // A missing element yields a null element whose text is empty, so the model keeps its name in
    // that case.
    const QString label = element.firstChildElement(QStringLiteral("LblPrj")).text();
    if (!label.isEmpty())
        m_model->setName(label);
}

// Serves invoices too, as readGAEB calls it for both.
void DataGAEB::readAward(const QDomElement& element)
{
    forEachChild(element, [this](const QDomElement& child, const QString& name) {
        if (name == QLatin1String("AddText")) {
            readAddText(child);
        } else if (name == QLatin1String("BoQ")) {
            // With more than one BoQ element the ID of the last one remains.
            m_model->getMetaData().setSourceModelID(child.attribute(QStringLiteral("ID")));
            readBoQ(child);
        }
    });
}

// Works strictly in document order. A body placed before the info element would find the catalog
// and label maps unfilled, and its catalog assignments would be skipped.
void DataGAEB::readBoQ(const QDomElement& element)
{
    forEachChild(element, [this](const QDomElement& child, const QString& name) {
        if (name == QLatin1String("BoQInfo")) {
            progressMessage(tr("Reading BoQ Info ..."));
            readBoQInfo(child);
        } else if (name == QLatin1String("BoQBody")) {
            progressMessage(tr("Reading Items ..."));
            readBoQBody(child);
        }
    });
}

// Missing child elements give empty strings. The caller decides what an empty id or name means.
DataGAEB::Catalog DataGAEB::readCtlg(const QDomElement& element) const
{
    Catalog catalog;
    catalog.id = element.firstChildElement(QStringLiteral("CtlgID")).text();
    catalog.type = element.firstChildElement(QStringLiteral("CtlgType")).text();
    catalog.name = element.firstChildElement(QStringLiteral("CtlgName")).text();
    return catalog;
}

// Builds one level; fields without an element keep the defaults of Level.
domainWorkScope::BoQInfo::Level DataGAEB::readBoQBkdn(const QDomElement& element) const
{
    domainWorkScope::BoQInfo::Level level;
    // "yes" in upper or lower case makes the level numeric, and other text does not. An alignment
    // is left unless the text is "right", again in either case.
    forEachChild(element, [&level](const QDomElement& field, const QString& fieldName) {
        if (fieldName == QLatin1String("Type"))
            level.kind = domainWorkScope::parseLevelKind(field.text());
        else if (fieldName == QLatin1String("LblBoQBkdn"))
            level.label = field.text();
        else if (fieldName == QLatin1String("Length"))
            level.width = levelWidth(field);
        else if (fieldName == QLatin1String("Num"))
            level.isNum = field.text().toLower() == QLatin1String("yes");
        else if (fieldName == QLatin1String("Alignment"))
            level.alignLeft = field.text().toLower() != QLatin1String("right");
    });
    return level;
}

void DataGAEB::readBoQInfo(const QDomElement& element)
{
    // A reference into the model, so the calls below take effect there at once. It is cleared
    // first because appendLevel would otherwise add to levels set earlier.
    domainWorkScope::BoQInfo& info = m_model->boqInfo();
    info.clear();
    WorkScopeItem* root = m_model->getRootItem();
    forEachChild(element, [&](const QDomElement& child, const QString& name) {
        const QString text = child.text();
        if (name == QLatin1String("Name")) {
            // The structure gets at most 20 characters of the name, while the root item gets the
            // full text. An empty name leaves the root's number alone.
            info.setName(text.left(20));
            if (!text.isEmpty())
                root->setWbs(text);
        } else if (name == QLatin1String("LblBoQ")) {
            // The same split as for the name, with a limit of 60 characters.
            info.setLabel(text.left(60));
            if (!text.isEmpty())
                root->setName(text);
        } else if (name == QLatin1String("Date")) {
            info.setDate(QDate::fromString(text, Qt::ISODate));
        } else if (name == QLatin1String("BoQBkdn")) {
            // Levels are appended in document order, which fixes their order in the structure.
            info.appendLevel(readBoQBkdn(child));
        } else if (name.startsWith(QLatin1String("LblUPComp")) && name.size() == 10) {
            // "LblUPComp" plus one character makes 10. Cutting off "Lbl" leaves the tag under
            // which the price is found later: the label in "LblUPComp2" is stored for "UPComp2".
            m_componentLabels.insert(name.mid(3), text);
        } else if (name == QLatin1String("Ctlg")) {
            Catalog catalog = readCtlg(child);
            // Skips this catalog only, as nothing could refer to it.
            if (catalog.id.isEmpty())
                return;
            // The name becomes the name of a property in readCtlgAssign and so must not be empty;
            // the id stands in for it.
            if (catalog.name.isEmpty()) {
                progressError(tr("Warning, empty catalog name found!"));
                catalog.name = catalog.id;
            }
            // A catalog may bear the name of a property type that already exists. If that type has
            // the tested bit in its domain mask, the suffix keeps the two apart: "Norm" becomes
            // "Norm (2)".
            const model::PropertyType* existing
                = model::PropertyType::lookupByName(catalog.name, model::DataTypeString);
            if (existing && (existing->getDomainMask() & 32))
                catalog.name += QStringLiteral(" (2)");
            // A second catalog with the same id replaces the first.
            m_catalogs.insert(catalog.id, catalog);
        }
    });
}

// Walks the document read whole after its depth was checked; readToEnd bounds it.
// NOLINTNEXTLINE(misc-no-recursion)
void DataGAEB::readBoQBody(const QDomElement& element)
{
    // Counts nested bodies as well, because this method and readBoQCtgy call each other. The total
    // in m_bodyCount has to be set beforehand; with 0 the progress value is left out, which avoids
    // a division by zero.
    ++m_bodiesRead;
    progressStatus(tr("Reading item %1/%2 ...").arg(m_bodiesRead).arg(m_bodyCount));
    if (m_bodyCount > 0)
        progressValue(double(m_bodiesRead) / double(m_bodyCount));
    forEachChild(element, [this](const QDomElement& child, const QString& name) {
        if (name == QLatin1String("Remark"))
            readRemark(child);
        else if (name == QLatin1String("PerfDescr"))
            readPerfDescr(child);
        else if (name == QLatin1String("BoQCtgy"))
            readBoQCtgy(child);
        else if (name == QLatin1String("Itemlist"))
            readItemlist(child);
    });
}

// Opens a section under the current item. The depth counter and the current item are both put back
// at the end, so the next sibling starts from the same parent and level.
void DataGAEB::readBoQCtgy(const QDomElement& element)
{
    ++m_categoryDepth;
    WorkScopeItem* previous = m_currentItem;
    const QString part = element.attribute(QStringLiteral("RNoPart"));
    // The name given here is a default that stands until an LblTx element replaces it.
    m_currentItem = createElement(m_currentItem, qualified(element.attribute(QStringLiteral("ID"))),
        tr("Category"), WorkScopeItem::Category);
    m_currentItem->setPartNo(part);
    // The number is made after the section has been linked to its parent, and without an index,
    // which sections do not have.
    m_currentItem->setWbs(makeOrdinalNumber(m_currentItem, part, QString()));
    forEachChild(element, [this](const QDomElement& child, const QString& name) {
        // Nested bodies, totals and catalog assignments are read while m_currentItem is this
        // section, so their items and properties land on it.
        if (name == QLatin1String("LblTx"))
            m_currentItem->setName(childrenToText(child, true));
        else if (name == QLatin1String("CtlgAssign"))
            readCtlgAssign(child);
        else if (name == QLatin1String("BoQBody"))
            readBoQBody(child);
        else if (name == QLatin1String("Totals"))
            readTotals(child);
    });
    m_currentItem = previous;
    --m_categoryDepth;
}

// Unlike a body, a list holds no sections, so the nesting ends here except for what the items
// contain.
void DataGAEB::readItemlist(const QDomElement& element)
{
    forEachChild(element, [this](const QDomElement& child, const QString& name) {
        if (name == QLatin1String("Remark"))
            readRemark(child);
        else if (name == QLatin1String("PerfDescr"))
            readPerfDescr(child);
        else if (name == QLatin1String("Item"))
            readItem(child);
        else if (name == QLatin1String("MarkupItem"))
            readMarkupItem(child);
    });
}

// Writes to the current item, which is the section being read when readBoQCtgy calls it.
void DataGAEB::readTotals(const QDomElement& element)
{
    forEachChild(element, [this](const QDomElement& child, const QString& name) {
        for (const NamedProperty& entry : totals) {
            if (name == QLatin1String(entry.element))
                setProperty(QString::fromUtf8(entry.property), entry.dataType, numberOf(child),
                    QString::fromUtf8(entry.displayName));
        }
    });
}

// Stores the code as a text property named after the catalog. The id must have been entered by
// readBoQInfo; an unknown id or an empty code is logged and sets nothing.
void DataGAEB::readCtlgAssign(const QDomElement& element)
{
    const QString id = element.firstChildElement(QStringLiteral("CtlgID")).text();
    const QString code = element.firstChildElement(QStringLiteral("CtlgCode")).text();
    if (!m_catalogs.contains(id) || code.isEmpty()) {
        qDebug("<%s> EMPTY CATALOG-ID OR CODE!", Q_FUNC_INFO);
        return;
    }
    // Uses the stored name, including the id that replaced an empty name or the " (2)" that was
    // added.
    setProperty(m_catalogs.value(id).name, model::DataTypeString, code);
}

// The element's tag is the key into the labels from readBoQInfo. With the label "Lohn" for
// "UPComp1" the property is "Einheitspreisanteil:Lohn"; without a label "UPComp2" gives "2.
// Einheitspreisanteil".
void DataGAEB::readUnitPriceComponent(const QDomElement& element)
{
    const QString name = element.tagName();
    const QString label = m_componentLabels.value(name);
    const QString property = m_componentLabels.contains(name)
        ? QStringLiteral("Einheitspreisanteil:") + label
        : name.right(1) + QStringLiteral(". Einheitspreisanteil");
    setProperty(property, model::DataTypeDouble, numberOf(element));
}

// Tries the two tables first, then the elements that need more than a plain property. The callers
// here ignore the result, so an unknown element is passed over.
bool DataGAEB::readCommonItemChild(const QDomElement& child)
{
    const QString name = child.tagName();
    for (const NamedProperty& entry : itemProperties) {
        if (name == QLatin1String(entry.element)) {
            setProperty(QString::fromUtf8(entry.property), entry.dataType,
                valueOf(child, entry.dataType), QString::fromUtf8(entry.displayName));
            return true;
        }
    }
    for (const NamedProperty& entry : yesFlags) {
        if (name == QLatin1String(entry.element)) {
            // The comparison is exact. Another text sets no property, yet the element still counts
            // as known.
            if (child.text() == QLatin1String("Yes"))
                setProperty(QString::fromUtf8(entry.property), entry.dataType, child.text());
            return true;
        }
    }
    if (name == QLatin1String("RefRNo") || name == QLatin1String("RefPerfNo")) {
        // The reference sits in the attribute, not in the text, and the property bears the
        // element's own name.
        setProperty(name, model::DataTypeIDREF, child.attribute(QStringLiteral("IDRef")));
    } else if (name == QLatin1String("Qty")) {
        setQuantity(m_currentItem->getID(), numberOf(child));
    } else if (name == QLatin1String("QU")) {
        m_currentItem->setUnit(child.text());
    } else if (name == QLatin1String("UP")) {
        m_currentItem->setUp(numberOf(child));
    } else if (name.startsWith(QLatin1String("UPComp"))) {
        // The tests for "UP" and for the table entries come earlier and compare the whole name;
        // this one takes the numbered price components by their prefix.
        readUnitPriceComponent(child);
    } else if (name == QLatin1String("CtlgAssign")) {
        readCtlgAssign(child);
    } else if (name == QLatin1String("Description")) {
        // With false the texts go straight to the current item and no sub-item is made.
        readDescription(child, false);
    } else {
        return false;
    }
    return true;
}

// Creates the item under the current one and makes it the target for its children. Elements with a
// meaning specific to items are handled first; the remaining ones go to readCommonItemChild.
void DataGAEB::readItem(const QDomElement& element)
{
    WorkScopeItem* previous = m_currentItem;
    const QString part = element.attribute(QStringLiteral("RNoPart"));
    const QString index = element.attribute(QStringLiteral("RNoIndex"));
    m_currentItem = createElement(m_currentItem, qualified(element.attribute(QStringLiteral("ID"))),
        tr("Item"), WorkScopeItem::Item);
    m_currentItem->setPartNo(part);
    m_currentItem->setIndex(index);
    // Part and index are passed on separately, since the index is a level of its own in the
    // ordinal number.
    m_currentItem->setWbs(makeOrdinalNumber(m_currentItem, part, index));
    forEachChild(element, [this](const QDomElement& child, const QString& name) {
        if (name == QLatin1String("Provis")) {
            setProperty(QStringLiteral("Bedarfsposition"), model::DataTypeString, child.text());
        } else if (name == QLatin1String("QtySplit")) {
            // The parts of a split quantity get their own properties. They must not go through
            // readCommonItemChild, where a "Qty" would overwrite the quantity of the whole item.
            forEachChild(child, [this](const QDomElement& split, const QString& splitName) {
                if (splitName == QLatin1String("QtyPcnt"))
                    setProperty(
                        QStringLiteral("Teilmenge %"), model::DataTypeDouble, numberOf(split));
                else if (splitName == QLatin1String("Qty"))
                    setProperty(
                        QStringLiteral("Teilmenge"), model::DataTypeDouble, numberOf(split));
                else if (splitName == QLatin1String("CtlgAssign"))
                    readCtlgAssign(split);
            });
        } else if (name == QLatin1String("VAT")) {
            // Stored as text, but passed through a number first to get a uniform form: "19.00"
            // becomes "19". An unreadable rate becomes "0".
            setProperty(QStringLiteral("VAT"), model::DataTypeString,
                QString::number(numberOf(child)), QStringLiteral("MwSt"));
        } else if (name == QLatin1String("SubDescr")) {
            readSubDescr(child);
        } else {
            readCommonItemChild(child);
        }
    });
    m_currentItem = previous;
}

// Follows readItem, but gives some elements another meaning and leaves out quantity and price.
void DataGAEB::readMarkupItem(const QDomElement& element)
{
    WorkScopeItem* previous = m_currentItem;
    const QString part = element.attribute(QStringLiteral("RNoPart"));
    const QString index = element.attribute(QStringLiteral("RNoIndex"));
    m_currentItem = createElement(m_currentItem, qualified(element.attribute(QStringLiteral("ID"))),
        tr("Markup Item"), WorkScopeItem::MarkupItem);
    m_currentItem->setPartNo(part);
    m_currentItem->setIndex(index);
    m_currentItem->setWbs(makeOrdinalNumber(m_currentItem, part, index));
    forEachChild(element, [this](const QDomElement& child, const QString& name) {
        if (name == QLatin1String("Provis")) {
            // The choice is in the property's name, and the value keeps the original text.
            // Anything but "WithTotal", even an empty text, counts as without total.
            setProperty(child.text() == QLatin1String("WithTotal")
                    ? QStringLiteral("Bedarfsposition mit GB")
                    : QStringLiteral("Bedarfsposition ohne GB"),
                model::DataTypeString, child.text());
        } else if (name == QLatin1String("MarkupType")) {
            // Three known codes are replaced by a German wording; an unknown code is stored as
            // written instead of being lost.
            const QString text = child.text();
            QString value = text;
            if (text == QLatin1String("IdentAsMark"))
                value = QStringLiteral("Identisch wie Zuschlagsposition");
            else if (text == QLatin1String("AllInCat"))
                value = QStringLiteral("Alle im LV-Bereich");
            else if (text == QLatin1String("ListInSubQty"))
                value = QStringLiteral("Liste in Teilmenge");
            setProperty(name, model::DataTypeString, value, QStringLiteral("Zuschlagart"));
        } else if (name == QLatin1String("MarkupSubQty")) {
            // Read here for the same reason as a split quantity in readItem: the values belong to
            // the referenced item, not to this one.
            forEachChild(child, [this](const QDomElement& sub, const QString& subName) {
                if (subName == QLatin1String("RefItem"))
                    setProperty(subName, model::DataTypeIDREF,
                        sub.attribute(QStringLiteral("IDRef")),
                        QStringLiteral("Verweis auf Position"));
                else if (subName == QLatin1String("SubQty"))
                    setProperty(subName, model::DataTypeDouble, numberOf(sub),
                        QStringLiteral("Teilmenge oder Menge"));
            });
        } else if (name != QLatin1String("Qty") && name != QLatin1String("UP")
            && !name.startsWith(QLatin1String("UPComp"))) {
            // "Qty", "UP" and the "UPComp" elements are dropped on purpose before this call.
            // Longer names such as "UP110" or "UPBkdn" do not match the exclusion and are still
            // read.
            readCommonItemChild(child);
        }
    });
    m_currentItem = previous;
}

// No ID is read from the element. Quantity, unit, price and description found inside go to the
// sub-item, because it is the current item during the loop.
void DataGAEB::readSubDescr(const QDomElement& element)
{
    WorkScopeItem* previous = m_currentItem;
    m_currentItem = createSubElement(tr("SubDescription"), WorkScopeItem::SubDescription);
    forEachChild(
        element, [this](const QDomElement& child, const QString&) { readCommonItemChild(child); });
    m_currentItem = previous;
}

// The remark's texts come from its Description, which is read into the remark itself.
void DataGAEB::readRemark(const QDomElement& element)
{
    WorkScopeItem* previous = m_currentItem;
    m_currentItem = createElement(m_currentItem, qualified(element.attribute(QStringLiteral("ID"))),
        tr("Remark"), WorkScopeItem::Remark);
    forEachChild(element, [this](const QDomElement& child, const QString& name) {
        if (name == QLatin1String("Description"))
            readDescription(child, false);
    });
    m_currentItem = previous;
}

// Differs from a remark in that the texts go into sub-items and not into the item itself.
void DataGAEB::readPerfDescr(const QDomElement& element)
{
    WorkScopeItem* previous = m_currentItem;
    m_currentItem = createElement(m_currentItem, qualified(element.attribute(QStringLiteral("ID"))),
        tr("Performance Description"), WorkScopeItem::PerformanceDescription);
    forEachChild(element, [this](const QDomElement& child, const QString& name) {
        if (name == QLatin1String("PerfNo")) {
            setProperty(name, model::DataTypeInt, integerOf(child),
                QStringLiteral("Nummer der Ausführungsbeschreibung"));
        } else if (name == QLatin1String("PerfLbl")) {
            // An empty label keeps the default name from above.
            if (!child.text().isEmpty())
                m_currentItem->setName(child.text());
        } else if (name == QLatin1String("Description")) {
            // With true a Description gets a sub-item of its own, so several of them stay apart.
            readDescription(child, true);
        }
    });
    m_currentItem = previous;
}

// Does not touch m_currentItem: the new item is filled through the captured pointer. It gets a
// fresh GUID, as no ID is taken from the element.
void DataGAEB::readAddText(const QDomElement& element)
{
    WorkScopeItem* added
        = createElement(m_currentItem, basic::createGuid(), tr("Add Text"), WorkScopeItem::AddText);
    forEachChild(element, [added](const QDomElement& child, const QString& name) {
        // The outline becomes the name as plain text, while the detail keeps its markup without
        // images.
        if (name == QLatin1String("OutlineAddText"))
            added->setName(child.text());
        else if (name == QLatin1String("DetailAddText"))
            added->appendLongTextLine(childrenToCompactText(child));
    });
}

// Reads into the current item, or into a new sub-item of it when newElement is true. The pointer
// is put back in both cases, which changes nothing in the first.
void DataGAEB::readDescription(const QDomElement& element, bool newElement)
{
    WorkScopeItem* previous = m_currentItem;
    if (newElement)
        m_currentItem = createSubElement(tr("Description"), WorkScopeItem::SubDescription);
    forEachChild(element, [this](const QDomElement& child, const QString& name) {
        if (name == QLatin1String("StLNo")) {
            // The type is an attribute of the number's element, so one element yields two
            // properties.
            setProperty(QStringLiteral("StLNoType"), model::DataTypeString,
                child.attribute(QStringLiteral("Type")),
                QStringLiteral("Typ Standardleistungsnummer"));
            setProperty(QStringLiteral("StLNo"), model::DataTypeString, child.text(),
                QStringLiteral("Standardleistungsnummer"));
        } else if (name == QLatin1String("WICNo")) {
            setProperty(QStringLiteral("Katalognummer des Mutter-LVs"), model::DataTypeString,
                child.text());
        } else if (name == QLatin1String("CompleteText")) {
            // The outline can stand directly in the description or inside the complete text; both
            // ways end in readOutlineText.
            readCompleteText(child);
        } else if (name == QLatin1String("OutlineText")) {
            readOutlineText(child);
        }
    });
    m_currentItem = previous;
}

// The additions by the tendering party and by the bidder become properties, while the texts
// themselves are passed on to the readers for long and short text.
void DataGAEB::readCompleteText(const QDomElement& element)
{
    forEachChild(element, [this](const QDomElement& child, const QString& name) {
        if (name == QLatin1String("ComplTSA"))
            setProperty(name, model::DataTypeString, child.text(),
                QStringLiteral("Textergänzung des Ausschreibenden"));
        else if (name == QLatin1String("ComplTSB"))
            setProperty(name, model::DataTypeString, child.text(),
                QStringLiteral("Textergänzung des Bieters"));
        else if (name == QLatin1String("DetailTxt"))
            readDetailTxt(child);
        else if (name == QLatin1String("OutlineText"))
            readOutlineText(child);
    });
}

// Text blocks and complements are appended as they come, so the long text keeps the order of the
// document.
void DataGAEB::readDetailTxt(const QDomElement& element)
{
    forEachChild(element, [this](const QDomElement& child, const QString& name) {
        if (name == QLatin1String("Text")) {
            m_currentItem->appendLongTextLine(childrenToCompactText(child));
        } else if (name == QLatin1String("TextComplement")) {
            // false keeps the markup of the complement, as the text around it is markup too.
            for (const QString& text : readTextComplement(child, false))
                m_currentItem->appendLongTextLine(text);
        }
    });
}

// The first text block gives the item its name, and the blocks together form the short text, one
// per line. "Wall" alone sets just the name; "Wall" and "24 cm" set the name "Wall" and a short
// text of both lines.
void DataGAEB::readOutlineText(const QDomElement& element)
{
    QString shortText;
    forEachChild(element, [&](const QDomElement& child, const QString& name) {
        if (name == QLatin1String("OutlTSA")) {
            setProperty(name, model::DataTypeString, child.text(),
                QStringLiteral("Textergänzung des Ausschreibenden im Kurztext"));
        } else if (name == QLatin1String("OutlTxt")) {
            // Starts anew for each OutlTxt element, so with several of them the last one decides
            // the name.
            bool first = true;
            forEachChild(child, [&](const QDomElement& part, const QString& partName) {
                if (partName == QLatin1String("TextOutlTxt")) {
                    const QString text = childrenToText(part, true);
                    if (first)
                        m_currentItem->setName(text);
                    first = false;
                    shortText += text + QLatin1Char('\n');
                } else if (partName == QLatin1String("TextComplement")) {
                    // Complements enter the short text but do not set the name, even when they
                    // come first.
                    for (const QString& text : readTextComplement(part, true))
                        shortText += text + QLatin1Char('\n');
                }
            });
        }
    });
    // Removes the line break after the last block; on an empty string chop does nothing.
    shortText.chop(1);
    // A short text equal to the name would add nothing, so it is not stored a second time.
    if (!shortText.isEmpty() && shortText != m_currentItem->getName())
        setProperty(tr("ShortText"), model::DataTypeString, shortText);
}

// Returns caption, body and tail as separate entries in document order. An element that is present
// but empty still gives an entry.
QStringList DataGAEB::readTextComplement(const QDomElement& element, bool plain)
{
    QStringList texts;
    forEachChild(element, [&](const QDomElement& child, const QString& name) {
        if (name == QLatin1String("ComplCaption") || name == QLatin1String("ComplBody")
            || name == QLatin1String("ComplTail"))
            texts.append(childrenToText(child, plain));
    });
    return texts;
}

// For plain text the markup is loaded as HTML and read back without tags. simplified() then turns
// line breaks and runs of blanks into single blanks, so the result is one line: "<p>Wall  of
// brick</p>" gives "Wall of brick".
QString DataGAEB::childrenToText(const QDomElement& element, bool plain)
{
    const QString text = serialized(element, 1);
    if (!plain)
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText().simplified();
}

QString DataGAEB::childrenToCompactText(const QDomElement& element)
{
    // No indentation here, because added white space would become part of the stored text.
    QString text = serialized(element, -1);
    removeImages(text);
    return text;
}

// Works on the string in place, by plain and case-sensitive search, without parsing the markup.
void DataGAEB::removeImages(QString& text)
{
    int start = text.indexOf(QLatin1String("<image"));
    while (start >= 0) {
        const int end = text.indexOf(QLatin1String("</image>"), start);
        // Returning is needed to end the loop: the same start would be found again and again.
        if (end < 0)
            return;
        // 8 is the length of "</image>". In "a<image>x</image>b" start is 1 and end is 9, so 16
        // characters go and "ab" remains.
        text.remove(start, end + 8 - start);
        // The rest of the text has moved up to start, so the search goes on there and also finds
        // an image that followed directly.
        start = text.indexOf(QLatin1String("<image"), start);
    }
}

} // namespace datamodelGAEB
