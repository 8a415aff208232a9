#include <QCoreApplication>

#include <gtest/gtest.h>

// Tests of Qt Core code need one application object; the endpoint also needs its event loop for the
// posted events it delivers through.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
