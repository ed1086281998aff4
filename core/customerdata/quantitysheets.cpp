/*
 * Turns an element tree of nested QVariantMaps into quantity sheets with their items, and one item
 * back into a map with HEAD and DATA. Reading starts in readAufmassTree, which collects the sheets
 * first and then hangs each item on the sheet whose key is cut from the item's first row address.
 * Where an element is repeated, lists keep the entries in insertion order and single values take
 * the latest. Texts that do not parse as numbers become a default instead of an error, so a
 * missing root is the one failure reported. Writing starts in ansatzDocument, which derives the
 * metadata from the item and leaves the body to toDataMap.
 */
#include "quantitysheets.h"

#include <basic/filenumbers.h>
#include <basic/fileutils.h>

#include <geometry/sitelimits.h>

#include <QDateTime>
#include <QLocale>
#include <QVariantList>

namespace velmarCore {

namespace {

// The entries of one name; a repeated element gives several.
QVariantList entries(const QVariantMap& map, const QString& name)
{
    QVariantList list;
    // Going backwards through this list restores insertion order, which the rows depend on:
    // blattKey and fileId take the first and last row by position.
    const QList<QVariant> values = map.values(name);
    // QMap::values lists the latest insertion first.
    for (auto it = values.crbegin(); it != values.crend(); ++it)
        list.append(*it);
    return list;
}

// The last element of the name.
QVariantMap lastElement(const QVariantMap& map, const QString& name)
{
    // A missing element gives an empty map, so callers can look up children in the result without
    // checking first.
    const QVariantList list = entries(map, name);
    return list.isEmpty() ? QVariantMap() : list.last().toMap();
}

QString textOf(const QVariant& element)
{
    // An element is itself a map with its text under ".Characters". A value that is no map, or an
    // element without text, gives an empty string.
    return element.toMap().value(QStringLiteral(".Characters")).toString();
}

// A number with the decimal point and without digit grouping, whatever the user's locale.
double numberOf(const QString& text)
{
    // The C locale makes "." the decimal point. Rejecting group separators keeps a comma from
    // being skipped as digit grouping, which would read "1,234" as 1234.
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = basic::plainLocaleNumber(plain, text, &ok);
    // A text that does not parse counts as 0.0, so callers cannot tell it from a written zero.
    return ok ? value : 0.0;
}

// Gives the number behind a name's prefix: "Wert12" with prefix length 4 gives 12. A rest that is
// no number gives 0, the key that the toVariantMap and toDataMap methods write back as the bare
// name without a number.
int suffixNumber(const QString& name, int prefixLength)
{
    bool ok = false;
    const int value = basic::plainInteger(name.mid(prefixLength), &ok, 10);
    return ok ? value : 0;
}

AufmassZeile readZeile(const QVariantMap& element)
{
    AufmassZeile row;
    for (auto it = element.cbegin(); it != element.cend(); ++it) {
        // Names with a leading dot are not child elements; the element's own text sits under such
        // a key. For repeated names constFind points at the first entry the loop meets, so the
        // later ones fail the comparison and are skipped.
        const QString& name = it.key();
        // A repeated element keeps its last value: QMap visits the latest insertion first.
        if (name.startsWith(QLatin1Char('.')) || it != element.constFind(name))
            continue;
        // The fixed names are compared before the "RZ" and "Wert" prefixes, which take whatever
        // number follows. A name that fits no branch is ignored.
        const QString text = textOf(it.value());
        if (name == QLatin1String("Adresse"))
            row.Adresse = text;
        else if (name == QLatin1String("Kennzeichen"))
            row.Kennzeichen = text;
        else if (name == QLatin1String("Erlaeuterung"))
            row.Erlaeuterung = text;
        else if (name == QLatin1String("Kommentar"))
            row.Kommentar = text;
        else if (name == QLatin1String("Rechenansatz"))
            row.Rechenansatz = text;
        else if (name == QLatin1String("zbV"))
            row.zbV = text;
        else if (name == QLatin1String("Formelnummer"))
            continue;
        else if (name.startsWith(QLatin1String("RZ")))
            row.rz.insert(suffixNumber(name, 2), text);
        else if (name.startsWith(QLatin1String("Wert")))
            row.wert.insert(suffixNumber(name, 4), numberOf(text));
    }
    return row;
}

AufmassAnsatz readAnsatz(const QVariantMap& element)
{
    AufmassAnsatz item;
    for (auto it = element.cbegin(); it != element.cend(); ++it) {
        const QString& name = it.key();
        // These four are read by name after the loop, because two of them have children and the
        // other two are numbers.
        if (name == QLatin1String("AnsatzZeilen") || name == QLatin1String("Zuordnung")
            || name == QLatin1String("Faktor") || name == QLatin1String("Result"))
            continue;
        // A repeated element keeps its last value: QMap visits the latest insertion first.
        if (name.startsWith(QLatin1String("Userdef"))
            && !item.userdefs.contains(suffixNumber(name, 7)))
            item.userdefs.insert(suffixNumber(name, 7), textOf(it.value()));
    }
    // The contains check guarantees that the list has an entry, since last() must not be called on
    // an empty list. Without the element the member keeps its default.
    if (element.contains(QStringLiteral("Faktor")))
        item.Faktor = numberOf(textOf(entries(element, QStringLiteral("Faktor")).last()));
    if (element.contains(QStringLiteral("Result")))
        item.Result = numberOf(textOf(entries(element, QStringLiteral("Result")).last()));
    if (element.contains(QStringLiteral("AnsatzZeilen"))) {
        const QVariantMap rows = lastElement(element, QStringLiteral("AnsatzZeilen"));
        // Rows are appended in the order of the "Zeile" elements, including empty ones, so the
        // first and last row stay those of the file.
        for (const QVariant& row : entries(rows, QStringLiteral("Zeile")))
            item.rows.append(readZeile(row.toMap()));
    }
    if (element.contains(QStringLiteral("Zuordnung"))) {
        const QVariantMap assignment = lastElement(element, QStringLiteral("Zuordnung"));
        // Takes the text of the last element of that name, or an empty string when the assignment
        // has none.
        auto text = [&assignment](const char* name) {
            const QVariantList list = entries(assignment, QString::fromLatin1(name));
            return list.isEmpty() ? QString() : textOf(list.last());
        };
        item.OZ = text("OZ");
        item.Ort = text("Ort");
        item.Kostentraeger = text("Kostentraeger");
        // Without the element AzNr stays at -1, which keeps "not given" apart from a written 0.
        if (assignment.contains(QStringLiteral("AzNr")))
            item.AzNr = basic::plainInteger(text("AzNr"));
        if (assignment.contains(QStringLiteral("MengenTyp"))) {
            // The flag comes from the "Value" entry of ".RE", not from the element's text. Once
            // MengenTyp exists, a missing or empty value, "0" or "false" in any case gives false,
            // and other texts give true. Without MengenTyp the default true remains.
            const QVariantMap type = lastElement(assignment, QStringLiteral("MengenTyp"));
            const QString re = type.value(QStringLiteral(".RE"))
                                   .toMap()
                                   .value(QStringLiteral("Value"))
                                   .toString();
            item.mengenTyp = !(re.isEmpty() || re == QLatin1String("0")
                || re.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
        }
    }
    return item;
}

} // namespace

QVariantMap AufmassZeile::toVariantMap() const
{
    QVariantMap map;
    map.insert(QStringLiteral("Adresse"), Adresse);
    map.insert(QStringLiteral("Kennzeichen"), Kennzeichen);
    map.insert(QStringLiteral("Erlaeuterung"), Erlaeuterung);
    map.insert(QStringLiteral("Kommentar"), Kommentar);
    map.insert(QStringLiteral("Rechenansatz"), Rechenansatz);
    map.insert(QStringLiteral("zbV"), zbV);
    map.insert(QStringLiteral("Formelnummer"), Formelnummer);
    // Key 0 stands for the name without a number, the reverse of suffixNumber: key 3 is written as
    // "RZ3", key 0 as "RZ".
    for (auto it = rz.cbegin(); it != rz.cend(); ++it)
        map.insert(
            it.key() ? QStringLiteral("RZ%1").arg(it.key()) : QStringLiteral("RZ"), it.value());
    for (auto it = wert.cbegin(); it != wert.cend(); ++it)
        map.insert(
            it.key() ? QStringLiteral("Wert%1").arg(it.key()) : QStringLiteral("Wert"), it.value());
    return map;
}

QVariantMap AufmassZuordnung::toVariantMap() const
{
    QVariantMap map;
    map.insert(QStringLiteral("OZ"), OZ);
    map.insert(QStringLiteral("Ort"), Ort);
    map.insert(QStringLiteral("Kostentraeger"), Kostentraeger);
    map.insert(QStringLiteral("AzNr"), AzNr);
    // This key is spelled "Mengentyp", while the element read in readAnsatz is "MengenTyp".
    map.insert(QStringLiteral("Mengentyp"), mengenTyp);
    return map;
}

QString AufmassAnsatz::blattKey() const
{
    // An item without rows has an empty key, so readAufmassTree can attach it only to a sheet
    // whose Schluessel is empty too.
    if (rows.isEmpty())
        return QString();
    const QString& address = rows.first().Adresse;
    // The last two characters are taken as the row part: "23A1" gives "23". An address of exactly
    // two characters gives an empty key, a shorter one is returned whole.
    return address.size() < 2 ? address : address.left(address.size() - 2);
}

QString AufmassAnsatz::fileId() const
{
    if (rows.isEmpty())
        return QString();
    QString id = rows.first().Adresse;
    // Rows "23A1" to "23C1" give "23A1-23C1", while a single row gives just "23A1". Rows in
    // between do not show up in the ID.
    if (rows.size() > 1)
        id += QLatin1Char('-') + rows.last().Adresse;
    return id;
}

QString AufmassAnsatz::userdef(int n) const
{
    // A number without an entry gives an empty string, which referenceLocation relies on for items
    // without these fields.
    return userdefs.value(n);
}

bool AufmassAnsatz::referenceLocation(QVariantList& location) const
{
    double station = 0.0;
    double offset = 0.0;
    // userdef returns a copy, so removing the "+" leaves the stored field as it was: "1+250" is
    // read as "1250" and still written as "1+250" by toDataMap.
    if (!geometry3D::readOptionalSiteNumber(userdef(2).remove(QLatin1Char('+')), station)
        || !geometry3D::readOptionalSiteNumber(userdef(3).remove(QLatin1Char('+')), offset))
        return false;
    // Station comes first, then offset. The output is assigned only here, so on false the caller's
    // list is unchanged.
    location = QVariantList {station, offset};
    return true;
}

AufmassZuordnung AufmassAnsatz::zuordnung() const
{
    // The values are matched by position, so their order must follow the member order of
    // AufmassZuordnung. The first three are all strings, and swapping them would still compile.
    return AufmassZuordnung {OZ, Ort, Kostentraeger, AzNr, mengenTyp};
}

QVariantMap AufmassAnsatz::toDataMap() const
{
    QVariantMap map;
    map.insert(QStringLiteral("Faktor"), Faktor);
    map.insert(QStringLiteral("Result"), Result);
    map.insert(QStringLiteral("Zuordnung"), zuordnung().toVariantMap());
    for (auto it = userdefs.cbegin(); it != userdefs.cend(); ++it)
        map.insert(it.key() ? QStringLiteral("Userdef%1").arg(it.key()) : QStringLiteral("Userdef"),
            it.value());
    // The rows become a plain list directly under "AnsatzZeilen", without the "Zeile" level that
    // the read tree has.
    QVariantList list;
    for (const AufmassZeile& row : rows)
        list.append(row.toVariantMap());
    map.insert(QStringLiteral("AnsatzZeilen"), list);
    return map;
}

QString AufmassAnsatz::authors() const
{
    QString list;
    for (int i = 0; i < rows.size(); ++i) {
        // A text names an author only when it holds exactly one "-": "AB-12" gives "AB", while
        // "AB" and "AB-1-2" are passed over.
        const QStringList parts = rows.at(i).zbV.split(QLatin1Char('-'));
        if (parts.size() != 2 || list.contains(parts.first()))
            continue;
        const QString name = QString(parts.first()).remove(QLatin1Char(' '));
        if (name.isEmpty())
            continue;
        if (i > 0)
            list += QLatin1Char(';');
        list += name;
    }
    return list;
}

bool readAufmassTree(const QVariantMap& tree, QList<AufmassBlatt>& sheets)
{
    if (!tree.contains(QStringLiteral("Aufmass")))
        return false;
    const QVariantMap root = lastElement(tree, QStringLiteral("Aufmass"));
    // Maps a sheet's key to its index in the output list. An index stays valid while further
    // sheets are appended, which a pointer to an element might not.
    QHash<QString, int> byKey;
    const QVariantMap sheetList = lastElement(root, QStringLiteral("Blaetter"));
    for (const QVariant& value : entries(sheetList, QStringLiteral("Blatt"))) {
        const QVariantMap element = value.toMap();
        auto text = [&element](const char* name) {
            const QVariantList list = entries(element, QString::fromLatin1(name));
            return list.isEmpty() ? QString() : textOf(list.last());
        };
        AufmassBlatt sheet;
        sheet.Schluessel = text("Schluessel");
        sheet.Titel = text("Titel");
        // A text that is not an ISO date leaves Datum invalid; the sheet is kept all the same.
        sheet.Datum = QDate::fromString(text("Datum"), Qt::ISODate);
        sheet.BlattZuordnung = text("BlattZuordnung");
        sheets.append(sheet);
        // The index counts sheets that were already in the caller's list, since the function
        // appends without clearing. If two sheets share a key, the later one replaces the earlier
        // here and gets the items.
        byKey.insert(sheet.Schluessel, sheets.size() - 1);
    }
    const QVariantMap itemList = lastElement(root, QStringLiteral("Ansaetze"));
    for (const QVariant& value : entries(itemList, QStringLiteral("Ansatz"))) {
        const AufmassAnsatz item = readAnsatz(value.toMap());
        // An item whose key matches no sheet read in this call is dropped, and the function still
        // returns true.
        const auto sheet = byKey.constFind(item.blattKey());
        if (sheet != byKey.constEnd())
            sheets[sheet.value()].items.append(item);
    }
    return true;
}

QVariantMap ansatzDocument(const AufmassAnsatz& item, const QDate& date)
{
    QVariantMap head;
    head.insert(QStringLiteral("TYPE"), QStringLiteral("Aufmass-Ansatz"));
    // The current time goes into the head, so two documents of the same item differ when made at
    // different times.
    head.insert(QStringLiteral("CREATED"), QDateTime::currentDateTime().toString(Qt::ISODate));
    const QString authors = item.authors();
    head.insert(QStringLiteral("CREATEDBY"), authors);
    head.insert(QStringLiteral("ID"), item.fileId());
    // The date is a list with one entry; an invalid date leaves an empty string in it.
    head.insert(QStringLiteral("REFDATE"), QVariantList {date.toString(Qt::ISODate)});
    QVariantList location;
    if (item.referenceLocation(location))
        head.insert(QStringLiteral("BS_REFLOCATION"), location);
    auto entry = [](const QString& name, const QString& value) {
        QVariantMap map;
        map.insert(QStringLiteral("pName"), name);
        map.insert(QStringLiteral("pType"), QStringLiteral("xs:string"));
        map.insert(QStringLiteral("value"), value);
        map.insert(QStringLiteral("pUnit"), QString());
        return map;
    };
    // Spaces are removed from the OZ for this entry only; the Zuordnung under DATA keeps it as
    // read.
    head.insert(QStringLiteral("PSET"),
        QVariantList {entry(QStringLiteral("OZ"), QString(item.OZ).remove(QLatin1Char(' '))),
            entry(QStringLiteral("FA"), authors)});
    QVariantMap document;
    document.insert(QStringLiteral("HEAD"), head);
    document.insert(QStringLiteral("DATA"), item.toDataMap());
    return document;
}

bool isSafeFileName(const QString& name)
{
    return basic::isSafeFileName(name);
}

} // namespace velmarCore
