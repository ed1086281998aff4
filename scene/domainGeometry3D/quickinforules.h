#pragma once

#include <QList>
#include <QString>

namespace domainGeometry3D {

// Picks the quick-info template `quickInfo` when all selected objects share one value of the
// property that matches `pattern` (a case-sensitive wildcard over the whole value).
class QuickInfoRule
{
public:
    QString propName;
    int dataType = 0;
    QString pattern;
    QString quickInfo;
};

class QuickInfoRuleGroup
{
public:
    QString name;
    QList<QuickInfoRule> rules;
};

// The rule file "QuickInfo.rules.xml": root "quickInfoRules", one "ruleGroup" with its "rule"
// elements per group. Written whole; false when it could not be written (the former file then
// stays).
bool writeQuickInfoRules(const QString& path, const QList<QuickInfoRuleGroup*>& groups);
// Appends the file's groups; the caller owns them. A rule before any group is dropped and
// missing attributes give empty texts. False, and nothing appended, for a file that cannot be
// opened or is not well-formed XML.
bool readQuickInfoRules(const QString& path, QList<QuickInfoRuleGroup*>& groups);

} // namespace domainGeometry3D
