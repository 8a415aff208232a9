#include <QCoreApplication>

#include <gtest/gtest.h>

// The endpoint delivers through posted events: it needs an application object and its event loop.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
