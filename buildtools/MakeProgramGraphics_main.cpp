// Draws every program graphic of the table. Usage:
//   MakeProgramGraphics <ProgramGraphics folder> <stored pictures source> <contact sheet png>
// Files go to the folder; the pictures stored with windows go into the source file as PNG
// bytes, so they are compiled into the program; the contact sheet is for a person.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

#include "buildtools/ProgramGraphicsDraw.h"
#include "buildtools/ProgramGraphicsTable.h"

namespace {

// Takes the format from the file name: .jpg in any letter case is written as JPEG at quality 95,
// anything else as PNG, where -1 leaves the compression to Qt. A failure is reported here and
// returned, so the caller can go on with the other files.
bool Save(const QImage& image, const QString& path)
{
    const bool jpg = path.endsWith(".jpg", Qt::CaseInsensitive);
    if (!image.save(path, jpg ? "JPG" : "PNG", jpg ? 95 : -1)) {
        std::fprintf(stderr, "MakeProgramGraphics: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

QByteArray PngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Rewrites the file only when its text changes, so the program is not rebuilt for nothing.
bool WriteIfChanged(const QString& path, const QByteArray& text)
{
    QFile in(path);
    // A file that is missing or cannot be read fails the open and falls through to the write
    // below.
    if (in.open(QIODevice::ReadOnly) && in.readAll() == text)
        return true;
    in.close();
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size()) {
        std::fprintf(stderr, "MakeProgramGraphics: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Builds two texts side by side, the byte arrays and the table rows that name them, and joins them
// at the end because the arrays must be declared before the table uses them.
QByteArray StoredPicturesSource()
{
    QByteArray src = "// Made by MakeProgramGraphics: the pictures stored with windows, as PNG bytes.\n"
                     "#include \"controls/StoredPictures.h\"\n\nnamespace {\n";
    QByteArray table = "constexpr StoredPictureBytes kStored[] = {\n";
    int n = 0;
    for (const GraphicRow& row : ProgramGraphicsTable()) {
        if (row.kind != GraphicKind::Stored)
            continue;
        const QByteArray png = PngBytes(DrawGraphic(row));
        src += "constexpr unsigned char kData" + QByteArray::number(n) + "[] = {";
        for (int i = 0; i < png.size(); ++i) {
            if (i % 24 == 0)
                src += "\n    ";
            // The cast keeps bytes above 127 positive: the first byte of a PNG is written as 137,
            // not -119, which a braced unsigned char array would refuse.
            src += QByteArray::number(uint8_t(png[i])) + ",";
        }
        src += "\n};\n";
        table += "    {\"" + QByteArray(row.name) + "\", kData" + QByteArray::number(n) + ", sizeof kData"
               + QByteArray::number(n) + "},\n";
        // Counts stored rows only, so the array numbers run without gaps.
        ++n;
    }
    table += "};\n";
    src += table + "} // namespace\n\nstd::span<const StoredPictureBytes> StoredPictureTable()\n{\n    return kStored;\n}\n";
    return src;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: MakeProgramGraphics <folder> <stored source> <contact sheet>\n");
        return 2;
    }
    // Must be set before the application object, which picks its platform plugin when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    bool ok = true;
    for (const GraphicRow& row : ProgramGraphicsTable()) {
        if (row.kind == GraphicKind::Stored)
            continue;
        const std::vector<std::string> files = GraphicFileNames(row);
        if (IsFaceKind(row.kind)) {
            // The states must stand in the order of the names in files, since both share the
            // index. Save comes left of && so that an earlier failure does not skip the remaining
            // pictures.
            const GraphicFace states[] = {GraphicFace::Ready, GraphicFace::Depressed, GraphicFace::Grey};
            for (size_t i = 0; i < 3; ++i)
                ok = Save(DrawGraphic(row, states[i]), folder + "/" + QString::fromStdString(files[i])) && ok;
        } else {
            ok = Save(DrawGraphic(row), folder + "/" + QString::fromStdString(files[0])) && ok;
        }
    }
    ok = WriteIfChanged(QString::fromLocal8Bit(argv[2]), StoredPicturesSource()) && ok;
    ok = Save(DrawContactSheet(), QString::fromLocal8Bit(argv[3])) && ok;
    return ok ? 0 : 1;
}
