// What the page tells about its elements (counts, missing pictures, the selection's extents,
// the page tab's tool tip) and the selection with its hit labels and panel tabs.

#include "model/clsPage.h"

#include <algorithm>

#include "database/tblImageClip.h"
#include "frame/modCallStack.h"
#include "model/clsCaption.h"
#include "model/clsImageClip.h"
#include "model/clsImageSizer.h"
#include "model/clsPageElement.h"
#include "model/clsSourceImage.h"
#include "model/clsUniqueInfo.h"
#include "output/WindowServices.h"
#include "output/clsPrinterInfo.h"
#include "output/modUtilities.h"
#include "platform/SystemInfo.h"

namespace {

// The limit PageTabToolTip hands to LeftCharacters for whichever text it picked: a caption, a file
// name or the blank page's text.
constexpr int32_t kToolTipCharacters = 20;

}  // namespace

void clsPage::ClearBackground()
{
    Traced("clsPage.ClearBackground", [&] {
        for (const auto& element : Elements())
            element->BackgroundFlag(false);
    });
}

void clsPage::UnLoadImages()
{
    Traced("clsPage.UnLoadImages", [&] {
        for (const auto& element : Elements()) {
            if (element->IsPicture())
                element->ImageClip()->UnLoadImage();
        }
        // Called once after the loop, so a single call covers whatever all the pictures gave up.
        ReturnFreedMemory();
    });
}

int32_t clsPage::CountElTypes(int32_t elType) const
{
    return static_cast<int32_t>(std::count_if(Elements().begin(), Elements().end(),
                                              [&](const auto& e) { return e->ElType() == elType; }));
}

// Counts the picture elements whose clip row holds a shape number of 1 or more. Rows holding Null,
// 0 and 2 give a count of 1.
int32_t clsPage::CountShapes() const
{
    return Traced("clsPage.CountShapes", [&] {
        int32_t n = 0;
        for (const auto& element : Elements()) {
            // The order of the two tests matters. An element of another type is never looked up,
            // and one without a row is skipped, so the shape getter below, which takes no id, runs
            // only right after a successful find for this element.
            if (element->ElType() != 1 || !tblImageClipFindByPageElementID(element->ID()))
                continue;
            bool isNull = false;
            const int32_t shape = tblImageClipGetShapeNumber(isNull);
            if (!isNull && shape >= 1)
                ++n;
        }
        return n;
    });
}

namespace {

// Collects one path per matching picture, in element order. A file used by two elements therefore
// appears twice, in the lists and in the counts made from them. The type is tested first because
// only then is the clip dereferenced.
template <class Test>
std::vector<std::string> PictureFiles(const std::vector<std::shared_ptr<clsPageElement>>& elements, Test&& test)
{
    std::vector<std::string> files;
    for (const auto& element : elements) {
        if (element->ElType() == 1 && test(*element->ImageClip()))
            files.push_back(element->ImageClip()->SourceImage().FullPath());
    }
    return files;
}

// Puts the line break before every line but the first, so "a" and "b" give "a\r\nb" with no break
// at the end, and an empty list gives an empty text.
std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? "" : "\r\n") + lines[i];
    return text;
}

}  // namespace

// Takes the size of the same list that MissingImageList joins, so count and list follow one rule.
// It counts elements, not distinct files.
int32_t clsPage::MissingImageCount() const
{
    return static_cast<int32_t>(PictureFiles(Elements(), [](const clsImageClip& c) { return c.SourceImageMissing(); }).size());
}

int32_t clsPage::UnloadableImageCount() const
{
    return static_cast<int32_t>(
        PictureFiles(Elements(), [](const clsImageClip& c) { return c.SourceImageUnLoadable(); }).size());
}

std::string clsPage::MissingImageList() const
{
    return JoinLines(PictureFiles(Elements(), [](const clsImageClip& c) { return c.SourceImageMissing(); }));
}

std::string clsPage::UnloadableImageList() const
{
    return JoinLines(PictureFiles(Elements(), [](const clsImageClip& c) { return c.SourceImageUnLoadable(); }));
}

// Captions and unselected pictures are passed over. The search starts at 0, which is also the
// answer when no picture is selected.
double clsPage::MaxHeight() const
{
    return Traced("clsPage.MaxHeight", [&] {
        double best = 0.0;
        for (const auto& e : Elements()) {
            if (e->IsPicture() && e->IsSelected() && e->PEHeight() > best)
                best = e->PEHeight();
        }
        return best;
    });
}

// Starts at the sizer's largest dimension and only goes down, so that limit is returned when no
// picture is selected, or when every selected one is at least that tall.
double clsPage::MinHeight() const
{
    return Traced("clsPage.MinHeight", [&] {
        double best = gImageSizer->MaxDimensionTwips();
        for (const auto& e : Elements()) {
            if (e->IsPicture() && e->IsSelected() && e->PEHeight() < best)
                best = e->PEHeight();
        }
        return best;
    });
}

// Starts at the sizer's smallest width, not at 0 as MaxHeight does. The result is never below that
// width, and equals it when no picture is selected.
double clsPage::MaxWidth() const
{
    return Traced("clsPage.MaxWidth", [&] {
        double best = gImageSizer->MinWidthTwips();
        for (const auto& e : Elements()) {
            if (e->IsPicture() && e->IsSelected() && e->PEWidth() > best)
                best = e->PEWidth();
        }
        return best;
    });
}

// Works as MinHeight does: with no picture selected the caller gets the sizer's largest dimension,
// not 0.
double clsPage::MinWidth() const
{
    return Traced("clsPage.MinWidth", [&] {
        double best = gImageSizer->MaxDimensionTwips();
        for (const auto& e : Elements()) {
            if (e->IsPicture() && e->IsSelected() && e->PEWidth() < best)
                best = e->PEWidth();
        }
        return best;
    });
}

// Prefers the caption highest on the page, then the file name of the first picture in element
// order, then "Blank Page".
std::string clsPage::PageTabToolTip() const
{
    return Traced("clsPage.PageTabToolTip", [&] {
        const double paperHeight = gPrinterInfo->PaperHeight(isPortrait_);
        // Starting at the paper's height leaves out captions whose top lies at or beyond the lower
        // edge. With captions at 3000 and 1200 on paper 15000 high, the one at 1200 wins; at equal
        // heights the earlier element stays.
        double best = paperHeight;
        std::string text = "Blank Page";
        for (const auto& e : Elements()) {
            if (e->IsCaption() && e->Caption()->FrameTop() < best) {
                text = e->Caption()->Text();
                best = e->Caption()->FrameTop();
            }
        }
        // The value still equals the paper's height only if no caption was taken, so it doubles as
        // the "no caption" mark. A caption with empty text still counts as found and keeps the
        // picture's name out.
        if (!(best < paperHeight)) {
            for (const auto& e : Elements()) {
                if (e->IsPicture()) {
                    text = e->ImageClip()->SourceImage().FileName();
                    break;
                }
            }
        }
        return LeftCharacters(text, kToolTipCharacters);
    });
}

void clsPage::UnSelectAll()
{
    Traced("clsPage.UnSelectAll", [&] {
        for (const auto& e : Elements())
            e->UnSelectIt();
    });
}

void clsPage::SelectAll()
{
    Traced("clsPage.SelectAll", [&] {
        for (const auto& e : Elements())
            e->SelectIt();
    });
}

// Adds to the selection without clearing it: captions already selected stay selected. A caller
// wanting pictures alone calls UnSelectAll first.
void clsPage::SelectPictures()
{
    Traced("clsPage.SelectPictures", [&] {
        for (const auto& e : Elements()) {
            if (e->IsPicture())
                e->SelectIt();
        }
    });
}

void clsPage::SelectCaptions()
{
    Traced("clsPage.SelectCaptions", [&] {
        for (const auto& e : Elements()) {
            if (e->IsCaption())
                e->SelectIt();
        }
    });
}

int32_t clsPage::CountSelected() const
{
    return Traced("clsPage.CountSelected", [&] {
        return static_cast<int32_t>(
            std::count_if(Elements().begin(), Elements().end(), [](const auto& e) { return e->IsSelected(); }));
    });
}

int32_t clsPage::CountPicturesSelected() const
{
    return Traced("clsPage.CountPicturesSelected", [&] {
        return static_cast<int32_t>(std::count_if(Elements().begin(), Elements().end(),
                                                  [](const auto& e) { return e->IsSelected() && e->IsPicture(); }));
    });
}

int32_t clsPage::CountCaptionsSelected() const
{
    return Traced("clsPage.CountCaptionsSelected", [&] {
        return static_cast<int32_t>(std::count_if(Elements().begin(), Elements().end(),
                                                  [](const auto& e) { return e->IsSelected() && e->IsCaption(); }));
    });
}

// Fills the array from index 1 and returns the number of selected elements, not the array's size.
// Selected ids 7 and 9 give {0, 7, 9} and a return value of 2, so callers loop from 1 up to and
// including the result.
int32_t clsPage::SelectedIDArray(std::vector<int32_t>& ids) const
{
    // Discards what the caller's vector held and leaves the unused entry at index 0, which is why
    // the return value subtracts 1.
    ids.assign(1, 0);
    for (const auto& e : Elements()) {
        if (e->IsSelected())
            ids.push_back(e->ID());
    }
    return static_cast<int32_t>(ids.size() - 1);
}

void clsPage::InstallClickers()
{
    Traced("clsPage.InstallClickers", [&] {
        for (const auto& e : Elements())
            e->AllocClicker();
    });
}

void clsPage::RemoveClickers()
{
    Traced("clsPage.RemoveClickers", [&] {
        for (const auto& e : Elements())
            e->FreeClicker();
    });
}

// Sets a label for every element, with an empty one for captions and for pictures while names are
// off. That is how switching names off wipes the labels set earlier.
void clsPage::ShowHidePictureNames()
{
    auto& window = GetPictureWindow();
    // A page that is not the window's current one must not write labels there.
    if (window.currentPage() != this)
        return;
    for (const auto& e : Elements()) {
        window.setClickerCaption(e->ClickerIndex(), e->IsPicture() && gUniqueInfo.ShowNames()
                                                        ? e->ImageClip()->SourceImage().FileName()
                                                        : std::string());
    }
}

// With several captions selected, the last one in element order fills the tab; with none, the tab
// is cleared.
void clsPage::RefreshCaptionTab()
{
    Traced("clsPage.RefreshCaptionTab", [&] {
        auto& panels = GetToolPanels();
        // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0
        // and an empty page never enters the loop.
        for (size_t p = Elements().size(); p-- > 0;) {
            if (Elements()[p]->IsCaption() && Elements()[p]->IsSelected()) {
                // The panels get a bare pointer, which does not keep the caption alive.
                panels.setCaption(Elements()[p]->Caption().get());
                return;
            }
        }
        panels.clearCaption();
    });
}

// Same choice as RefreshCaptionTab, made among the pictures: the last selected one wins, and no
// selected picture clears the tab.
void clsPage::RefreshPictureTab()
{
    Traced("clsPage.RefreshPictureTab", [&] {
        auto& panels = GetToolPanels();
        for (size_t p = Elements().size(); p-- > 0;) {
            if (Elements()[p]->IsPicture() && Elements()[p]->IsSelected()) {
                panels.setImageClip(Elements()[p]->ImageClip().get(), false);
                return;
            }
        }
        panels.clearImageClip();
    });
}
