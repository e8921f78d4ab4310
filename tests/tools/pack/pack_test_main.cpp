#include "widgets/shell.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The packer's library measures with the window's own widgets, as the tool
// does: off any screen, in an application prepared as the program prepares
// its own. The tools the tests start get a runtime folder of their own
// where the test has none, so that what they say is theirs alone.
int main(int argc, char** argv) {
    const QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vedalin::qt::prepareApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
