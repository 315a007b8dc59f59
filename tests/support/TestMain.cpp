#include <cstdio>

#include <gtest/gtest.h>

// Every diagnostic waits for a reply line; an empty standard input answers
// each prompt at once, so no test can hang on a terminal.
int main(int argc, char** argv)
{
#ifdef _WIN32
    const char* const kNoInput = "NUL";
#else
    const char* const kNoInput = "/dev/null";
#endif
    if (std::freopen(kNoInput, "r", stdin) == nullptr)
        return 2;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
