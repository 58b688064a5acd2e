// Drawing the sheet's marks with cairo into a PDF, and writing them as SVG elements.
#include "SheetWriters.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/platform/AtomicFile.h"

namespace {

// Turns a laid-out Sheet into the bytes of a PDF or an SVG, and puts such bytes in a file. Both
// renderers walk the pages in order and keep the same drawing order within a page, boxes, then
// lines, then texts, so later marks cover earlier ones. The PDF path shares one cairo context
// across the pages and collects cairo's output in a string, while the SVG path only joins strings.
// Neither touches the disk: a caller renders first and then hands the finished bytes to
// writeSheetFile.
constexpr double kPi = 3.14159265358979323846;
// The space between pages on the SVG canvas.
constexpr double kSvgPageGap = 18;

// Cairo's write callback: closure is the string renderPdf passed in, and each call adds the next
// piece. The explicit length keeps zero bytes, which PDF data may hold.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void setColour(cairo_t* cr, const SheetColour& colour) {
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
}

void drawBox(cairo_t* cr, const SheetBox& box) {
    // A radius over half the shorter side would make the corner arcs overlap: a 40 by 20 box with
    // radius 15 gets 10.
    const double r = std::min(box.cornerRadius, std::min(box.width, box.height) / 2);
    const double right = box.x + box.width;
    const double bottom = box.y + box.height;
    // Starts without a current point, so no stray line leads into the first arc. The arcs then run
    // clockwise from the top right corner; cairo_arc joins each to the last with a straight side,
    // and closing the path adds the top one.
    cairo_new_sub_path(cr);
    cairo_arc(cr, right - r, box.y + r, r, -kPi / 2, 0);
    cairo_arc(cr, right - r, bottom - r, r, 0, kPi / 2);
    cairo_arc(cr, box.x + r, bottom - r, r, kPi / 2, kPi);
    cairo_arc(cr, box.x + r, box.y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
    setColour(cr, box.stroke);
    cairo_set_line_width(cr, box.lineWidth);
    cairo_stroke(cr);
}

void drawLine(cairo_t* cr, const SheetLine& line) {
    // With round caps a line whose two ends coincide still shows, as a dot.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, line.x1, line.y1);
    cairo_line_to(cr, line.x2, line.y2);
    setColour(cr, line.colour);
    cairo_set_line_width(cr, line.width);
    cairo_stroke(cr);
}

void drawText(cairo_t* cr, SheetFonts& fonts, const SheetText& text) {
    cairo_set_font_face(cr, fonts.cairoFace(text.face));
    cairo_set_font_size(cr, text.size);
    double x = text.x;
    // cairo_show_text starts at the current point, so other anchors are turned into a left edge
    // here: with x = 100 and an advance of 40, Centre starts at 80 and Right at 60.
    if (text.anchor != SheetAnchor::Left) {
        const double wide = fonts.advance(text.face, text.size, text.text);
        x -= text.anchor == SheetAnchor::Centre ? wide / 2 : wide;
    }
    setColour(cr, text.colour);
    cairo_move_to(cr, x, text.baseline);
    cairo_show_text(cr, text.text.c_str());
}

void drawPage(cairo_t* cr, SheetFonts& fonts, const SheetPage& page) {
    for (const SheetBox& box : page.boxes) drawBox(cr, box);
    for (const SheetLine& line : page.lines) drawLine(cr, line);
    for (const SheetText& text : page.texts) drawText(cr, fonts, text);
}

// ---- SVG -------------------------------------------------------------------------------

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string result = text;
    // The two fixed decimals ensure a point that stops the stripping, so 100.00 becomes "100." and
    // then "100", and 12.50 becomes "12.5". A tiny negative such as -0.001 ends as "-0" and is
    // returned as "0".
    result.erase(result.find_last_not_of('0') + 1);
    if (result.back() == '.') result.pop_back();
    return result == "-0" ? "0" : result;
}

// Works byte by byte, which is safe for UTF-8: the bytes of a multibyte character are never equal
// to one of these ASCII characters.
std::string escapeXml(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// Parts from 0 to 1 become 0 to 255, rounded: 0.5 gives 128. Alpha is not in the result; svgLine
// writes it as stroke-opacity.
std::string svgColour(const SheetColour& colour) {
    auto byte = [](double part) {
        return std::to_string(static_cast<int>(std::lround(part * 255)));
    };
    return "rgb(" + byte(colour.red) + "," + byte(colour.green) + "," + byte(colour.blue) + ")";
}

std::string svgBox(const SheetBox& box) {
    return "<rect x=\"" + number(box.x) + "\" y=\"" + number(box.y) + "\" width=\"" +
           number(box.width) + "\" height=\"" + number(box.height) + "\" rx=\"" +
           number(box.cornerRadius) + "\" fill=\"none\" stroke=\"" + svgColour(box.stroke) +
           "\" stroke-width=\"" + number(box.lineWidth) + "\"/>\n";
}

std::string svgLine(const SheetLine& line) {
    return "<line x1=\"" + number(line.x1) + "\" y1=\"" + number(line.y1) + "\" x2=\"" +
           number(line.x2) + "\" y2=\"" + number(line.y2) + "\" stroke=\"" +
           svgColour(line.colour) + "\" stroke-opacity=\"" + number(line.colour.alpha) +
           "\" stroke-width=\"" + number(line.width) + "\" stroke-linecap=\"round\"/>\n";
}

std::string svgText(const SheetText& text, const SheetFonts& fonts) {
    // Indexed by SheetAnchor's value, so the order must follow Left, Centre, Right. The viewer
    // does the aligning, so no text is measured here.
    static const char* const kAnchors[] = {"start", "middle", "end"};
    std::string element = "<text";
    if (!text.role.empty()) element += " class=\"" + text.role + "\"";
    element += " x=\"" + number(text.x) + "\" y=\"" + number(text.baseline) + "\" font-family=\"'" +
               escapeXml(fonts.family(text.face)) +
               "', Helvetica, Arial, sans-serif\" font-weight=\"" +
               std::to_string(fonts.weight(text.face)) + "\" font-size=\"" + number(text.size) +
               "\" text-anchor=\"" + kAnchors[static_cast<int>(text.anchor)] + "\" fill=\"" +
               svgColour(text.colour) + "\">" + escapeXml(text.text) + "</text>\n";
    return element;
}

}  // namespace

bool renderPdf(const Sheet& sheet, SheetFonts& fonts, std::string& pdf, std::string& error) {
    pdf.clear();
    // The surface writes into pdf until it is finished, so the string must outlive it.
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(&appendToString, &pdf, sheet.width, sheet.height);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "Word search puzzles");
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "wordsearch-grid");
    cairo_t* cr = cairo_create(surface);
    for (const SheetPage& page : sheet.pages) {
        drawPage(cr, fonts, page);
        // Ends this page and gives the next one a blank page to draw on.
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing writes out the rest of the document, so the status is read only after it, and
    // before the surface is released.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("the PDF could not be drawn: ") + cairo_status_to_string(status);
        return false;
    }
    return true;
}

std::string renderSvg(const Sheet& sheet, const SheetFonts& fonts) {
    const double pages = static_cast<double>(sheet.pages.size());
    // Gaps lie only between pages: three pages 800 high take 3 * 800 + 2 * 18 = 2436. The max
    // keeps an empty sheet from getting a negative gap.
    const double height = pages * sheet.height + std::max(0.0, pages - 1) * kSvgPageGap;
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        number(sheet.width) + "pt\" height=\"" + number(height) + "pt\" viewBox=\"0 0 " +
        number(sheet.width) + " " + number(height) + "\">\n<title>Word search puzzles</title>\n";
    for (std::size_t i = 0; i < sheet.pages.size(); ++i) {
        const SheetPage& page = sheet.pages[i];
        svg += "<g id=\"page-" + std::to_string(i + 1) +
               "\" class=\"page\" transform=\"translate(0 " +
               number(static_cast<double>(i) * (sheet.height + kSvgPageGap)) + ")\">\n";
        svg += "<rect class=\"paper\" x=\"0\" y=\"0\" width=\"" + number(sheet.width) +
               "\" height=\"" + number(sheet.height) +
               "\" fill=\"rgb(255,255,255)\" stroke=\"rgb(200,200,200)\" stroke-width=\"0.5\"/>\n";
        for (const SheetBox& box : page.boxes) svg += svgBox(box);
        for (const SheetLine& line : page.lines) svg += svgLine(line);
        for (const SheetText& text : page.texts) svg += svgText(text, fonts);
        svg += "</g>\n";
    }
    return svg + "</svg>\n";
}

bool writeSheetFile(const std::string& path, const std::string& bytes, std::string& error) {
    if (engine::writeFileAtomically(path, bytes)) return true;
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
}
