#pragma once

#include <basic/progress.h>

namespace domainBim {

class BimProject;

// Evaluates the check rule of an object check, written as a script, for one check result.
class RuleEvaluatorQA : public basic::IProgressDelegate
{
public:
    explicit RuleEvaluatorQA(BimProject* project);
    RuleEvaluatorQA(const RuleEvaluatorQA&) = delete;
    RuleEvaluatorQA& operator=(const RuleEvaluatorQA&) = delete;
    ~RuleEvaluatorQA() override;

    BimProject* getBimProject() const { return m_project; }

private:
    BimProject* m_project;
};

// Runs the post-processing script of an object check for one check result.
class PostProcessQA : public basic::IProgressDelegate
{
public:
    explicit PostProcessQA(BimProject* project);
    PostProcessQA(const PostProcessQA&) = delete;
    PostProcessQA& operator=(const PostProcessQA&) = delete;
    ~PostProcessQA() override;

    BimProject* getBimProject() const { return m_project; }

private:
    BimProject* m_project;
};

} // namespace domainBim
