#include <velmarApp/startoptions.h>
#include <velmarApp/theme.h>
#include <velmarApp/velmarzenta.h>
#include <velmarApp/windowremotechannel.h>

#include <navigator/appconfig.h>

#include <basic/englishplurals.h>
#include <basic/leakreports.h>
#include <basic/platform.h>
#include <basicGui/fonts.h>

#include <QApplication>
#include <QBitmap>
#include <QImage>
#include <QLabel>
#include <QNetworkProxyFactory>
#include <QQuickWindow>
#include <QScreen>
#include <QSplashScreen>

#include <memory>

namespace {

const QString applicationKey = QStringLiteral("velmarZENTA");
const QString applicationDisplayName = QStringLiteral("VELMAR zenta");

// The splash picture, premultiplied here row by row: QPixmap's own conversion of a picture this
// large spreads over a dozen threads of the global thread pool, which then stay for half a
// minute, each with its allocator heap.
QPixmap splashPicture()
{
    const QImage image(splashImagePath());
    if (image.format() != QImage::Format_ARGB32)
        return QPixmap::fromImage(image);
    QImage premultiplied(image.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(premultiplied.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            to[x] = qPremultiply(from[x]);
    }
    return QPixmap::fromImage(premultiplied);
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread runs: the schedules' date arithmetic converts local times many
    // thousand times.
    basic::pinLocalTimeZone();
    QApplication application(argc, argv);
    basic::installEnglishPlurals();
    // The QML lists of the start page and the viewpoint page draw with Qt Quick's software
    // renderer unless the environment names another: on OpenGL each would bring a context
    // and frame buffers of its own, and the whole window would be composed through OpenGL
    // beside the 3D view, some 40 MB more on a software OpenGL.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    basicGui::installFontFamilies();
    velmarCore::setupApplicationInfo(&application, applicationKey, applicationDisplayName);
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    const velmarCore::AppConfig config
        = velmarCore::readApplicationConfig(applicationKey, applicationDisplayName);

    std::unique_ptr<QSplashScreen> splash;
    {
        const QPixmap picture(splashPicture());
        splash = std::make_unique<QSplashScreen>(picture, Qt::WindowStaysOnTopHint);
        if (!picture.isNull())
            splash->setMask(picture.mask());
    }
    splash->show();
    auto* statusLabel = new QLabel(splash.get());
    statusLabel->move(10, splash->height() - 30);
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
    // The splash screen goes with its picture and window once the main window stands.
    splash.reset();
    // The companion program's channel, only when the configuration switches it on; it ends
    // before the window whose project it drives.
    const std::unique_ptr<WindowRemoteChannel> remoteChannel
        = WindowRemoteChannel::start(window, config);
    if (!options.projectArgument.isEmpty())
        window.openProjectFromFile(options.projectArgument);

    const int code = application.exec();
    basic::keepGraphicsDriversForLeakReports();
    return code == 0 ? 0 : 1;
}
