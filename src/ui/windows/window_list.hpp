#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/color.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "ui/ui_style.hpp"

namespace quelmar {

class Node;
class StyleBoxFlat;

// The scrolling list of the game windows: rows of rounded panels, cleared and refilled as the
// window's state changes. Only vertical scrolling; rows are as wide as the list.
class WindowList : public ScrollContainer {
public:
    enum class RowStyle { window, shop, gold };
    static constexpr Color ROW_FILL = UIStyle::BG2;
    static constexpr Color ROW_BORDER{1, 1, 1, 0.06f};
    static constexpr Color SHOP_ROW_FILL{0.1f, 0.105f, 0.14f, 0.9f};
    static constexpr Color SHOP_ROW_BORDER{1, 1, 1, 0.05f};
    static constexpr float ROW_RADIUS = 8;
    static constexpr Color REFUSAL{1, 0.6f, 0.4f};
    static constexpr Color CONFIRM{0.7f, 1, 0.7f};

    explicit WindowList(int separation = 4, std::string name = "WindowList");

    // Takes every row out. Refills run inside the handler of a button in a row, so the rows
    // are detached and freed only at the next clear.
    void clear();
    // While it lives, the rows are held off the tree, so that what is added or changed there
    // does not make the window measure itself again for each control (a long list would cost
    // the square of its length); they rejoin the list whole at its end.
    class Hold {
    public:
        explicit Hold(WindowList& list);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        VBoxContainer& rows() const { return *_list._rows; }

    protected:
        WindowList& _list;

    private:
        std::unique_ptr<Node> _held;
    };
    // A hold for a refill: every row is taken out first.
    class Refill : public Hold {
    public:
        explicit Refill(WindowList& list) : Hold(list) { list.clear(); }
    };
    // A new rounded row at the end; its box holds the row's parts left to right.
    HBoxContainer* add_row(RowStyle style = RowStyle::window);
    // Anything else at the end of the list (a "nothing here" line).
    Control* add_line(std::unique_ptr<Control> line);
    // As tall as the rows, up to `most`; past that it scrolls.
    void fit_rows(float most);
    VBoxContainer& rows() { return *_rows; }
    static std::shared_ptr<StyleBoxFlat> row_style(RowStyle style);

    // Detaches every child of `parent` into `retired`, freeing what was retired before.
    static void retire_children(Node& parent, std::vector<std::unique_ptr<Node>>& retired);

private:
    VBoxContainer* _rows = nullptr;
    std::vector<std::unique_ptr<Node>> _retired;
};

}  // namespace quelmar
