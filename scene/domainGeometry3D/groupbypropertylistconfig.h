#pragma once

#include <basic/serializable.h>

namespace domainGeometry3D {

// How smart sets and grouping choose and group their objects: which finer objects (composite
// parts, parts of composite containers, openings) take part as themselves, how many grouping
// properties pass without asking, and the interval width of numeric values.
class GroupByPropertyListConfig : public basic::ISerializable
{
public:
    // "maxItems", "considerCompositeParts", "considerParts", "considerOpenings" and
    // "intervalSize", less the excluded keys.
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // Takes each option whose key is present; true when one was.
    bool fromVariantMap(const QVariantMap& map) override;

    // More grouping properties than this are asked about first; 0 never asks.
    int maxItems = 0;
    bool considerCompositeParts = true;
    bool considerParts = true;
    bool considerOpenings = true;
    // Numeric values are grouped in intervals of this width; 0 or less groups plain values.
    double intervalSize = 0.5;
};

} // namespace domainGeometry3D
