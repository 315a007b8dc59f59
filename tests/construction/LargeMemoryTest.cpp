// The room a large file's lists take their memory from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "LargeMemory.h"

namespace {

TEST(LargeMemoryTest, HandsOutFreshAlignedPiecesApartUntilItIsFull)
{
    constexpr size_t kRoom = size_t{3} << 20;  // two large pages once rounded up
    LargeMemory room;
    if (!room.Reserve(kRoom))
        GTEST_SKIP() << "this system gives no room of large pages (Windows: they need a privilege)";
    EXPECT_EQ(room.Reserve(kRoom), 0);  // once only
    EXPECT_EQ(room.Take(0), nullptr);

    struct Piece {
        unsigned char* at;
        size_t size;
    };
    std::vector<Piece> pieces;
    size_t taken = 0;
    for (const size_t size : {size_t{1}, size_t{48} * 32767, size_t{7}, size_t{1} << 20, size_t{64}}) {
        auto* const at = static_cast<unsigned char*>(room.Take(size));
        ASSERT_NE(at, nullptr) << size << " bytes";
        EXPECT_EQ(reinterpret_cast<uintptr_t>(at) % alignof(std::max_align_t), 0u);
        EXPECT_TRUE(std::all_of(at, at + size, [](unsigned char b) { return b == 0; })) << size << " bytes";
        std::fill(at, at + size, 0xA5);  // each piece its own: no later one overlaps it
        pieces.push_back({at, size});
        taken += size;
    }
    for (const Piece& piece : pieces)
        EXPECT_TRUE(std::all_of(piece.at, piece.at + piece.size, [](unsigned char b) { return b == 0xA5; }));
    // More than is left is refused, and so is a size that would wrap.
    EXPECT_EQ(room.Take((size_t{4} << 20) - taken), nullptr);
    EXPECT_EQ(room.Take(SIZE_MAX), nullptr);
    EXPECT_NE(room.Take(4096), nullptr);
}

// What is lent is the space after the pieces handed out, for a while: a
// later piece may be that space again, and a piece is never lent.
TEST(LargeMemoryTest, LendsTheSpaceLeftUntilTheNextPiece)
{
    constexpr size_t kRoom = size_t{2} << 20;  // one large page
    LargeMemory room;
    if (!room.Reserve(kRoom))
        GTEST_SKIP() << "this system gives no room of large pages (Windows: they need a privilege)";
    auto* const first = static_cast<unsigned char*>(room.Take(1000));
    ASSERT_NE(first, nullptr);
    std::fill(first, first + 1000, 0x5A);

    auto* const lent = static_cast<unsigned char*>(room.Lend(kRoom / 2));
    ASSERT_NE(lent, nullptr);
    EXPECT_GE(lent, first + 1000);
    std::fill(lent, lent + kRoom / 2, 0xC3);
    EXPECT_EQ(room.Lend(kRoom), nullptr) << "more than is left";
    EXPECT_EQ(room.Lend(0), nullptr);
    EXPECT_EQ(room.Lend(kRoom / 2), lent) << "lent again, the same space";

    auto* const second = static_cast<unsigned char*>(room.Take(4096));
    EXPECT_EQ(second, lent) << "the next piece is where the loan was";
    EXPECT_TRUE(std::all_of(first, first + 1000, [](unsigned char b) { return b == 0x5A; }));
    auto* const after = static_cast<unsigned char*>(room.Lend(4096));
    ASSERT_NE(after, nullptr);
    EXPECT_GE(after, second + 4096) << "a piece handed out is never lent";
}

TEST(LargeMemoryTest, UnreservedRoomGivesNothing)
{
    LargeMemory room;
    EXPECT_EQ(room.Take(1), nullptr);
    EXPECT_EQ(room.Lend(1), nullptr);
}

}  // namespace
