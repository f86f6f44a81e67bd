#pragma once
// What the model gives the frame's error report: the current album and the counts of the
// page on the canvas. Registered once at start-up.

void RegisterModelFrameServices();

// What the model gives the printer choice and the printer object: the settings PrinterName
// and SavePrnSettings of gUniqueInfo. Registered once at start-up.
void RegisterModelPrinterSettings();
