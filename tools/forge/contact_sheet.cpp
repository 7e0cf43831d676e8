/*
 * Lays captioned pictures out in a grid and renders them as one image. Adding a picture stores a
 * copy with the column and row it falls in, and drawing waits until the image is asked for.
 * Rendering changes nothing in the sheet, so one sheet can be rendered at several scales. The
 * cursor in _col and _row only moves forward, which keeps the stored cells in row order.
 */
#include "contact_sheet.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace quelmar::forge {

namespace {
// Captions start 2 pixels below the cell and are 5 tall, so 7 of these 8 rows are used.
constexpr int CAPTION_H = 8;

// Rows of three bits, top to bottom.
std::array<int, 5> glyph(char ch) {
    // The cast matters: toupper is undefined for negative char values other than EOF. Lower case
    // letters come out as capitals.
    switch (std::toupper(static_cast<unsigned char>(ch))) {
        case '0': return {7, 5, 5, 5, 7};
        case '1': return {2, 6, 2, 2, 7};
        case '2': return {7, 1, 7, 4, 7};
        case '3': return {7, 1, 7, 1, 7};
        case '4': return {5, 5, 7, 1, 1};
        case '5': return {7, 4, 7, 1, 7};
        case '6': return {7, 4, 7, 5, 7};
        case '7': return {7, 1, 1, 2, 2};
        case '8': return {7, 5, 7, 5, 7};
        case '9': return {7, 5, 7, 1, 7};
        case 'N': return {5, 7, 7, 7, 5};
        case 'E': return {7, 4, 6, 4, 7};
        case 'S': return {7, 4, 7, 1, 7};
        case 'W': return {5, 5, 7, 7, 5};
        case 'F': return {7, 4, 6, 4, 4};
        case 'M': return {5, 7, 7, 5, 5};
        case 'A': return {7, 5, 7, 5, 5};
        case 'B': return {6, 5, 6, 5, 6};
        case 'C': return {7, 4, 4, 4, 7};
        case 'D': return {6, 5, 5, 5, 6};
        case 'L': return {4, 4, 4, 4, 7};
        case 'K': return {5, 5, 6, 5, 5};
        case 'R': return {6, 5, 6, 5, 5};
        case 'T': return {7, 2, 2, 2, 2};
        case 'I': return {7, 2, 2, 2, 7};
        case 'O': return {7, 5, 5, 5, 7};
        case 'P': return {7, 5, 7, 4, 4};
        case 'G': return {7, 4, 5, 5, 7};
        case 'H': return {5, 5, 7, 5, 5};
        case 'U': return {5, 5, 5, 5, 7};
        case 'V': return {5, 5, 5, 5, 2};
        case 'X': return {5, 5, 2, 5, 5};
        case 'Y': return {5, 5, 2, 2, 2};
        case 'Z': return {7, 1, 2, 4, 7};
        case 'J': return {1, 1, 1, 5, 7};
        case 'Q': return {7, 5, 5, 7, 1};
        case '-': return {0, 0, 7, 0, 0};
        case '.': return {0, 0, 0, 0, 2};
        case ':': return {0, 2, 0, 2, 0};
        case '/': return {1, 1, 2, 4, 4};
        // An unknown character draws nothing but still takes up its place in the text.
        default: return {0, 0, 0, 0, 0};
    }
}
}  // namespace

ContactSheet::ContactSheet(int cell_w, int cell_h, int columns) : _cell_w(cell_w), _cell_h(cell_h), _columns(columns) {}

void ContactSheet::add(const Image& picture, const std::string& caption) {
    // The wrap happens before placing, not after, so a row that is exactly full does not open an
    // empty one below it.
    if (_col >= _columns) {
        _col = 0;
        ++_row;
    }
    _cells.push_back(Cell{picture, caption, _col, _row});
    ++_col;
}

void ContactSheet::break_row() {
    // The test makes repeated calls harmless: a second break on an empty row does nothing.
    if (_col > 0) {
        _col = 0;
        ++_row;
    }
}

void ContactSheet::draw_text(Image& on, int x, int y, const std::string& text, Rgba8 colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto rows = glyph(text[i]);
        for (int r = 0; r < 5; ++r) {
            for (int b = 0; b < 3; ++b) {
                // Bit 2 is the leftmost pixel: a row value of 6, binary 110, sets the first two
                // columns. Characters advance 4 pixels, 3 for the glyph and 1 for the gap, with no
                // wrapping at the cell's edge.
                if ((rows[static_cast<std::size_t>(r)] >> (2 - b)) & 1) {
                    on.set_pixel(x + static_cast<int>(i) * 4 + b, y + r, colour);
                }
            }
        }
    }
}

Image ContactSheet::image(int scale) const {
    // Cells are stored in row order, so the last one holds the highest row, and a trailing
    // break_row() adds no blank row. An empty sheet still gets one row.
    const int rows = _cells.empty() ? 1 : _cells.back().row + 1;
    const int pitch_w = _cell_w + 4;
    const int pitch_h = _cell_h + CAPTION_H + 4;
    // The extra 4 pixels close the right and bottom border. With 64-pixel cells and 13 columns the
    // width is 13 * 68 + 4 = 888.
    Image sheet(_columns * pitch_w + 4, rows * pitch_h + 4, Rgba8{40, 44, 40, 255});
    for (const Cell& cell : _cells) {
        const int x = 4 + cell.col * pitch_w;
        const int y = 4 + cell.row * pitch_h;
        // A checker under each picture shows its transparent pixels and its tile grid.
        for (int yy = 0; yy < _cell_h; ++yy) {
            for (int xx = 0; xx < _cell_w; ++xx) {
                const bool dark = ((xx / 8) + (yy / 8)) % 2 == 0;
                sheet.set_pixel(x + xx, y + yy, dark ? Rgba8{92, 112, 80, 255} : Rgba8{104, 124, 90, 255});
            }
        }
        // Pictures are aligned to the cell's lower right corner. One larger than its cell
        // therefore spills left and up.
        const int px = x + _cell_w - cell.picture.width();
        const int py = y + _cell_h - cell.picture.height();
        sheet.blend(cell.picture, IntRect{0, 0, cell.picture.width(), cell.picture.height()}, px, py);
        draw_text(sheet, x, y + _cell_h + 2, cell.caption, Rgba8{230, 226, 200, 255});
    }
    if (scale <= 1) {
        return sheet;
    }
    return sheet.scaled_nearest(sheet.width() * scale, sheet.height() * scale);
}

}  // namespace quelmar::forge
