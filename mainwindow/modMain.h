#pragma once
// The start-up steps of the main program that bring the album database into use.

// Restores a missing or empty album database from the backup or the template, opens it
// (or the one named on the command line), brings it to the current schema and opens every
// table. A database that cannot be opened ends the program.
void MainOpenDB();
