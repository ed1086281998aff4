#pragma once

#include <model/propertyprovider.h>

namespace modelTestSupport {

// Counts what the providers it listens to announce.
class CountingConsumer : public model::IPropertyConsumer
{
public:
    void onAvailablePropertiesChanged(int, const QString&) override { ++types; }
    void onPropertyValuesChanged(int, const QList<model::IObject*>&, const QString&) override
    {
        ++values;
    }
    int types = 0;
    int values = 0;
};

} // namespace modelTestSupport
