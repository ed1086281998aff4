#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

namespace velmarCore {

// One calculation row of a quantity item.
struct AufmassZeile
{
    QString Adresse;
    QString Kennzeichen;
    QString Erlaeuterung;
    QString Kommentar;
    QString Rechenansatz;
    QString zbV;
    int Formelnummer = 0;
    QMap<int, QString> rz;
    QMap<int, double> wert;

    QVariantMap toVariantMap() const;
};

// The assignment of a quantity item as its document writes it.
struct AufmassZuordnung
{
    QString OZ;
    QString Ort;
    QString Kostentraeger;
    int AzNr = -1;
    bool mengenTyp = true;

    QVariantMap toVariantMap() const;
};

// One quantity item with its rows.
struct AufmassAnsatz
{
    double Faktor = 0.0;
    double Result = 0.0;
    QString OZ;
    QString Ort;
    QString Kostentraeger;
    int AzNr = -1;
    bool mengenTyp = true;
    QMap<int, QString> userdefs;
    QList<AufmassZeile> rows;

    // The key of the sheet the item belongs to: the first row's address less its row number.
    QString blattKey() const;
    // The first row's address, with the last row's after "-" when there are several.
    QString fileId() const;
    QString userdef(int n) const;
    // The reference location of the item's document from the user fields 2 and 3 (the "+"
    // of a station aside); a field that is empty or no number counts as 0. False, with no
    // location, when a field is a number beyond any real site ("nan", endless, 1e300).
    bool referenceLocation(QVariantList& location) const;
    AufmassZuordnung zuordnung() const;
    QVariantMap toDataMap() const;
    // The authors of the rows' "zbV" texts, joined by ";".
    QString authors() const;
};

// One quantity sheet with its items.
struct AufmassBlatt
{
    QString Schluessel;
    QString Titel;
    QDate Datum;
    QString BlattZuordnung;
    QList<AufmassAnsatz> items;
};

// Reads the sheets and items of a quantity file's element tree (as basic::xmlToVariantMap
// gives it); false when the tree has no "Aufmass".
bool readAufmassTree(const QVariantMap& tree, QList<AufmassBlatt>& sheets);
// The item document: "HEAD" with the location metadata and "DATA" with the item; a reference
// location beyond any real site is left out of it.
QVariantMap ansatzDocument(const AufmassAnsatz& item, const QDate& date);
// Whether a name taken from a file can name a file or folder inside another folder: one path
// segment, not "." or "..", without separators or control characters.
bool isSafeFileName(const QString& name);

} // namespace velmarCore
