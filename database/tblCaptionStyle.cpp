/*
 * Keeps the library of named caption formats and supplies the default format that both caption
 * tables start from. A creation call asks the registered provider for the current unit, derives
 * the margin from it and hands the margin to the shared row builder. The provider is the one piece
 * of state here besides the record module itself, and it must be registered before a margin can be
 * computed.
 */
#include "database/tblCaptionStyle.h"

#include "platform/VLError.h"

RecordModule tblCaptionStyle{"tblCaptionStyle"};

namespace {

// A function-local static is built on first use, so registration works even during another file's
// static initialisation.
CurrentUnitTwipsProvider& UnitTwipsProvider()
{
    static CurrentUnitTwipsProvider provider;
    return provider;
}

// An unset provider is tested first because calling an empty std::function throws; the provider is
// asked afresh each time, so a change of unit takes effect at once.
std::optional<double> CurrentUnitTwips()
{
    return UnitTwipsProvider() ? UnitTwipsProvider()() : std::nullopt;
}

}  // namespace

void SetCurrentUnitTwipsProvider(CurrentUnitTwipsProvider provider)
{
    UnitTwipsProvider() = std::move(provider);
}

bool CurrentUnitLoaded()
{
    return CurrentUnitTwips().has_value();
}

double TenthOfCurrentUnit()
{
    const std::optional<double> twips = CurrentUnitTwips();
    if (!twips)
        RaiseError(vlerr::ObjectNotSet, "Object variable or With block variable not set.", "gCurrentUnit");
    // A provider answering 1440 twips gives a margin of 144.
    return *twips * 0.1;
}

int32_t AddDefaultCaptionFormat(RecordModule& table, const std::string& name, double margin)
{
    return table.AddRow({{"Name", name},
                         {"BgTransparent", true},
                         {"BgRed", int16_t{255}},
                         {"BgGreen", int16_t{255}},
                         {"BgBlue", int16_t{0}},
                         {"FgRed", int16_t{0}},
                         {"FgGreen", int16_t{0}},
                         {"FgBlue", int16_t{0}},
                         {"FontName", "Arial"},
                         {"FontSize", int16_t{16}},
                         {"FontBold", false},
                         {"FontItalic", false},
                         {"Margin", margin}});
}

int32_t tblCaptionStyleCreate(const std::string& name)
{
    // The margin is computed before the row is added, so a missing unit raises error 91 and leaves
    // no half-made row.
    return tblCaptionStyle.Trace(tblCaptionStyle.Member("Create"),
                                 [&] { return AddDefaultCaptionFormat(tblCaptionStyle, name, TenthOfCurrentUnit()); });
}

void tblCaptionStyleFillList(std::vector<ListItem>& list)
{
    tblCaptionStyle.Trace(tblCaptionStyle.Member("FillList"), [&] {
        list.clear();
        vldb::TableCursor& rows = tblCaptionStyle.Cursor();
        // The lambda reads through the shared cursor, which the walk moves from row to row.
        tblCaptionStyle.ForEachRow("ByName",
                                   [&] { list.push_back({rows.field("Name").toString(), rows.field("ID").toInt32()}); });
    });
}
