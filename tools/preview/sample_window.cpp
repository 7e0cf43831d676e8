/*
 * Draws a sample market window offscreen and returns its picture together with the rectangles of a
 * few parts. Small helpers paint the icons pixel by pixel and wrap them in item cells; the main
 * function builds a control tree around them, lays it out, centres the panel and draws it. The
 * tree and the window live only for that one call, so the result carries pixels and rectangles,
 * not pointers to controls. Layout has to come before both drawing and measuring.
 */
#include "sample_window.hpp"

#include <iostream>

#include "engine/canvas_layer.hpp"
#include "engine/clock.hpp"
#include "engine/scene_tree.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/h_slider.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/rich_text_label.hpp"
#include "engine/ui/separator.hpp"
#include "engine/ui/texture_rect.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"
#include "ui/ui_style.hpp"

namespace quelmar::preview {

namespace {

// A small potion picture in the game's pixel style.
std::shared_ptr<Texture> potion(Rgba8 liquid) {
    // The bottle is centred on x = 7.5, between two pixel columns, so both halves match; the neck
    // covers columns 6 to 9 for the same reason.
    Image img(16, 16);
    const Rgba8 glass{200, 220, 235, 255};
    const Rgba8 cork{140, 95, 50, 255};
    img.fill_rect({6, 1, 4, 3}, cork);
    img.fill_rect({6, 4, 4, 2}, glass);
    for (int y = 6; y < 15; ++y) {
        for (int x = 2; x < 14; ++x) {
            const float dx = static_cast<float>(x) - 7.5f;
            const float dy = static_cast<float>(y) - 10.0f;
            // Squared distance from the centre picks the pixel: up to 19 is liquid, above 19 up to
            // 26 is glass, beyond that stays unpainted. On row 10, x = 3 gives 20.25 (glass) and x
            // = 4 gives 12.25 (liquid). Rows 5 and 15 would pass too at 25.25, but the loop leaves
            // them out, which keeps the neck whole and the base flat.
            if (dx * dx + dy * dy <= 26) {
                img.set_pixel(x, y, dx * dx + dy * dy > 19 ? glass : liquid);
            }
        }
    }
    // A glint on the liquid, set after the loop because the loop paints this pixel as well.
    img.set_pixel(5, 8, Rgba8{255, 255, 255, 255});
    return Texture::from_image(std::move(img));
}

std::shared_ptr<Texture> sword() {
    Image img(16, 16);
    // The blade climbs from (4, 11) to (13, 2), with a darker pixel to the right of each light
    // one.
    for (int i = 0; i < 10; ++i) {
        img.set_pixel(4 + i, 11 - i, Rgba8{220, 225, 235, 255});
        img.set_pixel(5 + i, 11 - i, Rgba8{160, 170, 185, 255});
    }
    // The guard covers columns 2 to 7 of row 11, over the lowest two blade pixels, so it is
    // painted after the blade.
    img.fill_rect({2, 11, 6, 1}, Rgba8{200, 160, 60, 255});
    img.fill_rect({4, 12, 2, 3}, Rgba8{120, 80, 40, 255});
    return Texture::from_image(std::move(img));
}

// Hover wins over rarity: a hovered cell keeps the border of the hover style, and only an
// unhovered cell of another rarity than common takes the rarity colour. A null icon gives an empty
// cell of the same minimum size.
std::unique_ptr<PanelContainer> item_cell(std::shared_ptr<Texture> icon, bool hovered, Color rarity) {
    auto cell = std::make_unique<PanelContainer>();
    auto style = UIStyle::slot_flat(hovered);
    if (!hovered && rarity != UIStyle::rarity_color("common")) {
        style->border_color = Color{rarity.r, rarity.g, rarity.b, 0.75f};
    }
    cell->add_theme_stylebox_override("panel", style);
    cell->set_custom_minimum_size({46, 46});
    if (icon) {
        auto* pic = cell->add<TextureRect>(std::move(icon));
        pic->set_expand(true);
        pic->set_stretch(TextureRect::Stretch::keep_aspect_centered);
        pic->set_custom_minimum_size({36, 36});
    }
    return cell;
}

}  // namespace

std::optional<SampleWindow> draw_sample_window() {
    Window::Options options;
    options.width = SampleWindow::WIDTH;
    options.height = SampleWindow::HEIGHT;
    options.software = true;
    // The window stays open to the end of the function, since its renderer does both the drawing
    // and the reading back.
    const auto window = Window::open(options);
    if (!window) {
        std::cerr << "preview: no window to draw the sample window in\n";
        return std::nullopt;
    }

    ManualClock clock;
    SceneTree tree(clock);
    Viewport viewport(tree);
    viewport.set_size({SampleWindow::WIDTH, SampleWindow::HEIGHT});
    viewport.set_clear_color({0.03f, 0.035f, 0.05f, 1});
    // The pointers returned by add do not own their controls; the tree does, so they are good only
    // while it lives.
    auto* layer = tree.root().add<CanvasLayer>(1);
    auto* root = layer->add<Control>("Root");
    root->set_anchors_and_offsets_preset(LayoutPreset::full_rect);
    root->set_mouse_filter(MouseFilter::ignore);
    root->set_theme(UIStyle::theme());

    auto* panel = root->add<PanelContainer>("Window");
    auto frame = UIStyle::frame("window");
    frame->set_content_margin(SIDE_LEFT, 18);
    frame->set_content_margin(SIDE_RIGHT, 18);
    frame->set_content_margin(SIDE_TOP, 12);
    frame->set_content_margin(SIDE_BOTTOM, 16);
    panel->add_theme_stylebox_override("panel", frame);
    // Only the width is fixed from below; the height comes from the content. At 560 wide, the side
    // margins of 18 leave 524 for the column.
    panel->set_custom_minimum_size({560, 0});
    auto* column = panel->add<VBoxContainer>();
    column->set_separation(8);

    auto* head = column->add<HBoxContainer>();
    // An empty spacer as wide as the minimum of the close button, so the title between them is
    // centred on the panel and not shifted left.
    head->add<Control>()->set_custom_minimum_size({30, 0});
    auto* title = static_cast<Label*>(head->add_child(UIStyle::title("Mercado de Aurora", 19)));
    title->set_h_size_flags(size_flags::EXPAND_FILL);
    title->set_horizontal_alignment(HAlign::center);
    auto* close = static_cast<Button*>(head->add_child(UIStyle::button("✕")));
    close->set_custom_minimum_size({30, 28});
    close->set_tooltip_text("Fechar (Esc)");
    column->add_child(UIStyle::ornament());

    auto* body = column->add<HBoxContainer>();
    body->set_separation(14);
    // Three columns put the six cells in two rows.
    auto* grid = body->add<GridContainer>(3);
    grid->add_theme_constant_override("h_separation", 4);
    grid->add_theme_constant_override("v_separation", 4);
    grid->add_child(item_cell(potion({220, 40, 40, 255}), false, UIStyle::rarity_color("common")));
    grid->add_child(item_cell(potion({60, 110, 230, 255}), false, UIStyle::rarity_color("rare")));
    grid->add_child(item_cell(sword(), true, UIStyle::rarity_color("epic")));
    grid->add_child(item_cell(potion({240, 190, 60, 255}), false, UIStyle::rarity_color("legend")));
    grid->add_child(item_cell(nullptr, false, UIStyle::rarity_color("common")));
    grid->add_child(item_cell(nullptr, false, UIStyle::rarity_color("common")));

    auto* info = body->add<VBoxContainer>();
    info->set_h_size_flags(size_flags::EXPAND_FILL);
    info->set_separation(6);
    auto* text = info->add<RichTextLabel>();
    text->set_fit_content(true);
    // The square brackets in the spoken line would be read as markup, so that part alone goes
    // through escape.
    text->set_text("[b]Elixir de Vida[/b]  [color=#66a6ff]◆ raro[/color]\n"
                   "Restaura [color=#ff6655]♥ 120[/color] de vida. ☀ ☾ ★ ☆ ✔ ⚔ ✦ ● ◉ ➤ ⚠\n"
                   "Preço: [color=#ffd966]350 ouro[/color] — " +
                   RichTextLabel::escape("[Zeca] diz: ótimo negócio!"));
    auto* name = info->add<LineEdit>();
    name->set_text("Zeca");
    name->set_placeholder("Seu nome");
    auto* bars = info->add<GridContainer>(2);
    bars->add_theme_constant_override("h_separation", 8);
    bars->add_theme_constant_override("v_separation", 6);
    // Adds a caption and then its bar, one row of the two-column grid. The bar is set up first
    // because its ownership passes to the grid at the end.
    const auto add_bar = [&](const char* caption, std::unique_ptr<ProgressBar> bar, double value) {
        auto* l = static_cast<Label*>(bars->add_child(UIStyle::label(caption, 12, UIStyle::MUTED)));
        l->set_custom_minimum_size({46, 0});
        bar->set_value(value);
        bar->set_h_size_flags(size_flags::EXPAND_FILL);
        bar->set_v_size_flags(size_flags::SHRINK_CENTER);
        bars->add_child(std::move(bar));
    };
    add_bar("Vida", UIStyle::fancy_bar(UIStyle::HP_A, UIStyle::HP_B, 16), 72);
    add_bar("Mana", UIStyle::fancy_bar(UIStyle::MP_A, UIStyle::MP_B, 12), 45);
    add_bar("XP", UIStyle::bar(UIStyle::XP_A, UIStyle::XP_B, 8), 30);
    auto* volume = info->add<HSlider>();
    volume->set_value(60);

    column->add<Separator>();
    auto* buttons = column->add<HBoxContainer>();
    buttons->set_separation(8);
    buttons->set_alignment(BoxContainer::Alignment::end);
    buttons->add_child(UIStyle::button("Trocar"))->set_name("Trocar");
    // The lookup goes by the name given on the line before, so the two strings must agree.
    static_cast<Button*>(buttons->find_child("Trocar"))->set_disabled(true);
    buttons->add_child(UIStyle::button("Vender"));
    auto* buy = static_cast<Button*>(buttons->add_child(UIStyle::button("Comprar", true)));

    // The first layout gives the controls their sizes, which centring needs. The panel is then
    // reset to its own size and placed by hand: 560 wide in 720 puts it at x = 80, and floor keeps
    // it on whole pixels, 89.5 becoming 89. The second layout brings the parts inside into line
    // with the move before they are drawn and measured.
    viewport.layout();
    panel->reset_size();
    panel->set_position(((viewport.size() - panel->size()) / 2).floor());
    viewport.layout();
    viewport.draw(window->renderer());

    SampleWindow out;
    out.shot = window->renderer().read_pixels();
    out.buy_button = buy->global_rect();
    out.title = title->global_rect();
    out.name_field = name->global_rect();
    // Index 1 is the health bar, as index 0 is its caption; this relies on that row being added
    // first.
    out.health_bar = static_cast<Control*>(bars->child_controls()[1])->global_rect();
    return out;
}

}  // namespace quelmar::preview
