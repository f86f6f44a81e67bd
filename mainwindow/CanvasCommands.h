#pragma once
// Connects the picture window to the commands built beside it: the hot keys, the print
// preview, files dropped from the file manager onto the canvas or a hit label, the locked
// notice's click, and the page commands the panels reach through the window registry.

class frmMain;

void InstallCanvasCommands(frmMain& window);
