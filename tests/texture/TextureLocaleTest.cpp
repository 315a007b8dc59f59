// The texts are read and the points mapped the same way under a locale whose
// decimal separator is a comma. The test sets that locale itself, and is
// skipped with the reason where the machine lacks it (localedef -i de_DE
// -f UTF-8 de_DE.UTF-8, which the set-up of the tests runs).
#include <bit>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "Construction.h"
#include "MapTextureCoordinates.h"

namespace {

#ifdef _WIN32
constexpr const char* kCommaLocale = "German_Germany.1252";  // the Windows runtime's name
#else
constexpr const char* kCommaLocale = "de_DE.UTF-8";
#endif

/// Sets LC_ALL for the lifetime of the object and restores "C" afterwards,
/// whatever the test does in between.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) : active_(std::setlocale(LC_ALL, name) != nullptr) {}
    ~ScopedLocale() { std::setlocale(LC_ALL, "C"); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    bool Active() const { return active_; }

private:
    bool active_;
};

/// texX and texY of set B's three points, as bits.
std::vector<uint32_t> MapSetB()
{
    CConstruction construction;
    if (construction.points.Create(3) != 1)
        return {};
    for (int i = 0; i < 3; ++i) {
        construction.points.items[i].x = 18 + i;
        construction.points.items[i].y = i;
    }
    MapTextureCoordinates(construction, 18, 0, "0", "0", 19, 1, "0.9", "1");
    std::vector<uint32_t> bits;
    for (int i = 0; i < 3; ++i) {
        bits.push_back(std::bit_cast<uint32_t>(construction.points.items[i].texX));
        bits.push_back(std::bit_cast<uint32_t>(construction.points.items[i].texY));
    }
    return bits;
}

TEST(TextureLocaleTest, ReadsAndMapsTheSameUnderACommaLocale)
{
    const std::vector<uint32_t> inC = MapSetB();
    ASSERT_EQ(inC.size(), 6u);
    {
        const ScopedLocale locale(kCommaLocale);
        if (!locale.Active())
            GTEST_SKIP() << "needs the locale " << kCommaLocale << ": generate it with "
                         << "\"localedef -i de_DE -f UTF-8 de_DE.UTF-8\" (scripts/install-deps.sh tests does)";
        // The locale really is in force: the C library now reads a comma.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        ASSERT_EQ(std::atof("0,5"), 0.5);

        EXPECT_EQ(std::bit_cast<uint64_t>(ReadTextureText("0.5")), std::bit_cast<uint64_t>(0.5));
        EXPECT_EQ(std::bit_cast<uint64_t>(ReadTextureText("0,5")), std::bit_cast<uint64_t>(0.0));
        EXPECT_EQ(std::bit_cast<uint64_t>(ReadTextureText(" -2.5e-1xyz")), std::bit_cast<uint64_t>(-0.25));
        EXPECT_EQ(MapSetB(), inC);
    }
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

}  // namespace
