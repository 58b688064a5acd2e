// The two forms of a printed sheet. The PDF is drawn by cairo with the game's faces,
// one sheet page to a PDF page. The SVG is written as plain SVG text, the pages one
// below the other on a single canvas, each a <g class="page"> group, and every letter
// its own <text> element (class "cell" on a puzzle grid, "key-cell" on an answer key),
// so the sheet can be searched, edited or restyled as text.
#pragma once

#include <string>

#include "SheetFonts.h"
#include "SheetLayout.h"

// The sheet as a PDF document; false with cairo's reason.
bool renderPdf(const Sheet& sheet, SheetFonts& fonts, std::string& pdf, std::string& error);

std::string renderSvg(const Sheet& sheet, const SheetFonts& fonts);

// Puts bytes in the file at path in one step (a failed write leaves any old file as it
// was); false with a message naming the file and the reason.
bool writeSheetFile(const std::string& path, const std::string& bytes, std::string& error);
