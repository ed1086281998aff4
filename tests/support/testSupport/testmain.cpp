#include "testregistry.h"
#include "testsupport.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    testSupport::prepareApplication();
    return testSupport::runRegisteredTests(argc, argv);
}
