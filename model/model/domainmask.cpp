/*
 * Converts sets of domains between bit masks, stored key names and ordered lists. Two tables drive
 * this: one pairs bits with names in bit order, the other fixes the walking order. Conversions
 * from a mask first reduce it to the eleven known bits, so stray higher bits have no effect.
 */
#include <model/domainmask.h>

#include <array>

namespace model {

namespace {

struct DomainName
{
    int bit;
    const char* name;
};

// Bit order; these names are stored in files and configuration texts.
constexpr std::array<DomainName, 11> domainNames {{
    {DomainGeometry, "geometry"},
    {DomainActivities, "activities"},
    {DomainDocuments, "documents"},
    {DomainBuilding, "building"},
    {DomainQualityChecks, "qa"},
    {DomainBillOfQuantities, "boq"},
    {DomainQuantityTakeOff, "qto"},
    {DomainProcessComponents, "pc"},
    {DomainClashDetection, "cd"},
    {DomainTypes, "type"},
    {DomainResources, "res"},
}};

// The order in which callers walk the domains of a mask.
constexpr std::array<int, 11> listOrder {DomainGeometry, DomainActivities, DomainDocuments,
    DomainBuilding, DomainQuantityTakeOff, DomainBillOfQuantities, DomainTypes,
    DomainProcessComponents, DomainResources, DomainQualityChecks, DomainClashDetection};

// The OR of 0x1 to 0x400. A new domain needs its bit here and an entry in both tables.
constexpr int everyDomainBit = 0x7ff;

// The eleven domain bits of a mask; all of them for DomainAll.
int domainBitsOf(int mask)
{
    return mask == DomainAll ? everyDomainBit : mask & everyDomainBit;
}

const QString& allText()
{
    static const QString text = QStringLiteral("all");
    return text;
}

} // namespace

QString domainsToString(int mask)
{
    // 0x7ff gives "all" just like DomainAll; 0x5 gives "geometry;documents" and 0x800 gives
    // "unknown".
    if (domainBitsOf(mask) == everyDomainBit)
        return allText();
    const QStringList names = domainKeyNames(mask);
    return names.isEmpty() ? QStringLiteral("unknown") : names.join(QLatin1Char(';'));
}

int domainsFromString(const QString& text)
{
    if (text.isEmpty())
        return 0;
    // "all" gives DomainAll even where it was written from 0x7ff; "unknown" matches no name below
    // and gives 0.
    if (text.contains(allText()))
        return DomainAll;
    int mask = 0;
    for (const DomainName& domain : domainNames) {
        if (text.contains(QLatin1String(domain.name)))
            mask |= domain.bit;
    }
    return mask;
}

QList<int> domainsToList(int mask)
{
    const int bits = domainBitsOf(mask);
    QList<int> domains;
    // A mask of 0x60 gives 0x40 before 0x20.
    for (int bit : listOrder) {
        if (bits & bit)
            domains.append(bit);
    }
    return domains;
}

QStringList domainKeyNames(int mask)
{
    const int bits = domainBitsOf(mask);
    QStringList names;
    for (const DomainName& domain : domainNames) {
        if (bits & domain.bit)
            names.append(QLatin1String(domain.name));
    }
    return names;
}

// Empty bits are contained in every mask. Both values are compared as they are, so DomainAll is
// not contained in 0x7ff.
bool maskContains(int bits, int mask)
{
    return (bits & mask) == bits;
}

bool anyDomainInMask(int a, int b)
{
    return intersectDomainMasks(a, b) != 0;
}

int intersectDomainMasks(int a, int b)
{
    // With a = 0x803 and b = DomainAll the result is 0x3, as 0x800 is no domain.
    return domainBitsOf(a) & b;
}

} // namespace model
