#pragma once

#include <basic/progress.h>
#include <domainWorkScope/boqinfo.h>

#include <QMap>
#include <QString>
#include <QStringList>

class QDomElement;
class QTextStream;
class QVariant;

namespace domainBim {
class FactoryWorkScope;
}

namespace domainWorkScope {
class WorkScopeItem;
class WorkScopeModel;
} // namespace domainWorkScope

namespace datamodelGAEB {

// Reads one GAEB bill of quantities, a GAEB 90 file (suffixes "d8*") or a GAEB DA XML file
// (suffixes "x8*"), into the work-scope model of a factory. The quantities go to the
// factory's map of quantities. One object serves one import.
class DataGAEB : public basic::IProgressDelegate
{
public:
    enum Result {
        Read = 1,
        Canceled = 0,
        NotOpened = -1,
        NotParsed = -2,
        NoModel = -3,
        SyntaxError = -4
    };

    DataGAEB();
    ~DataGAEB() override;

    // 1 read; 0 cancelled; -1 missing or unreadable file or an unknown suffix; -2 an XML file
    // that cannot be parsed or is no GAEB document; -3 no model; -4 a GAEB 90 file with a line
    // that is not 80 characters long (cut off, or written in another code page). A result below 1
    // is a failure; the caller drops the model then.
    int importFile(
        domainBim::FactoryWorkScope* factory, const QString& fileName, basic::IProgress* progress);

    // The factory's root item; creates the model, its root named `name`, when there is none.
    domainWorkScope::WorkScopeItem* getRootItem(const QString& name);
    // The ordinal number of an XML category, item or markup item.
    QString makeOrdinalNumber(
        domainWorkScope::WorkScopeItem* element, const QString& part, const QString& index);

    int importGaeb90(QTextStream& stream);

    void readGAEB(const QDomElement& element);
    void readGAEBInfo(const QDomElement& element);
    void readPrjInfo(const QDomElement& element);
    void readAward(const QDomElement& element);
    void readBoQ(const QDomElement& element);
    void readBoQInfo(const QDomElement& element);
    void readBoQBody(const QDomElement& element);
    void readBoQCtgy(const QDomElement& element);
    void readItemlist(const QDomElement& element);
    void readTotals(const QDomElement& element);
    void readCtlgAssign(const QDomElement& element);
    void readItem(const QDomElement& element);
    void readMarkupItem(const QDomElement& element);
    void readSubDescr(const QDomElement& element);
    void readRemark(const QDomElement& element);
    void readPerfDescr(const QDomElement& element);
    void readAddText(const QDomElement& element);
    void readDescription(const QDomElement& element, bool newElement);
    void readCompleteText(const QDomElement& element);
    void readOutlineText(const QDomElement& element);
    void readDetailTxt(const QDomElement& element);
    QStringList readTextComplement(const QDomElement& element, bool plain);

    // The children of the element as indented XML, or as simplified plain text.
    static QString childrenToText(const QDomElement& element, bool plain);
    // The children as XML without added white space, image spans removed.
    static QString childrenToCompactText(const QDomElement& element);
    // Removes every "<image" ... "</image>" span; stops at an "<image" without its end.
    static void removeImages(QString& text);

private:
    struct Catalog
    {
        QString id;
        QString type;
        QString name;
    };

    QString generatedId() const;
    QString qualified(const QString& id) const;
    domainWorkScope::WorkScopeItem* createElement(
        domainWorkScope::WorkScopeItem* parent, const QString& id, const QString& name, int kind);
    domainWorkScope::WorkScopeItem* createSubElement(const QString& name, int kind);
    void setProperty(const QString& name, int dataType, const QVariant& value,
        const QString& displayName = QString());
    void setQuantity(const QString& id, double quantity);
    void setModelInfo(const QString& fileName);
    void readUnitPriceComponent(const QDomElement& element);
    // Applies the properties that items, markup items and sub-descriptions share; false for
    // an element that none of them knows.
    bool readCommonItemChild(const QDomElement& child);
    Catalog readCtlg(const QDomElement& element) const;
    // One level of the bill's structure from a BoQBkdn element.
    domainWorkScope::BoQInfo::Level readBoQBkdn(const QDomElement& element) const;

    domainBim::FactoryWorkScope* m_factory = nullptr;
    domainWorkScope::WorkScopeItem* m_currentItem = nullptr;
    int m_bodiesRead = 0;
    int m_bodyCount = 0;
    QMap<QString, QString> m_componentLabels;
    QMap<QString, Catalog> m_catalogs;
    domainWorkScope::WorkScopeModel* m_model = nullptr;
    int m_categoryDepth = 0;
};

} // namespace datamodelGAEB
