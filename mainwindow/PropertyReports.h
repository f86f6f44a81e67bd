#pragma once
// The picture window's property reports: a page's elements, and the properties of one
// caption or picture element, each as a message-box title and a text. They only read the
// model. Fields are separated by tabs, lines end with CR LF, lengths are in the current unit,
// and a report is cut to its first 1024 characters.

#include <cstdint>
#include <string>

class clsPage;
class clsPageElement;

struct PropertyReport {
    std::string title;
    std::string text;
};

// A length in twips in the current unit, written "####0.0#" (2.0, 1.5, 1.23).
std::string FormatUnitValue(double twips);

// The elements of the page from the top of the z-order down, at most 31 ("Blank Page" when
// it has none).
PropertyReport PageReport(const clsPage& page);
// The element's caption or picture.
PropertyReport CaptionReport(const clsPageElement& element);
PropertyReport PictureReport(const clsPageElement& element);

// The three commands: the report in a plain message box. PageProperties takes the page of
// that ordinal in the current album; the other two the right-clicked element.
void PageProperties(int32_t ordinal);
void CaptionProperties(const clsPageElement& element);
void PictureProperties(const clsPageElement& element);
