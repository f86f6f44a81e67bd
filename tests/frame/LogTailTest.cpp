// The error log's last lines, and the report and box of a program that works on no album.
#include <fstream>

#include "common/FrameFakes.h"

namespace {

class LogTail : public FrameFixture {
protected:
    // Opening the stream empties the old log, so every case starts afresh. Binary mode keeps the
    // line ends exactly as written.
    void WriteLines(int count)
    {
        std::ofstream log(ErrorLogPath(), std::ios::binary);
        for (int i = 1; i <= count; ++i)
            log << "line " << i << "\r\n";
    }

    static std::string Lines(int from, int to)
    {
        std::string text;
        for (int i = from; i <= to; ++i)
            text += "line " + std::to_string(i) + "\r\n";
        return text;
    }
};

TEST_F(LogTail, LastLinesUpToTheMaximum)
{
    struct Case {
        int written;
        int maximum;
        int from;
    };
    // The first line kept is written - maximum + 1, but at least 1: 250 lines with a maximum of
    // 100 begin at 151, and 101 lines begin at 2. A log of exactly 100 lines is kept whole.
    for (const Case& c : {Case{30, 100, 1}, Case{250, 100, 151}, Case{100, 100, 1}, Case{101, 100, 2}}) {
        SCOPED_TRACE(c.written);
        WriteLines(c.written);
        int32_t length = -1;
        const std::string tail = ReadErrorLogTail(c.maximum, length);
        EXPECT_EQ(tail, Lines(c.from, c.written));
        EXPECT_EQ(length, static_cast<int32_t>(tail.size()));
    }
}

TEST_F(LogTail, MissingLogGivesNothing)
{
    // Starts at -1 so that a length left unset would be noticed.
    int32_t length = -1;
    EXPECT_EQ(ReadErrorLogTail(100, length), "");
    EXPECT_EQ(length, 0);
}

TEST_F(LogTail, LengthCountsCharacters)
{
    {
        // The inner block closes the stream, so the text is on disk before it is read.
        std::ofstream log(ErrorLogPath(), std::ios::binary);
        log << "Album \xC3\xA9t\xC3\xA9\r\n";
    }
    int32_t length = 0;
    EXPECT_EQ(ReadErrorLogTail(5, length), "Album \xC3\xA9t\xC3\xA9\r\n");
    // Six characters for "Album ", three for the accented word and two for the line end make 11,
    // although the text takes 13 bytes.
    EXPECT_EQ(length, 11);
}

TEST_F(LogTail, ReportWithoutAlbumLinesAndItsOwnBox)
{
    FrameServices& services = GetFrameServices();
    services.showFatalErrorDialog = nullptr;
    services.reportAlbumLines = false;
    std::string shown;
    services.showFatalErrorReport = [&](const std::string& report) { shown = report; };
    gJetVersion = "3.40.1";
    gVersionText = "Free VL Utilities 1.0";
    // An album is open all the same, so its lines are missing because of reportAlbumLines and not
    // for want of an album.
    services.currentAlbumID = [] { return std::optional<int32_t>(7); };

    EXPECT_THROW(ErrorHandler(-1, "Attempt to pop Call Stack when empty.", "PopCallStack"), OrderlyEnd);
    const std::string log = ReadLog();
    EXPECT_NE(log.find("Err.Number = -1\r\nErr.Description = Attempt to pop Call Stack when empty.\r\n"
                       "Err.Source = PopCallStack\r\n"),
              std::string::npos);
    EXPECT_NE(log.find("VLVersion = Free VL Utilities 1.0\r\n"), std::string::npos);
    // The engine version stays blank although gJetVersion was set above.
    EXPECT_NE(log.find("\r\nDAO = \r\nApp.Path = "), std::string::npos);
    EXPECT_TRUE(log.ends_with("App.EXEName = " + ExeName() + "\r\n\r\n")) << log;
    EXPECT_EQ(log.find("Album ID"), std::string::npos);
    EXPECT_EQ(log.find("GetPageInfo"), std::string::npos);
    // The box receives the same report that was logged; the log only adds its closing line break.
    EXPECT_TRUE(log.ends_with(shown + "\r\n")) << shown;
    EXPECT_TRUE(messages.empty());
}

} // namespace
