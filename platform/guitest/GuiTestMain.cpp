// main() of the widget test binaries: real widgets on the offscreen platform, so no display is
// needed and no window ever shows.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

#include "ChildProcesses.h"

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    orvane::testing::AdoptDetachedProcesses();
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    orvane::testing::EndChildProcesses();
    return result;
}
