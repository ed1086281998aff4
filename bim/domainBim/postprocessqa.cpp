#include "postprocessqa.h"

namespace domainBim {

RuleEvaluatorQA::RuleEvaluatorQA(BimProject* project)
    : m_project(project)
{
}

RuleEvaluatorQA::~RuleEvaluatorQA() = default;

PostProcessQA::PostProcessQA(BimProject* project)
    : m_project(project)
{
}

PostProcessQA::~PostProcessQA() = default;

} // namespace domainBim
