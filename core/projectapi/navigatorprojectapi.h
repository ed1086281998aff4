#pragma once

#include "projectapi.h"

namespace velmarCore {

// The last level of the script API: the project API of a web-form page, which also tells the
// page's script what changes in the navigator project.
class NavigatorProjectAPI : public ProjectAPI
{
    Q_OBJECT

public:
    explicit NavigatorProjectAPI(domainBim::BimProject* project);
    ~NavigatorProjectAPI() override;
};

} // namespace velmarCore
