#pragma once
// The rows a new album database starts with, written through the record modules open on an
// empty database at the current schema: the two units (inches, centimetres), the settings
// row, the first named caption format, the global default format made from it, and a first
// album with its own default format and its first page. The template maker fills the
// template with it; tests fill their databases the same way.

#include <cstdint>

// The album the filling makes; it is the settings' LastAlbumID.
inline constexpr int32_t kFirstAlbumID = 1;

void FillNewAlbumDatabase();

// Twips in one inch and in one centimetre, as the unit rows hold them.
inline constexpr double kTwipsPerInch = 1440.0;
inline constexpr double kTwipsPerCentimetre = 567.0;
