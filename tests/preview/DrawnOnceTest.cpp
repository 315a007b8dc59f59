// What a dense picture has drawn already.
#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

#include "DrawnOnce.h"

namespace {

TEST(DrawnOnce, EachKeyIsFirstOnceUntilCleared)
{
    DrawnOnce drawn;
    drawn.Clear(4);
    // 0 and UINT64_MAX are values a table could use to mark an empty slot, and the last key has
    // only its top bit set; each must still count as an ordinary key.
    for (const uint64_t key : {uint64_t{0}, uint64_t{1}, UINT64_MAX, uint64_t{1} << 63}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(drawn.First(key));
        EXPECT_FALSE(drawn.First(key));
    }
    drawn.Clear(4);
    EXPECT_TRUE(drawn.First(UINT64_MAX));
    EXPECT_TRUE(drawn.First(0));
}

TEST(DrawnOnce, KeysBeyondTheRoomAreNeverTakenAsDrawn)
{
    DrawnOnce drawn;
    drawn.Clear(2);
    for (uint64_t key = 0; key < 100; ++key)
        drawn.First(key);
    // Each key not kept stays first, so nothing is ever left undrawn.
    int first = 0;
    // At most four of the hundred keys may have been kept, which leaves some slack above the room
    // of two asked for.
    for (uint64_t key = 0; key < 100; ++key)
        first += drawn.First(key) ? 1 : 0;
    EXPECT_GE(first, 96);
}

// Two positions get 32 bits each, four get 16, the first one highest. A value out of range gives
// no key: cut to 32 bits, 0x100000000 would pass for 0.
TEST(DrawnOnce, KeysOnlyForPositionsThatFit)
{
    EXPECT_EQ(DrawnOnce::Key({1, 2}), std::optional<uint64_t>((uint64_t{1} << 32) | 2));
    EXPECT_EQ(DrawnOnce::Key({0xFFFFFFFFLL, 0}), std::optional<uint64_t>(uint64_t{0xFFFFFFFF} << 32));
    EXPECT_EQ(DrawnOnce::Key({0x100000000LL, 0}), std::nullopt);
    EXPECT_EQ(DrawnOnce::Key({-1, 0}), std::nullopt);
    EXPECT_EQ(DrawnOnce::Key({1, 2, 3, 65535}), std::optional<uint64_t>(0x000100020003FFFFULL));
    EXPECT_EQ(DrawnOnce::Key({65536, 0, 0, 0}), std::nullopt);
}

}  // namespace
