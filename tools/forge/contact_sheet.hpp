#pragma once

#include <string>
#include <vector>

#include "engine/image.hpp"

namespace quelmar::forge {

// A grid of pictures on a dark cloth with a number under each, for people to judge the art.
class ContactSheet {
public:
    ContactSheet(int cell_w, int cell_h, int columns);

    void add(const Image& picture, const std::string& caption);
    // Starts a new row (between groups).
    void break_row();
    Image image(int scale = 1) const;

    // Digits and a few letters in a 3 x 5 pixel font.
    static void draw_text(Image& on, int x, int y, const std::string& text, Rgba8 colour);

private:
    struct Cell {
        Image picture;
        std::string caption;
        int col;
        int row;
    };
    int _cell_w;
    int _cell_h;
    int _columns;
    int _col = 0;
    int _row = 0;
    std::vector<Cell> _cells;
};

}  // namespace quelmar::forge
