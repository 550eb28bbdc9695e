// The archive reader converts entry names through the C library's locale, and this suite
// starts no QCoreApplication (which would choose a UTF-8 locale), so it chooses one itself.
#include <clocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
