/*
 * Fills the About popup once, at construction, from the configuration's version numbers and the
 * caller's extra text.
 */
#include "aboutwidget.h"

#include <basic/versionnumber.h>
#include <domainBim/applicationconfig.h>

AboutWidget::AboutWidget(const domainBim::ApplicationConfig& config, const QString& extraText,
    QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    ui.setupUi(this);
    basic::VersionNumber version;
    version.major = static_cast<quint32>(config.versionMajor);
    version.minor = static_cast<quint32>(config.versionMinor);
    version.patch = static_cast<quint32>(config.versionPatch);
    version.build = static_cast<quint32>(config.versionBuild);
    QString text
        = QStringLiteral("Version: ") + version.toString(false) + QStringLiteral(", ") + extraText;
    // Only the minor number decides: 2.7.0 gets the second line, 2.6.1 does not.
    if (version.minor % 2 == 1)
        text += QLatin1Char('\n') + tr("Pre-Release evaluation version");
    ui.labelVersion->setText(text);
    // Comes after setText, so that the size fits the final text.
    adjustSize();
}
