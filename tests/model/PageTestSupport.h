#pragma once
// A page of the current album with elements made as the picture window makes them, from
// generated picture files.

#include <QDir>

#include "ModelTestSupport.h"
#include "common/PictureFiles.h"
#include "model/clsCaption.h"
#include "model/clsImageClip.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"

namespace modeltest {

class PageTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        LoadCurrentAlbum();
        page = gCurrentAlbum->PageByOrdinal(1);
    }

    void TearDown() override
    {
        page.reset();
        ModelTest::TearDown();
    }

    // A picture file of that size in a folder below the program folder (made as needed).
    std::string PictureFile(const std::string& relative, int32_t w = 400, int32_t h = 300,
                            int32_t kind = pictest::kPng)
    {
        const std::string path = Folder() + "/" + relative;
        QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/'))));
        if (!QFile::exists(QString::fromStdString(path)))
            pictest::WritePicture(path, w, h, kind);
        return path;
    }

    std::shared_ptr<clsPageElement> AddPicture(const std::string& path, float left = 1000, float top = 1200)
    {
        page->AddPageElement(1, left, top, path, "");
        return page->PageElementByZOrder(page->PageElementCount());
    }

    std::shared_ptr<clsPageElement> AddCaption(const std::string& text, float left = 2000, float top = 3000)
    {
        page->AddPageElement(2, left, top, "", text);
        return page->PageElementByZOrder(page->PageElementCount());
    }

    // A square picture printed that wide (and so that high).
    std::shared_ptr<clsPageElement> AddSquarePicture(double width)
    {
        auto element = AddPicture(PictureFile("Pictures/square.png", 100, 100));
        element->ImageClip()->RenderWidth(width);
        return element;
    }

    // The element IDs in the page object's order.
    std::vector<int32_t> Order() const
    {
        std::vector<int32_t> ids;
        for (int32_t i = 1; i <= page->PageElementCount(); ++i)
            ids.push_back(page->PageElementByZOrder(i)->ID());
        return ids;
    }

    // Each element's stored ZOrder is its place in the page object.
    void ExpectStoredOrder()
    {
        for (int32_t i = 1; i <= page->PageElementCount(); ++i) {
            EXPECT_EQ(page->PageElementByZOrder(i)->ZOrder(), i);
            EXPECT_EQ(Raw("tblPageElement", page->PageElementByZOrder(i)->ID(), "ZOrder"), vldb::Value(i));
        }
    }

    std::shared_ptr<clsPage> page;
};

}  // namespace modeltest
