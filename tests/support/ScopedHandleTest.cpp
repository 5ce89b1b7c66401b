#include "support/ScopedHandle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Handles are small numbers, -1 being none; every close is written down.
std::vector<int> closed;

struct CountingTraits {
    using Handle = int;
    static Handle invalid() { return -1; }
    static void close(Handle handle) { closed.push_back(handle); }
};

using ScopedCounted = ScopedHandle<CountingTraits>;

} // namespace

TEST(ScopedHandle, ClosesEachHandleOnceAndNeverTheInvalidOne) {
    closed.clear();
    {
        ScopedCounted none;
        ScopedCounted invalid(-1);
        EXPECT_FALSE(none.valid());
    }
    EXPECT_EQ(closed, std::vector<int>{});

    {
        ScopedCounted owner(1);
        EXPECT_TRUE(owner.valid());
        owner.reset(2);
        EXPECT_EQ(closed, std::vector<int>{1});
        owner.reset();
        owner.reset();
        EXPECT_EQ(owner.get(), -1);
        owner.reset(3);
    }
    EXPECT_EQ(closed, (std::vector<int>{1, 2, 3}));
}

// Real kernel handles: a closed event handle is no longer a handle of this process.
TEST(ScopedHandle, ClosesTheKernelHandleItOwns) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    {
        ScopedKernelHandle owner(event);
        DWORD flags = 0;
        EXPECT_TRUE(GetHandleInformation(event, &flags));
    }
    DWORD flags = 0;
    EXPECT_FALSE(GetHandleInformation(event, &flags));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}
