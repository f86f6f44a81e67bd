// CD bundle: an album of 200 pictures of 3 MB each, in a folder outside the program folder,
// packed by the Create CD Bundle window as the user runs it (validation pass, copies into the
// staging folder, the bundle database's transaction, the check, the flush to disk and the
// publishing rename). Beside it, in the same run and on the same files: std::filesystem::
// copy_file of the 200 files into a fresh folder, without and with the flush to disk that the
// bundle makes before it is published. Figures are MB of picture files per second.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchCommon.h"
#include "database/AlbumSchema.h"
#include "frame/MessageBox.h"
#include "frame/modCommon.h"
#include "frame/modCommonDB.h"
#include "platform/db/DbEngine.h"
#include "platform/db/DbPassword.h"
#include "tests/common/AlbumFixture.h"
#include "utilities/ListsAndNames.h"
#include "utilities/frmCD.h"
#include "utilities/modVLUtilities.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPictures = 200;
constexpr int kPictureBytes = 3 * 1024 * 1024;

void WriteFile(const std::string& path, const std::vector<char>& bytes)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void Sync(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The reference: the same files copied one by one into a new folder.
void CopyAll(const std::vector<std::string>& files, const std::string& to, bool flush)
{
    fs::remove_all(to);
    fs::create_directory(to);
    for (const std::string& file : files) {
        const fs::path target = fs::path(to) / fs::path(file).filename();
        fs::copy_file(file, target);
        if (flush)
            Sync(target.string(), O_RDONLY);
    }
    if (flush)
        Sync(to, O_RDONLY | O_DIRECTORY);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir root;
    const std::string program = root.path().toStdString() + "/program";
    const std::string pictures = root.path().toStdString() + "/pictures";
    fs::create_directories(program + "/MasterDB");
    fs::create_directories(pictures);
    OverrideProgramFolder(program);
    SetMessageSink([](const std::string& title, const std::string& text) {
        std::fprintf(stderr, "box %s: %s\n", title.c_str(), text.c_str());
    });
    SetQuestionSink([](const std::string&, const std::string&) { return true; });

    // The template: the settings row and a first album, as an installation's template has them.
    {
        vldb::Database master =
            vldb::Database::create(program + "/MasterDB/VLPA.mdb", vldb::AlbumDatabasePassword());
        CreateAlbumTables(master);
        vldb::TableCursor settings = master.openTable("tblUniqueInfo");
        settings.addNew();
        settings.setField("LastAlbumID", vldb::Value(int32_t{1}));
        settings.setField("UnitID", vldb::Value(int32_t{1}));
        settings.update();
        albumfixture::Writer(master).album("My Album");
    }
    fs::copy_file(program + "/MasterDB/VLPA.mdb", program + "/VLPA.mdb");
    SetUtilitiesPaths();
    if (VLDBOpenReopen(gDatabase, gMainDBPath, false) != -1)
        return 1;

    // 200 pictures on 20 pages, each file of its own bytes.
    std::vector<std::string> files;
    {
        albumfixture::Writer w(gDatabase);
        const int32_t album = w.album("Two hundred pictures");
        std::vector<char> bytes(kPictureBytes);
        uint32_t x = 7;
        for (char& b : bytes) {
            x = x * 1103515245u + 12345u;
            b = char(x >> 24);
        }
        int32_t page = 0;
        for (int i = 0; i < kPictures; ++i) {
            if (i % 10 == 0)
                page = w.page(album, i / 10 + 1);
            const std::string name = "picture" + std::to_string(i) + ".jpg";
            bytes[0] = char(i);
            bytes[1] = char(i >> 8);
            WriteFile(pictures + "/" + name, bytes);
            files.push_back(pictures + "/" + name);
            w.picture(page, i % 10 + 1, w.image(pictures, name));
        }
    }
    const double megabytes = double(kPictures) * kPictureBytes / (1024.0 * 1024.0);
    std::printf("CD bundle of %d pictures, %.0f MB in all\n", kPictures, megabytes);

    const std::string referenceFolder = root.path().toStdString() + "/reference";
    const double plain = bench::TimeBest(2, [&] { CopyAll(files, referenceFolder, false); });
    const double flushed = bench::TimeBest(2, [&] { CopyAll(files, referenceFolder, true); });
    fs::remove_all(referenceFolder);

    const double bundled = bench::TimeBest(2, [&] {
        fs::remove_all(program + "/CDBundle");
        frmCD window;
        window.PrepareFromButtonBar();
        window.cboSourceAlbum->setCurrentIndex(window.cboSourceAlbum->findText("Two hundred pictures"));
        window.cmdBundle_Click();
        if (window.txtDestinationMDB->text().isEmpty()) {
            std::fprintf(stderr, "%s\n", window.txtOut->toPlainText().toStdString().c_str());
            std::exit(1);
        }
    });

    std::printf("%-44s %8.1f MB/s  (%.2f s)\n", "copy_file, no flush", megabytes / plain, plain);
    std::printf("%-44s %8.1f MB/s  (%.2f s)\n", "copy_file, flushed to disk", megabytes / flushed, flushed);
    std::printf("%-44s %8.1f MB/s  (%.2f s)\n", "Create CD Bundle (validation, copy, publish)", megabytes / bundled,
                bundled);
    std::printf("bundle / flushed copy_file time: %.2f\n", bundled / flushed);
    CloseDatabaseDB(gDatabase);
    return 0;
}
