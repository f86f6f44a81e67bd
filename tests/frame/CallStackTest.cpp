/*
 * Pins how the call stack and its error log behave: pops must name the routine on top exactly, and
 * an exception leaving a Traced body is logged together with the stack at that moment. The
 * CallStackFault tests run under FrameFixture, where a fatal end arrives as a thrown OrderlyEnd,
 * so the test can go on to read the log and the counters.
 */
#include "common/FrameFakes.h"

TEST(CallStack, DumpListsEntriesOldestFirst)
{
    // The stack outlives a single test, so entries left behind earlier would change the count in
    // the header.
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

TEST(CallStack, ClearForgetsEarlierEntries)
{
    PushCallStack("a.b");
    PushCallStack("a.c");
    ClearCallStack();
    EXPECT_EQ(DumpCallStack(), "Call Stack (0 Items):\r\n");
}

using CallStackFault = FrameFixture;

TEST_F(CallStackFault, PopOfEmptyStackIsFatal)
{
    EXPECT_THROW(PopCallStack("modMain.Main"), OrderlyEnd);
    // VLVersion directly after the header proves that no entry was listed.
    EXPECT_NE(ReadLog().find("Err.Number = -1\r\nErr.Description = Attempt to pop Call Stack when empty.\r\n"
                             "Err.Source = PopCallStack\r\nCall Stack (0 Items):\r\nVLVersion"),
              std::string::npos);
    EXPECT_EQ(orderlyEnds, 1);
}

TEST_F(CallStackFault, MismatchInLetterCaseIsFatalAndKeepsTheStack)
{
    PushCallStack("modMain.Main");
    PushCallStack("tblAlbum.tblAlbumGetName");
    // Only one letter differs in case, so a comparison that ignores case would let this pop
    // through.
    EXPECT_THROW(PopCallStack("tblAlbum.tblalbumGetName"), OrderlyEnd);
    EXPECT_NE(ReadLog().find("Err.Description = Popped routine mismatch: strRoutineID = tblAlbum.tblalbumGetName, "
                             "routine on top of stack = tblAlbum.tblAlbumGetName\r\nErr.Source = PopCallStack\r\n"
                             "Call Stack (2 Items):\r\nmodMain.Main\r\ntblAlbum.tblAlbumGetName\r\n"),
              std::string::npos);
    // A refused pop removes nothing, which is why the log could still show the real top entry.
    EXPECT_EQ(CallStackCount(), 2);
}

TEST_F(CallStackFault, FailureThreeLevelsDownListsEveryCallerAndItselfLast)
{
    // The error crosses three Traced calls. All three names must be logged, so the report has to
    // be made before any level pops its entry, and the single dialog shows that the outer levels
    // don't report again.
    const auto inner = [] { Traced("modShapes.VLDrawShape", [] { RaiseError(11, "Division by zero", "modShapes"); }); };
    const auto middle = [&] { Traced("clsPage.Render", inner); };
    EXPECT_THROW(Traced("modMain.Main", middle), OrderlyEnd);

    const std::string log = ReadLog();
    EXPECT_NE(log.find("Err.Number = 11\r\nErr.Description = Division by zero\r\nErr.Source = modShapes\r\n"
                       "Call Stack (3 Items):\r\nmodMain.Main\r\nclsPage.Render\r\nmodShapes.VLDrawShape\r\n"),
              std::string::npos);
    EXPECT_EQ(dialogsShown, 1);
}

TEST_F(CallStackFault, TracedHandsOtherExceptionsOnWithItsOwnName)
{
    // A runtime_error carries no number or source, so -1 and the name given to Traced fill in; a
    // raised error keeps its own, as 11 and modShapes above.
    EXPECT_THROW(Traced("clsAlbum.Load", [] { throw std::runtime_error("bad value"); }), OrderlyEnd);
    EXPECT_NE(ReadLog().find("Err.Number = -1\r\nErr.Description = bad value\r\nErr.Source = clsAlbum.Load\r\n"),
              std::string::npos);
}

TEST_F(CallStackFault, TracedReturnsTheBodysValueAndPops)
{
    EXPECT_EQ(Traced("modCommon.Answer", [] { return 42; }), 42);
    EXPECT_EQ(CallStackCount(), 0);
    EXPECT_EQ(orderlyEnds, 0);
}

TEST_F(CallStackFault, OutOfMemoryIsReportedWithItsNumber)
{
    EXPECT_THROW(Traced("clsImageClip.LoadImage", [] { throw std::bad_alloc(); }), OrderlyEnd);
    EXPECT_NE(ReadLog().find("Err.Number = 7\r\nErr.Description = Out of memory\r\nErr.Source = clsImageClip.LoadImage\r\n"),
              std::string::npos);
}
