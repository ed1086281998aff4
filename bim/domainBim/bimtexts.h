#pragma once

#include <QCoreApplication>

namespace domainBim {

// The translation context "domainBim" for the texts of classes that are no QObjects.
class BimTexts
{
    Q_DECLARE_TR_FUNCTIONS(domainBim)
};

} // namespace domainBim
