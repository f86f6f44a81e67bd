#include <gtest/gtest.h>

#include "frame/modCallStack.h"

TEST(CallStack, DumpListsEntriesOldestFirst)
{
    ClearCallStack();
    EXPECT_EQ(DumpCallStack(), "Call Stack (0 Items):\r\n");
    PushCallStack("modMain.Initialize");
    PushCallStack("modMain.MainOpenDB");
    PushCallStack("modCommonDB.InitDatabase");
    EXPECT_EQ(DumpCallStack(),
              "Call Stack (3 Items):\r\nmodMain.Initialize\r\nmodMain.MainOpenDB\r\nmodCommonDB.InitDatabase\r\n");
    PopCallStack("modCommonDB.InitDatabase");
    PopCallStack("modMain.MainOpenDB");
    PopCallStack("modMain.Initialize");
    EXPECT_EQ(CallStackCount(), 0);
}
