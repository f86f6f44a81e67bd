/*
 * Turns an engine error number into its text and throws it as an error. Both raising functions get
 * their text from one lookup, which scans a constant table and puts the object's name in the row's
 * placeholder. They differ in what they throw: one hands number, text and source to RaiseError,
 * the other builds the VLError itself so that it can also carry a file. The table is never written
 * to, so lookups share no changing state.
 */
#include "platform/db/DbErrors.h"

#include <unistd.h>

#include "platform/VLError.h"

namespace vldb {

namespace {

struct Entry {
    int32_t number;
    // Only the first "|" is filled in, so a description can name one object at most.
    const char* text;
};

// The descriptions the engine gives; "|" stands for the object named.
constexpr Entry kDescriptions[] = {
    {kErrOverflow, "Overflow"},
    {kErrTypeMismatch, "Type mismatch"},
    {kErrInvalidUseOfNull, "Invalid use of Null"},
    {kErrReserved, "Reserved error (|); there is no message for this error."},
    {kErrInvalidArgument, "Invalid argument."},
    {kErrTableExists, "Table '|' already exists."},
    {kErrNoCurrentIndex, "Operation invalid without a current index."},
    {kErrUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit."},
    {kErrNoCurrentRecord, "No current record."},
    {kErrDuplicateKey,
     "The changes you requested to the table were not successful because they would create "
     "duplicate values in the index, primary key, or relationship. Change the data in the field "
     "or fields that contain duplicate data, remove the index, or redefine the index to permit "
     "duplicate entries and try again."},
    {kErrFileNotFound, "Could not find file '|'."},
    {kErrDiskFull, "Not enough space on disk."},
    {kErrReadOnly, "Cannot update. Database or object is read-only."},
    {kErrNotValidPassword, "Not a valid password."},
    {kErrNoTransaction,
     "You tried to commit or rollback a transaction without first beginning a transaction."},
    {kErrNewerFormat, "The database '|' was made by a newer version of the program."},
    {kErrDiskError, "Disk or network error."},
    {kErrInvalidPath, "'|' isn't a valid path."},
    {kErrFileInUse, "Could not use '|'; file already in use."},
    {kErrDatabaseDamaged,
     "Cannot open database '|'. It may not be a database that your application recognizes, or "
     "the file may be corrupt."},
    {kErrNoPermission,
     "The database engine cannot open the file '|'. It is already opened exclusively by another "
     "user, or you need permission to view its data."},
    {kErrTooFewParameters, "Too few parameters. Expected |."},
    {kErrCharactersAfterEnd, "Characters found after end of SQL statement."},
    {kErrInvalidOperation, "Invalid operation."},
    {kErrSyntax, "Syntax error in query expression '|'."},
    {kErrNoSuchTable,
     "The database engine cannot find the input table or query '|'. Make sure it exists and "
     "that its name is spelled correctly."},
    {kErrFieldCantBeUpdated, "Field '|' can't be updated."},
    {kErrFieldTooSmall,
     "The field is too small to accept the amount of data you attempted to add. Try inserting "
     "or pasting less data."},
    {kErrRecordDeleted, "Record is deleted."},
    {kErrFieldExists, "Cannot define field '|' more than once."},
    {kErrDatabaseExists, "Database already exists."},
    {kErrItemNotFound, "Item not found in this collection."},
    {kErrIndexExists, "Index already exists."},
    {kErrRequired,
     "The field '|' cannot contain a Null value because the Required property for this field "
     "is set to True. Enter a value in this field."},
    {kErrNumericOverflow, "Numeric field overflow."},
    {kErrLockedElsewhere,
     "You attempted to open a database that is already opened exclusively by user 'Admin' on "
     "machine '|'. Try again when the database is available."},
    {kErrNotAlbumDatabase, "Unrecognized database format '|'."},
    {kErrObjectClosed, "Object invalid or no longer set."},
    {kErrConversion, "Data type conversion error."},
    {kErrCriteriaMismatch, "Data type mismatch in criteria expression."},
    {kErrNotAnIndex, "'|' isn't an index in this table."},
};

std::string HostName()
{
    // Zero-filled, and the call below is given one byte less, so the last byte stays zero: a name
    // cut off at 255 bytes still ends properly.
    char host[256] = {};
    // A failed call yields a usable name instead of an error, so the description being built still
    // reaches the caller.
    if (gethostname(host, sizeof host - 1) != 0)
        return "localhost";
    return host;
}

}  // namespace

// The first row with the number wins. A row without "|" ignores the object; an empty object leaves
// empty quotes, as in "Table '' already exists."
std::string DbErrorDescription(int32_t number, std::string_view object)
{
    for (const Entry& e : kDescriptions) {
        if (e.number != number)
            continue;
        std::string text = e.text;
        const auto bar = text.find('|');
        if (bar != std::string::npos) {
            // The lock error names this machine, whatever object the caller passed.
            const std::string name = number == kErrLockedElsewhere ? HostName() : std::string(object);
            // The text is not searched again after this, so a "|" inside a path or table name
            // stays as it is.
            text.replace(bar, 1, name);
        }
        return text;
    }
    // A number without a row becomes the object of the reserved error: 9999 gives "Reserved error
    // (9999); there is no message for this error." The caller's object is dropped. The
    // kErrReserved row must stay in the table, or this call would recurse without end.
    return DbErrorDescription(kErrReserved, std::to_string(number));
}

void RaiseDbError(int32_t number, const std::string& source, std::string_view object)
{
    RaiseError(number, DbErrorDescription(number, object), source);
}

// The file is kept apart from the text: it shows in the description only if the caller passes it
// as the object too, as OpenLocked does.
void RaiseDbFileError(int32_t number, const std::string& source, const std::string& file, std::string_view object)
{
    VLError error(number, DbErrorDescription(number, object), source);
    // Must be set before the throw, since RaiseError as used above takes no file.
    error.file = file;
    throw error;
}

}  // namespace vldb
