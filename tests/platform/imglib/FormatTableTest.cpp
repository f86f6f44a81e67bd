// The format table against the type numbers, name endings and depths that the image object
// promises, typed here by hand so that a wrong entry fails. What the readers and writers do
// with a format is tested through the image object (tests/imaging).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/imglib/codecs/ISFormats.h"

using namespace islib;

namespace {

// One row of expected values. The endings are a set, so neither their order in the table nor its
// unused slots matter to the comparison.
struct FormatCase {
    const char* name;
    int32_t importType;
    int32_t saveType;
    std::set<std::string> endings;
    bool endingDecides;
    bool signature;
    uint8_t saveDepths;
    bool memoryFiles;
};

// Returns the table's own entry, not a copy, because the test below compares its address with what
// the lookups return. An unknown name gives null.
const ISImageFormat* named(const std::string& name)
{
    for (const ISImageFormat& f : ISImageFormats())
        if (name == f.name)
            return &f;
    return nullptr;
}

class FormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, EntryAsPromised)
{
    const FormatCase& c = GetParam();
    const ISImageFormat* f = named(c.name);
    // This must be an ASSERT, since the checks that follow dereference f.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->importType, c.importType);
    EXPECT_EQ(f->saveType, c.saveType);
    // Unused slots are null and have to be skipped, because a std::string cannot be built from a
    // null pointer.
    std::set<std::string> endings;
    for (const char* e : f->endings)
        if (e)
            endings.insert(e);
    EXPECT_EQ(endings, c.endings);
    EXPECT_EQ(f->endingDecides, c.endingDecides);
    EXPECT_EQ(f->sniff != nullptr, c.signature);
    EXPECT_EQ(f->saveDepths, c.saveDepths);
    EXPECT_EQ(f->memoryFiles, c.memoryFiles);
    // Read when it has a read type, written when it has a save type.
    EXPECT_EQ(f->probe != nullptr && f->read != nullptr, c.importType != 0);
    EXPECT_EQ(f->write != nullptr, c.saveType != 0);
    if (c.saveType != 0) {
        // Save numbers are unique, so the lookup must lead back to this very entry.
        EXPECT_EQ(ISFormatOfSaveType(c.saveType), f);
    }
    if (c.importType != 0) {
        ASSERT_NE(ISFormatOfImportType(c.importType), nullptr);
        // WMF and EMF share read type 7, so the lookup can return just one of the two entries.
        // Comparing the read function instead of the address lets both rows pass.
        EXPECT_EQ(ISFormatOfImportType(c.importType)->read, f->read);
    }
}

constexpr uint8_t kBoth = kSaves8Bits | kSaves24Bits;

// The lambda makes the format name the last part of the test name, so names must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatTable,
    ::testing::Values(FormatCase{"JPEG", 1, 1, {".JPG"}, false, true, kBoth, true},
                      FormatCase{"PNG", 2, 2, {".PNG"}, false, true, kBoth, true},
                      FormatCase{"TIFF", 3, 3, {".TIF", "TIFF"}, false, true, kBoth, true},
                      FormatCase{"PCX", 4, 4, {".PCX"}, false, true, kBoth, true},
                      FormatCase{"TGA", 5, 5, {".TGA"}, true, false, kBoth, true},
                      FormatCase{"BMP", 6, 6, {".BMP"}, false, true, kBoth, true},
                      FormatCase{"WMF", 7, 7, {".WMF"}, false, true, kSaves24Bits, false},
                      FormatCase{"EMF", 7, 8, {".EMF"}, false, true, kSaves24Bits, false},
                      FormatCase{"PSD", 9, 9, {".PSD"}, false, true, kBoth, true},
                      FormatCase{"WBMP", 10, 10, {"WBMP"}, true, true, kSaves8Bits, false},
                      FormatCase{"GIF", 0, 0, {".GIF"}, false, true, 0, false}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(FormatNumbers, NoOtherFormatAndNoOtherNumber)
{
    // With the eleven distinct names found above, this count rules out an extra entry.
    EXPECT_EQ(ISImageFormats().size(), 11u);
    // 8 is a save number without a reader, so it is refused here but missing from the list below.
    // 0 must find nothing although the GIF row carries it.
    for (int32_t type : {-1, 0, 8, 11}) {
        EXPECT_EQ(ISFormatOfImportType(type), nullptr) << type;
    }
    for (int32_t type : {-1, 0, 11}) {
        EXPECT_EQ(ISFormatOfSaveType(type), nullptr) << type;
    }
}

} // namespace
