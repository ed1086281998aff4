#pragma once

#include <QCoreApplication>
#include <QString>

namespace domainBim {

class CalculationConfig;

// The 4D calculation settings "cfgTools4D.xml" of the global folder: root "cfg" with the
// writing user and date, then "pcRoot" and "bsRoot" with "ID" and "calID" with "v".
class PersistenceCalculationConfig
{
    Q_DECLARE_TR_FUNCTIONS(PersistenceCalculationConfig)

public:
    // Reads into a copy (an absent attribute gives an empty text) and assigns the copy back in
    // one step, so that the configuration announces at most one change. A missing file or
    // malformed XML leaves the values as they are.
    static void read(CalculationConfig& config, const QString& path);
    // Written whole; the status becomes -1 when the file cannot be written (the folder is not
    // created here), else stays.
    static void write(int& status, const CalculationConfig& config, const QString& path);
};

} // namespace domainBim
