#pragma once

#include <QCoreApplication>
#include <QString>

namespace xqtgl {
class OverlayPainterOptions;
} // namespace xqtgl

namespace domainBim {

// The tooltip options of a view as the configuration file of its domain: the root element the
// caller names, with one "tooltipPainter" holding "maxItems", "borderWidthSelected" and
// "widthThumbs", each with its value in "v".
class PersistenceTooltipOptions
{
    Q_DECLARE_TR_FUNCTIONS(PersistenceTooltipOptions)

public:
    // Takes each of the three elements wherever it stands; an absent or non-numeric value gives
    // 0. A missing file or malformed XML changes nothing.
    static void read(xqtgl::OverlayPainterOptions& options, const QString& path);
    // Written whole; the status becomes -1 when the file cannot be written, else stays.
    static void write(int& status, const QString& rootElement,
        const xqtgl::OverlayPainterOptions& options, const QString& path);
};

} // namespace domainBim
