// A bare Qt main window with an OpenGL view and nothing else: the yardstick of the program's
// resident memory without a project (appBench's BM_BareGLWindow).
#include <QApplication>
#include <QGLWidget>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QGLWidget(&window));
    window.resize(1313, 981);
    window.show();
    return application.exec();
}
