#pragma once
// Draws the program graphics of the table in one flat style: rounded faces tinted with
// the tab's accent colour, a simple vector glyph or a short word in Liberation Sans.
// Needs a QGuiApplication (for the font).

#include <QColor>
#include <QImage>

#include "buildtools/ProgramGraphicsTable.h"

enum class GraphicFace { Ready, Depressed, Grey };

QColor TabAccent(GraphicTab tab);

// A face of a face-set row in one state; any other row ignores the state.
QImage DrawGraphic(const GraphicRow& row, GraphicFace state = GraphicFace::Ready);

// One sheet of every face set (ready, depressed, grey side by side) with its name, for a
// person to look over.
QImage DrawContactSheet();
