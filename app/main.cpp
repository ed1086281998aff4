#include <velmarApp/startoptions.h>
#include <velmarApp/theme.h>
#include <velmarApp/velmarzenta.h>

#include <navigator/appconfig.h>

#include <basicGui/fonts.h>

#include <projectapi/remotechannel.h>

#include <QApplication>
#include <QBitmap>
#include <QLabel>
#include <QNetworkProxyFactory>
#include <QScreen>
#include <QSplashScreen>

#include <memory>

namespace {

const QString applicationKey = QStringLiteral("velmarZENTA");
const QString applicationDisplayName = QStringLiteral("VELMAR zenta");

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    basicGui::installFontFamilies();
    velmarCore::setupApplicationInfo(&application, applicationKey, applicationDisplayName);
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    const velmarCore::AppConfig config
        = velmarCore::readApplicationConfig(applicationKey, applicationDisplayName);

    const QPixmap picture(splashImagePath());
    QSplashScreen splash(picture, Qt::WindowStaysOnTopHint);
    if (!picture.isNull())
        splash.setMask(picture.mask());
    splash.show();
    auto* statusLabel = new QLabel(&splash);
    statusLabel->move(10, splash.height() - 30);
    statusLabel->setStyleSheet(
        QStringLiteral("QLabel { color: #fff; font: 12pt 'Swis721 Lt BT'; }"));
    statusLabel->show();
    QCoreApplication::processEvents();

    const StartOptions options = parseStartOptions(QCoreApplication::arguments().mid(1));

    velmarZenta window(config, options.gps, statusLabel);
    window.show();
    const int desktopWidth = QGuiApplication::primaryScreen()->virtualGeometry().width();
    window.arrangeLayout(
        layoutModeForDesktopWidth(desktopWidth), options.fullScreen, options.debug);
    splash.hide();
    // The companion program's channel, only when the configuration switches it on; it ends
    // before the window whose project it drives.
    const std::unique_ptr<velmarCore::RemoteChannel> remoteChannel
        = velmarCore::RemoteChannel::start(window.getNavigator(), config, nullptr, nullptr);
    if (!options.projectArgument.isEmpty())
        window.openProjectFromFile(options.projectArgument);

    return application.exec() == 0 ? 0 : 1;
}
