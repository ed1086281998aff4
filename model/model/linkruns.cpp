// The link runs of the link-rule model: link values and the rule-made links.

#include "linkrulemodel.h"

#include "element.h"
#include "formula.h"
#include "linkrule.h"
#include "objectlinks.h"
#include "project.h"
#include "property.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <utility>

namespace model {

namespace {

// Stands in a template's result where a placeholder found no property. Lower-casing and removing
// blanks leave it unchanged, so isUsable() still finds it in the finished value.
const QString UnresolvedMark = QStringLiteral("[[???]]");

// Identifier order, so that runs report and link in the same order every time.
QList<Element*> sortedElements(const QSet<Element*>& elements)
{
    QList<Element*> list(elements.cbegin(), elements.cend());
    // The order in which a QSet is walked is unspecified, so the list has to be sorted before use.
    // Names decide only between equal identifiers; the pointers must not be null.
    std::sort(list.begin(), list.end(), [](const Element* a, const Element* b) {
        if (a->getID() != b->getID())
            return a->getID() < b->getID();
        return a->getName() < b->getName();
    });
    return list;
}

// True for 0 to 9 and then for multiples of 50, which keeps the reports few in long lists: 1000
// items give 29 of them, 10 at the start and 19 from 50 to 950.
bool reportsProgressAt(int i)
{
    return i < 10 || i % 50 == 0;
}

// An empty value would link objects merely because both have no value, and an unresolved one
// because both lack a property; neither may become a key.
bool isUsable(const QString& value)
{
    return !value.isEmpty() && !value.contains(UnresolvedMark);
}

} // namespace

// Names containing "[[" are templates, filled in placeholder by placeholder; other names are read
// as one property. With a Height of 30, "W-[[Height]]" gives "w-30". In a template the data type
// of the key is not used, as placeholders are looked up as strings.
QString LinkRuleModel::linkValue(IProject* project, Element* element, const PropertyTypeKey& key)
{
    const QString& name = key.getName();
    const bool computing = std::exchange(m_computing, true);
    QString value;
    if (name.contains(QLatin1String("[["))) {
        const QStringList placeholders
            = extractPlaceholders(name, QStringLiteral("[["), QStringLiteral("]]"));
        value = name;
        // Without placeholders the text is a constant; only the opening marks are taken out.
        if (placeholders.isEmpty())
            value.remove(QStringLiteral("[["));
        for (const QString& placeholder : placeholders) {
            const QString field = QStringLiteral("[[%1]]").arg(placeholder);
            if (placeholder.isEmpty()) {
                // Names no property; replacing the empty text would put "???" everywhere.
                value.replace(field, UnresolvedMark);
            } else if (placeholder.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0) {
                value.replace(field, element->getName());
            } else if (const IProperty* property
                = project->getProperty(element, placeholder, DataTypeString, true, nullptr)) {
                value.replace(field, property->toString());
            } else {
                // The brackets stay, so "[[Height]]" turns into the mark that isUsable() rejects,
                // and the element gets no link from this value.
                value.replace(placeholder, QStringLiteral("???"));
            }
        }
    } else {
        value = project->getPropertyValue(element, key, true, true, nullptr, true, {}).toString();
    }
    // Puts back the earlier state rather than false, so that a nested call does not lift the guard
    // while an outer one is still computing.
    m_computing = computing;
    // "Wall A 01" and "walla01" thus give the same link value.
    return value.toLower().remove(QLatin1Char(' '));
}

QString LinkRuleModel::getLeftLinkValue(Element* element)
{
    if (!m_project || !element || !m_project->acceptsLinks(element))
        return QString();
    // Inherited rules count: a child without a rule of its own uses its ancestor's rule, but the
    // left property is read on the child itself.
    const LinkRule* rule = getEffectiveLinkRule(element, true, nullptr);
    return rule ? linkValue(m_project, element, rule->getLeftProperty()) : QString();
}

QString LinkRuleModel::getRightLinkValue(Element* element, LinkRule* rule)
{
    if (!m_linkedProject || !element || !rule || !m_linkedProject->acceptsLinks(element))
        return QString();
    if (rule->getRightProperty().getName().isEmpty())
        return QString();
    return linkValue(m_linkedProject, element, rule->getRightProperty());
}

// Works in two passes: the left values go into a hash, then each right element looks up its own
// value there, which avoids comparing all pairs. Equal values link many to many: two left and
// three right elements of the same value form six pairs.
void LinkRuleModel::createLinksForRule(
    const QList<Element*>& left, const QList<Element*>& right, LinkRule* rule, int& count)
{
    if (!m_project || !rule)
        return;
    // Left elements by link value, in the order of the left list.
    QHash<QString, QList<Element*>> byValue;
    const int leftCount = left.size();
    for (int i = 0; i < leftCount; ++i) {
        Element* element = left.at(i);
        if (!m_project->acceptsLinks(element))
            continue;
        if (reportsProgressAt(i)) {
            progressStatus(tr("Process Element (%1/%2)").arg(i).arg(leftCount));
            progressValue(double(i) / leftCount);
        }
        // An element has one effective rule, so it takes part in the pass of that rule alone, and
        // getLeftLinkValue() below resolves to the same rule.
        if (getEffectiveLinkRule(element, true, nullptr) != rule)
            continue;
        const QString value = getLeftLinkValue(element);
        if (isUsable(value))
            byValue[value].append(element);
    }

    ObjectToObjectSet* links = m_project->getLinkSet();
    // The stamp has to be the very name that updateRuleBasedLinks() and removeRuleBasedLinks()
    // delete by; a different text would leave the links behind.
    const QString user = getProviderName();
    const QDateTime time = QDateTime::currentDateTime();
    const int rightCount = right.size();
    for (int i = 0; i < rightCount; ++i) {
        Element* target = right.at(i);
        if (reportsProgressAt(i)) {
            progressStatus(tr("Process Object (%1/%2)").arg(i).arg(rightCount));
            progressValue(double(i) / rightCount);
        }
        if (!m_project->acceptsLinks(target))
            continue;
        const QString value = getRightLinkValue(target, rule);
        const auto sources = byValue.constFind(value);
        // Right elements without a partner leave here, before a transaction is opened for them.
        if (!isUsable(value) || sources == byValue.constEnd())
            continue;
        links->startTransaction();
        for (Element* source : sources.value()) {
            // A link that someone made by hand stays theirs: adding it again would move it into
            // the rule's record, and the next run would delete it with the rule-made links. It
            // still counts among the links the rule stands for.
            if (links->hasLink(source, target)) {
                const LinkStamp* own = links->getStamp(source, user);
                if (!own || !own->getTargets().contains(target)) {
                    ++count;
                    continue;
                }
            }
            if (links->addLink(source, target, user, time))
                ++count;
        }
        links->finishTransaction();
    }
}

int LinkRuleModel::updateRuleBasedLinks(bool visibleOnly)
{
    if (!m_project)
        return 0;
    QSet<Element*> leftSet;
    if (visibleOnly)
        m_project->getVisibleObjects(leftSet);
    else
        m_project->getAllElements(leftSet);
    const QList<Element*> left = sortedElements(leftSet);

    int count = 0;
    ObjectToObjectSet* links = m_project->getLinkSet();
    const QString user = getProviderName();
    // Removal and new links share this transaction; the smaller ones in createLinksForRule() fall
    // inside it.
    links->startTransaction();
    // Only the visible elements lose their rule-made links here, because only they are linked
    // again; those of hidden elements stay.
    if (visibleOnly) {
        for (Element* element : left)
            links->removeLinksOfUser(element, user);
    } else {
        links->removeLinksOfUser(user);
    }
    // The right side is taken whole even when visibleOnly is set. Without a linked project it
    // stays empty, so the run just removes old rule-made links.
    QSet<Element*> rightSet;
    if (m_linkedProject)
        m_linkedProject->getAllElements(rightSet);
    const QList<Element*> right = sortedElements(rightSet);
    const QList<LinkRule*> rules = m_rules;
    for (LinkRule* rule : rules) {
        // Links of an inactive rule went with the removal above and are not made again.
        if (rule->isActive())
            createLinksForRule(left, right, rule, count);
    }
    links->finishTransaction();

    progressMessage(tr("%1 Objects linked to ").arg(count)
        + m_project->domainNames().itemsDativeName + QLatin1Char('.'));
    // Emitted after the transaction is closed, so receivers meet the finished link set.
    emit linkruleUpdated();
    return count;
}

void LinkRuleModel::removeRuleBasedLinks()
{
    if (!m_project)
        return;
    m_project->getLinkSet()->removeLinksOfUser(getProviderName());
    progressMessage(tr("Links between Objects and %1 created by '%2' have been removed.")
                        .arg(m_project->domainNames().itemsDativeName, getProviderName()));
}

} // namespace model
