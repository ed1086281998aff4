#pragma once

#include <domainBim/dataproviderdomains.h>
#include <domainBim/domainbase.h>

#include <domainWorkScope/qtoproject.h>

#include <QObject>

namespace domainBim {

// The quantity take-off, present only while the costing interface is switched on.
class DomainQto : public QObject, public DomainOf<domainQto::QtoProject, DataProviderQto, 64>
{
    Q_OBJECT

public:
    DomainQto(BimProject* owner, domainGeometry3D::Project* geometry);
};

} // namespace domainBim
