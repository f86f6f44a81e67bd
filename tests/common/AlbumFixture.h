#pragma once
// Generated albums for the copy tests and the copy benchmark (no test framework here): an
// album of any number of pages and elements with what real albums hold (framed and shaped
// pictures, formatted captions, background elements, Null fields, non-ASCII text, several
// pictures of one file), written straight through the engine; and the album read back as text
// lines in which every ID is replaced by the row's place in the album, so two copies of one
// album read the same wherever their rows were numbered.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/db/DbEngine.h"

namespace albumfixture {

using vldb::Value;

struct Writer {
    explicit Writer(vldb::Database& db)
        : albums(db.openTable("tblAlbum")), pages(db.openTable("tblPage")), elements(db.openTable("tblPageElement")),
          captions(db.openTable("tblCaption")), extras(db.openTable("tblCaptionExtra")),
          clips(db.openTable("tblImageClip")), frames(db.openTable("tblImageFrame")),
          images(db.openTable("tblSourceImage"))
    {
    }

    static int32_t Add(vldb::TableCursor& t, const std::vector<std::pair<std::string, Value>>& fields)
    {
        t.addNew();
        for (const auto& [name, value] : fields)
            t.setField(name, value);
        t.update();
        t.moveToLastModified();
        return t.field("ID").toInt32();
    }

    int32_t album(const std::string& name, bool deleted = false, int16_t red = 10, int16_t green = 20,
                  int16_t blue = 30)
    {
        return Add(albums, {{"Name", name},
                            {"WhenCreated", QDateTime(QDate(2009, 2, 11), QTime(10, 30, 0))},
                            {"Notes", Value()},
                            {"DefBgTransparent", false},
                            {"DefBgRed", red},
                            {"DefBgGreen", green},
                            {"DefBgBlue", blue},
                            {"DefCaptionStyleID", int32_t(3)},
                            {"DefPageNumber", int32_t(2)},
                            {"PageOfPage", true},
                            {"IsDeleted", deleted}});
    }
    int32_t page(int32_t albumID, int32_t ordinal, bool transparent = false)
    {
        return Add(pages, {{"AlbumID", albumID},
                           {"Ordinal", ordinal},
                           {"BgTransparent", transparent},
                           {"BgRed", int16_t(ordinal % 256)},
                           {"BgGreen", int16_t(7)},
                           {"BgBlue", int16_t(200)},
                           {"Locked", ordinal % 5 == 0},
                           {"IsPortrait", ordinal % 2 == 0}});
    }
    int32_t element(int32_t pageID, int32_t zOrder, int32_t type)
    {
        return Add(elements, {{"PageID", pageID}, {"ZOrder", zOrder}, {"ElType", type}});
    }
    int32_t image(const std::string& path, const std::string& fileName, const std::string& name = "picture")
    {
        return Add(images, {{"Name", name}, {"FileName", fileName}, {"Path", path}, {"Notes", Value()}});
    }
    int32_t clip(int32_t elementID, int32_t imageID, int32_t shape = 0)
    {
        return Add(clips, {{"PageElementID", elementID},
                           {"SourceImageID", imageID},
                           {"CropTop", int32_t(3)},
                           {"CropLeft", int32_t(4)},
                           {"CropHeight", int32_t(300 + shape)},
                           {"CropWidth", int32_t(400)},
                           {"RenderTop", 1440.5},
                           {"RenderLeft", 720.25},
                           {"RenderWidth", 2880.0},
                           {"Rotate", int32_t(shape % 4)},
                           {"FlipH", shape % 2 == 1},
                           {"MakeGray", false},
                           {"Brightness", shape % 3 == 0 ? Value() : Value(0.25)},
                           {"ShapeNumber", shape}});
    }
    int32_t frame(int32_t clipID, int16_t red, double thickness)
    {
        return Add(frames, {{"ImageClipID", clipID}, {"Red", red}, {"Green", int16_t(1)}, {"Blue", int16_t(2)},
                            {"Thickness", thickness}});
    }
    int32_t caption(int32_t elementID, const std::string& text)
    {
        return Add(captions, {{"PageElementID", elementID}, {"CaptionStyleID", Value()}, {"Top", 100.0},
                              {"Left", 200.0}, {"Text", text}});
    }
    int32_t extra(int32_t captionID, int32_t alignment)
    {
        return Add(extras, {{"CaptionID", captionID},
                            {"BgTransparent", alignment == 2},
                            {"FgRed", int16_t(255)},
                            {"FontName", std::string("Liberation Sans")},
                            {"FontSize", 12.5},
                            {"FontBold", alignment == 3},
                            {"Margin", Value()},
                            {"Alignment", alignment}});
    }

    // One picture element with its clip, frame and picture file.
    int32_t picture(int32_t pageID, int32_t zOrder, int32_t imageID, bool background = false, int32_t shape = 0)
    {
        const int32_t el = element(pageID, zOrder, background ? 101 : 1);
        frame(clip(el, imageID, shape), int16_t(zOrder), shape ? 0.0 : 36.5);
        return el;
    }
    int32_t text(int32_t pageID, int32_t zOrder, const std::string& words, bool background = false)
    {
        const int32_t el = element(pageID, zOrder, background ? 102 : 2);
        extra(caption(el, words), 1 + zOrder % 3);
        return el;
    }

    vldb::TableCursor albums, pages, elements, captions, extras, clips, frames, images;
};

// An album of pageCount pages with elementsPerPage elements each: pictures (every fourth one
// shaped, every seventh a background element) over a pool of picture files smaller than the
// picture count, so files are shared; captions with non-ASCII, formatted text. Every third page
// shows the album's background. Returns the album ID.
inline int32_t MakeAlbum(vldb::Database& db, const std::string& name, int32_t pageCount, int32_t elementsPerPage)
{
    db.beginTrans();
    Writer w(db);
    const int32_t albumID = w.album(name);
    std::vector<int32_t> files;
    for (int i = 0; i < 40; ++i)
        files.push_back(w.image("/home/user/Pictures/" + std::to_string(i % 7), "photo" + std::to_string(i) + ".jpg"));
    int32_t picture = 0;
    for (int32_t p = 1; p <= pageCount; ++p) {
        const int32_t pageID = w.page(albumID, p, p % 3 == 0);
        for (int32_t z = 1; z <= elementsPerPage; ++z) {
            if (z % 3 == 0)
                w.text(pageID, z, "Grüße aus Köln, 日本 " + std::to_string(p) + "." + std::to_string(z), z % 7 == 0);
            else
                w.picture(pageID, z, files[size_t(picture++) % files.size()], z % 7 == 0, z % 4 == 0 ? z : 0);
        }
    }
    db.commitTrans();
    return albumID;
}

inline std::string Text(const Value& v)
{
    return v.isNull() ? std::string("<null>") : v.toString();
}

// Every field of the current row but the named ones, "name=value" joined by " | ".
inline std::string RowText(const vldb::Recordset& rs, const std::vector<std::string>& skip)
{
    std::string line;
    for (int32_t i = 0; i < rs.fieldCount(); ++i) {
        const std::string name = rs.fieldName(i);
        if (std::find(skip.begin(), skip.end(), name) != skip.end())
            continue;
        line += " | " + name + "=" + Text(rs.field(i));
    }
    return line;
}

// The album as lines: the album row without ID and Name, each page by its place, each element
// by page and place, each dependent row under its element, the picture file by folder and name.
inline std::vector<std::string> AlbumRows(vldb::Database& db, int32_t albumID)
{
    using vldb::RecordsetType;
    std::vector<std::string> lines;
    const auto query = [&](const std::string& sql, int32_t key) {
        return db.openRecordset(sql, {key}, RecordsetType::Snapshot);
    };
    vldb::Recordset album = query("SELECT * FROM tblAlbum WHERE ID = ?", albumID);
    if (album.eof())
        return lines;
    lines.push_back("album" + RowText(album, {"ID", "Name"}));
    int32_t pageNo = 0;
    for (vldb::Recordset page = query("SELECT * FROM tblPage WHERE AlbumID = ? ORDER BY Ordinal, ID", albumID);
         !page.eof(); page.moveNext()) {
        const std::string p = "page " + std::to_string(++pageNo);
        lines.push_back(p + RowText(page, {"ID", "AlbumID"}));
        int32_t elNo = 0;
        for (vldb::Recordset el =
                 query("SELECT * FROM tblPageElement WHERE PageID = ? ORDER BY ZOrder, ID", page.field("ID").toInt32());
             !el.eof(); el.moveNext()) {
            const std::string e = p + " element " + std::to_string(++elNo);
            const int32_t elID = el.field("ID").toInt32();
            lines.push_back(e + RowText(el, {"ID", "PageID"}));
            for (vldb::Recordset c = query("SELECT * FROM tblCaption WHERE PageElementID = ?", elID); !c.eof();
                 c.moveNext()) {
                lines.push_back(e + " caption" + RowText(c, {"ID", "PageElementID"}));
                for (vldb::Recordset x =
                         query("SELECT * FROM tblCaptionExtra WHERE CaptionID = ?", c.field("ID").toInt32());
                     !x.eof(); x.moveNext())
                    lines.push_back(e + " format" + RowText(x, {"ID", "CaptionID"}));
            }
            for (vldb::Recordset c = query("SELECT * FROM tblImageClip WHERE PageElementID = ?", elID); !c.eof();
                 c.moveNext()) {
                std::string file = "<no file>";
                vldb::Recordset s = query("SELECT * FROM tblSourceImage WHERE ID = ?", c.field("SourceImageID").isNull()
                                                                                         ? -1
                                                                                         : c.field("SourceImageID").toInt32());
                if (!s.eof())
                    file = RowText(s, {"ID"});
                lines.push_back(e + " clip" + RowText(c, {"ID", "PageElementID", "SourceImageID"}) + " file" + file);
                for (vldb::Recordset f =
                         query("SELECT * FROM tblImageFrame WHERE ImageClipID = ?", c.field("ID").toInt32());
                     !f.eof(); f.moveNext())
                    lines.push_back(e + " frame" + RowText(f, {"ID", "ImageClipID"}));
            }
        }
    }
    return lines;
}

}  // namespace albumfixture
