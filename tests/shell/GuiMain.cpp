#include <gtest/gtest.h>

#include <QApplication>

// GUI tests need a QApplication on the main thread; the offscreen platform comes from the test's
// environment.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
