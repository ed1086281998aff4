#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace model {

// One bit per domain; a set of domains is the OR of its bits.
enum eDomainType {
    DomainGeometry = 0x1,
    DomainActivities = 0x2,
    DomainDocuments = 0x4,
    DomainBuilding = 0x8,
    DomainQualityChecks = 0x10,
    DomainBillOfQuantities = 0x20,
    DomainQuantityTakeOff = 0x40,
    DomainProcessComponents = 0x80,
    DomainClashDetection = 0x100,
    DomainTypes = 0x200,
    DomainResources = 0x400,
    // Stands for every domain, also those added later.
    DomainAll = 0xffffff
};

// The key names of the set domain bits joined by ";" in bit order, "all" for every domain and
// "unknown" for none. Bits that are no domain are left out.
QString domainsToString(int mask);
// The OR of the domains whose key names occur anywhere in the text (case-sensitive); every
// domain when the text contains "all"; 0 for an empty text.
int domainsFromString(const QString& text);
// The single domain bits of a mask; every domain for DomainAll. The order is fixed and is not
// the bit order: geometry, activities, documents, building, qto, boq, type, pc, res, qa, cd.
QList<int> domainsToList(int mask);
// The key names of the mask's domains in bit order.
QStringList domainKeyNames(int mask);

// Whether every bit of bits is also set in mask.
bool maskContains(int bits, int mask);
// Whether at least one single domain of a is set in b.
bool anyDomainInMask(int a, int b);
// The single domains of a that are set in b.
int intersectDomainMasks(int a, int b);

} // namespace model
