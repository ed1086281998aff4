#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("velmar"));
    QCoreApplication::setApplicationName(QStringLiteral("velmar"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("velmar"));
    window.resize(1280, 800);
    window.show();
    return application.exec();
}
