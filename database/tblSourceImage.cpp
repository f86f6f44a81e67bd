/*
 * Records picture files and converts their folders between the absolute form and the stored form,
 * which is relative inside the program folder.
 */
#include "database/tblSourceImage.h"

#include <QDir>

#include "frame/modCommon.h"

RecordModule tblSourceImage{"tblSourceImage"};

int32_t tblSourceImageCreate(const std::string& fileName, const std::string& folder)
{
    return tblSourceImage.Trace(tblSourceImage.Member("Create"), [&] {
        // The folder is written as given, so conversion to the stored form is up to the caller.
        return tblSourceImage.AddRow({{"Name", " "}, {"FileName", fileName}, {"Path", folder}, {"Notes", " "}});
    });
}

namespace {

std::string Trimmed(const std::string& text)
{
    return QString::fromStdString(text).trimmed().toStdString();
}

}  // namespace

std::string SourceImageStoredPath(const std::string& folder)
{
    // Cleaning both paths drops trailing slashes and dot segments, so equal folders compare equal.
    const QString program = QDir::cleanPath(QString::fromStdString(ProgramFolder()));
    const QString given = QDir::cleanPath(QString::fromStdString(folder));
    if (given == program)
        return " ";
    // The added slash keeps /opt/album2 from counting as inside /opt/album; /opt/album/pics is
    // stored as pics.
    if (given.startsWith(program + "/"))
        return given.mid(program.size() + 1).toStdString();
    return folder;
}

std::optional<std::string> SourceImageFolder(const std::string& storedPath)
{
    // Trimming turns the stored " " into an empty string, which the test below takes as the
    // program folder.
    const std::string path = Trimmed(storedPath);
    const QString program = QDir::cleanPath(QString::fromStdString(ProgramFolder()));
    if (path.empty())
        return program.toStdString();
    if (path.front() == '/')
        return path;
    // Cleaning resolves ".." before the prefix test, so ../other is seen to lie outside.
    const QString resolved = QDir::cleanPath(program + "/" + QString::fromStdString(path));
    if (resolved != program && !resolved.startsWith(program + "/"))
        return std::nullopt;
    return resolved.toStdString();
}
