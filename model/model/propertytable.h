#pragma once

#include <model/propertytype.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace model {

class Element;
class IProject;

// Texts from models and files put into HTML: `htmlText` for text content (&, < and >),
// `htmlAttribute` for values of double-quoted attributes (also " and ').
QString htmlText(const QString& text);
QString htmlAttribute(const QString& text);
// Whether an xs:anyURI value may become a link: an address of the schemes http, https, ftp,
// file and mailto. Others ("javascript:" above all) are shown as text.
bool isLinkAddress(const QString& address);
// A text value that holds a JSON list, as a reader wants it: the items joined by ", ", inner
// lists in parentheses, numbers with at most four decimals; any other text as it is.
QString readableListText(const QString& text);

// The properties of selected objects as one HTML table for the information panel: the values
// all objects share, what the objects are first (IFC type, name, description, object type,
// predefined type, tag, global id), then the rest numbered and grouped by the part of the
// shown name before its first ":", then the properties whose values differ. The only active content
// are the links of xs:anyURI values that isLinkAddress accepts and the "showEqualObjects;<key
// text>" links that the panel handles itself; every text from a model is escaped.
//
// The comparison (CommonProperties) is cached: it runs again only when the caches are empty or
// the caller asks for a fresh start, so other sortings, filters or columns of one selection
// reuse it.
class PropertyTable
{
public:
    explicit PropertyTable(IProject* project);

    // See IProject::getPropertiesHtml.
    QString html(const QList<Element*>& elements, int maxCount, bool byDisplayName,
        const QString& filter, bool fresh, bool equalLinks, bool onlyComparedTypes);
    void clear();

private:
    void collect(const QList<Element*>& elements, bool onlyComparedTypes);
    QStringList sortedCommonKeys(bool byDisplayName) const;
    void sortByDisplayName(QStringList& keys) const;
    PropertyTypeKey keyOf(const QString& keyText) const;

    IProject* m_project;
    // Key text to the value all objects share.
    QHash<QString, QVariant> m_equal;
    // Key text to the text of the differing values.
    QHash<QString, QString> m_differing;
    // Key text to the unit the values share; none where they differ in unit.
    QHash<QString, QString> m_units;
    // The project's property types by key text.
    QHash<QString, PropertyTypeKey> m_types;
};

} // namespace model
