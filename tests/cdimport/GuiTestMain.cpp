#include <gtest/gtest.h>

#include <QApplication>

// Tests of widgets need the application object on the main thread, which is the GUI thread.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
