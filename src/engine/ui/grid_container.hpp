#pragma once

#include "engine/ui/container.hpp"

namespace quelmar {

// Children in rows of `columns`; each column is as wide as its widest child, each row as
// tall as its tallest. Columns and rows with an expanding child share the space left.
class GridContainer : public Container {
public:
    explicit GridContainer(int columns = 1, std::string name = "");
    std::string_view theme_kind() const override { return "GridContainer"; }
    int columns() const { return _columns; }
    void set_columns(int columns) {
        if (std::max(columns, 1) != _columns) {
            _columns = std::max(columns, 1);
            update_minimum_size();
            queue_layout();
        }
    }
    Vec2 minimum_size() const override;

protected:
    void sort_children() override;

private:
    void measure(std::vector<float>& widths, std::vector<float>& heights) const;
    int _columns;
};

}  // namespace quelmar
