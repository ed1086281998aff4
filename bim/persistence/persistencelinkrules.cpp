/*
 * Hands a link-rule element to the project's rule model; without such a model the reader is not
 * moved.
 */
#include "persistencelinkrules.h"

#include <model/listsections.h>
#include <model/project.h>

namespace domainBim {

void readProjectLinkRules(QXmlStreamReader& reader, model::IProject& project)
{
    if (model::LinkRuleModel* rules = project.getLinkRuleModel())
        model::readLinkRules(reader, &project, *rules);
}

} // namespace domainBim
