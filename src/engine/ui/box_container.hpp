#pragma once

#include "engine/ui/container.hpp"

namespace quelmar {

// A row or column of children with the theme's "separation" between them; children that
// expand share the space left over by their stretch ratios.
class BoxContainer : public Container {
public:
    enum class Alignment { begin, center, end };

    explicit BoxContainer(bool vertical, std::string name = "");
    std::string_view theme_kind() const override { return "BoxContainer"; }

    bool is_vertical() const { return _vertical; }
    Alignment alignment() const { return _alignment; }
    void set_alignment(Alignment alignment) {
        if (alignment != _alignment) {
            _alignment = alignment;
            queue_layout();
        }
    }
    int separation() const { return get_theme_constant("separation"); }
    void set_separation(int pixels) { add_theme_constant_override("separation", pixels); }

    Vec2 minimum_size() const override;

protected:
    void sort_children() override;

private:
    bool _vertical;
    Alignment _alignment = Alignment::begin;
};

class VBoxContainer : public BoxContainer {
public:
    explicit VBoxContainer(std::string name = "") : BoxContainer(true, std::move(name)) {}
};

class HBoxContainer : public BoxContainer {
public:
    explicit HBoxContainer(std::string name = "") : BoxContainer(false, std::move(name)) {}
};

}  // namespace quelmar
