/*
 * Checks the shared look of the interface by asking UIStyle for frames, bars, icons, titles,
 * buttons, the theme and portraits, then reading back pixels, margins and theme values. Much of it
 * rests on UIStyle caching its textures: two results built from the same parameters are the same
 * pointer, so comparing pointers tells which colours, radius and studs a widget was given. UIStyle
 * also holds state shared by the whole process, namely the sound player and the source of item
 * pictures. A test that installs either one puts back nullptr before it ends, so that the next
 * test doesn't inherit it.
 */
#include "ui/ui_style.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/window.hpp"

namespace quelmar {

// Gives the tests UIStyle's underscore functions, so they can request a texture by its raw
// parameters and compare it with what a widget carries. It stands outside the unnamed namespace
// because a struct inside that would be a different type, private to this source.
struct UIStyleTestAccess {
    static std::shared_ptr<Texture> frame_tex(Color top, Color bottom, Color line, float radius, bool studs,
                                              Color outline) {
        return UIStyle::_frame_tex(top, bottom, line, radius, studs, outline);
    }
    static std::shared_ptr<Texture> knob(bool hot) { return UIStyle::_knob(hot); }
};

namespace {

// Alpha 0.75 is 191 of 255, so an edge pixel at half strength reads 96. It must equal the outline
// the window frame is drawn with, or the cache comparison below asks for another texture.
const Color OUTLINE{0, 0, 0, 0.75f};

// The style made here dies at the end of the statement while the reference lives on, so this
// relies on UIStyle's cache keeping the texture alive.
const Image& window_frame() { return UIStyle::frame("window")->texture->image(); }

TEST(UIStyle, WindowFramePixels) {
    const Image& img = window_frame();
    ASSERT_EQ(img.width(), 64);
    ASSERT_EQ(img.height(), 64);
    // Expected values follow from the window's colours, scaled to 255. Halfway down, red is the
    // mean of 0.105 and 0.045, so 0.075 * 255 = 19, with alpha 0.97 * 255 = 247. The studs keep
    // the line's alpha, 0.85 * 255 = 217, while its red of 219 rises to 228 at the centre and
    // falls to 175 at the tip. The stud at 57 mirrors the one at 6, since 63 - 6 = 57.
    const struct {
        int x, y;
        Rgba8 expected;
        const char* what;
    } cases[] = {
        {0, 0, {0, 0, 0, 0}, "rounded-off corner"},
        {32, 0, {0, 0, 0, 96}, "outline at half depth"},
        {32, 63, {0, 0, 0, 96}, "bottom outline"},
        {32, 1, {39, 40, 50, 247}, "top row with the sheen"},
        {32, 2, {192, 156, 90, 221}, "inner gold line"},
        {32, 32, {19, 20, 28, 247}, "middle of the gradient"},
        {6, 6, {228, 196, 136, 217}, "stud centre, lightened line"},
        {8, 6, {175, 141, 78, 217}, "stud tip, darkened line"},
        {57, 57, {228, 196, 136, 217}, "bottom-right stud"},
    };
    // One step of tolerance per channel absorbs rounding from float colours to bytes.
    for (const auto& c : cases) {
        const Rgba8 p = img.get_pixel(c.x, c.y);
        EXPECT_NEAR(p.r, c.expected.r, 1) << c.what;
        EXPECT_NEAR(p.g, c.expected.g, 1) << c.what;
        EXPECT_NEAR(p.b, c.expected.b, 1) << c.what;
        EXPECT_NEAR(p.a, c.expected.a, 1) << c.what;
    }
    // Without studs the corners keep the gradient.
    const Image& card = UIStyle::frame("card")->texture->image();
    EXPECT_NEAR(card.get_pixel(6, 6).a, 242, 1);
    // The pressed kinds run dark to light.
    const Image& down = UIStyle::frame("button_down")->texture->image();
    // Both rows sit well inside the frame, away from the outline and the sheen, so only the
    // gradient decides which is brighter.
    EXPECT_LT(down.get_pixel(32, 20).r, down.get_pixel(32, 50).r);
    const Image& up = UIStyle::frame("button")->texture->image();
    EXPECT_GT(up.get_pixel(32, 20).r, up.get_pixel(32, 50).r);
}

// Callers adjust margins on the style they receive, so each call must return a new style; the
// texture is costly to draw and identical, so it is shared.
TEST(UIStyle, FramesShareTexturesNotStyles) {
    const auto a = UIStyle::frame("window");
    const auto b = UIStyle::frame("window");
    EXPECT_NE(a, b);
    EXPECT_EQ(a->texture, b->texture);
    // Had both calls returned one style, this 40 would show up in b, and in every other widget
    // using the window frame.
    a->set_content_margin(SIDE_LEFT, 40);
    EXPECT_EQ(b->content_margin(SIDE_LEFT), 14);
    EXPECT_EQ(b->content_margin(SIDE_TOP), 11);
    EXPECT_EQ(b->texture_margin[SIDE_RIGHT], 14);
    EXPECT_EQ(UIStyle::frame("slot")->texture_margin[SIDE_TOP], 8);
    EXPECT_EQ(UIStyle::frame("button")->content_margin(SIDE_BOTTOM), 6);
    // The same parameters, asked for directly, hit the same cache entry.
    EXPECT_EQ(UIStyleTestAccess::frame_tex({0.105f, 0.11f, 0.15f, 0.97f}, {0.045f, 0.048f, 0.068f, 0.97f},
                                           {0.86f, 0.69f, 0.38f, 0.85f}, 12, true, OUTLINE),
              a->texture);
    // The opposite check: a cache key that left out a parameter could hand one kind the texture of
    // another.
    EXPECT_NE(UIStyle::frame("hud")->texture, a->texture);
    for (const FrameKind kind : UIStyle::FRAME_KINDS) {
        EXPECT_NE(UIStyle::frame(kind)->texture, nullptr) << kind;
    }
}

// An unknown kind still yields a usable style, not a null pointer: no texture, but the same 14 and
// 11 margins as the window, so content keeps its place.
TEST(UIStyle, UnknownFrameDrawsNothing) {
    const auto s = UIStyle::frame("nenhum");
    EXPECT_EQ(s->texture, nullptr);
    EXPECT_EQ(s->content_margin(SIDE_LEFT), 14);
    EXPECT_EQ(s->content_margin(SIDE_RIGHT), 14);
    EXPECT_EQ(s->content_margin(SIDE_TOP), 11);
    EXPECT_EQ(s->content_margin(SIDE_BOTTOM), 11);
}

TEST(UIStyle, KnobPixels) {
    const Image& cold = UIStyleTestAccess::knob(false)->image();
    const Image& hot = UIStyleTestAccess::knob(true)->image();
    // Pixel (8, 8) is the body of the knob, which is paler when hot; (1, 8) is its dark rim, and
    // the corner is fully clear because the knob is round.
    EXPECT_EQ(cold.get_pixel(8, 8), (Rgba8{255, 230, 158, 255}));
    EXPECT_EQ(hot.get_pixel(8, 8), (Rgba8{255, 247, 204, 255}));
    EXPECT_EQ(cold.get_pixel(1, 8), (Rgba8{115, 77, 26, 250}));
    EXPECT_EQ(cold.get_pixel(0, 0).a, 0);
    // Compares pointers, not pixels: the second call must return the cached texture. The theme
    // test below depends on this to recognise its slider icons.
    EXPECT_EQ(UIStyleTestAccess::knob(false), UIStyleTestAccess::knob(false));
}

TEST(UIStyle, RarityByTypeAndPrice) {
    // The rows sit on both sides of each threshold, which belongs to the higher rarity: 399 is
    // common and 400 rare, 1399 rare and 1400 epic, 3999 epic and 4000 legend. Quest items are
    // legend at any price, even 0.
    const struct {
        const char* type;
        int price;
        const char* rarity;
    } cases[] = {{"weapon", 399, "common"}, {"weapon", 400, "rare"},   {"armor", 1399, "rare"},
                 {"armor", 1400, "epic"},   {"ring", 3999, "epic"},    {"ring", 4000, "legend"},
                 {"quest", 0, "legend"},    {"quest", 50, "legend"},   {"", 0, "common"}};
    for (const auto& c : cases) {
        EXPECT_EQ(UIStyle::rarity_name(c.type, c.price), c.rarity) << c.type << ' ' << c.price;
    }
    // From the catalogue: a quest fragment, the dearest warrior piece, and a key it lacks.
    EXPECT_EQ(UIStyle::rarity_of("frag_floresta"), UIStyle::rarity_color("legend"));
    EXPECT_EQ(UIStyle::rarity_of("armadura_dourada"), UIStyle::rarity_color("legend"));
    EXPECT_EQ(UIStyle::rarity_of("armadura_placas"), UIStyle::rarity_color("rare"));
    EXPECT_EQ(UIStyle::rarity_of("gibao_couro"), UIStyle::rarity_color("common"));
    EXPECT_EQ(UIStyle::rarity_of("nao_existe"), UIStyle::rarity_color("common"));
    EXPECT_EQ(UIStyle::rarity_color("epic"), (Color{0.75f, 0.45f, 1.0f, 1.0f}));
    // An unknown rarity name falls back to the common colour, as does an item key the catalogue
    // lacks.
    EXPECT_EQ(UIStyle::rarity_color("???"), UIStyle::rarity_color("common"));
}

TEST(UIStyle, BarsFollowTheirHeight) {
    const auto bar6 = UIStyle::bar(UIStyle::HP_A, UIStyle::HP_B, 6);
    // The casts fail to null if a bar stops using flat boxes, so the assert below must come before
    // any field is read.
    const auto bg = std::dynamic_pointer_cast<StyleBoxFlat>(bar6->get_theme_stylebox("background"));
    const auto fill = std::dynamic_pointer_cast<StyleBoxFlat>(bar6->get_theme_stylebox("fill"));
    ASSERT_TRUE(bg && fill);
    // Half the height of 6 gives a corner radius of 3, making the ends fully round. The fill's
    // darker border lies on the bottom edge only, as a shade.
    EXPECT_EQ(bg->corner_radius[CORNER_TOP_LEFT], 3);
    EXPECT_EQ(fill->corner_radius[CORNER_BOTTOM_RIGHT], 3);
    EXPECT_EQ(fill->border_width[SIDE_BOTTOM], 2);
    EXPECT_EQ(fill->border_width[SIDE_TOP], 0);
    EXPECT_EQ(fill->border_color, UIStyle::HP_B);
    EXPECT_FALSE(bar6->show_percentage());
    EXPECT_EQ(bar6->combined_minimum_size().y, 6);
    // Without a height the corners come out at 7 and the shade at 3, so the shade thickens more
    // slowly than the radius: 2 to 3 while the radius goes 3 to 7.
    const auto bar14 = UIStyle::bar(UIStyle::MP_A, UIStyle::MP_B);
    const auto fill14 = std::dynamic_pointer_cast<StyleBoxFlat>(bar14->get_theme_stylebox("fill"));
    EXPECT_EQ(fill14->corner_radius[CORNER_TOP_LEFT], 7);
    EXPECT_EQ(fill14->border_width[SIDE_BOTTOM], 3);

    const auto fancy = UIStyle::fancy_bar(UIStyle::XP_A, UIStyle::XP_B, 20);
    const auto fbg = std::dynamic_pointer_cast<StyleBoxTexture>(fancy->get_theme_stylebox("background"));
    const auto ffill = std::dynamic_pointer_cast<StyleBoxTexture>(fancy->get_theme_stylebox("fill"));
    ASSERT_TRUE(fbg && ffill);
    EXPECT_EQ(fbg->texture_margin[SIDE_LEFT], 8);
    EXPECT_EQ(ffill->texture_margin[SIDE_BOTTOM], 8);
    // Radius 8, not 10: a pixel 9 deep into a corner's diagonal is still outside the curve.
    const Color l = UIStyle::lightened(UIStyle::XP_A, 0.25f);
    Color line = UIStyle::lightened(UIStyle::XP_A, 0.5f);
    line.a *= 0.5f;
    // Rebuilds the fill's texture from its parameters: top lightened by a quarter, line by half at
    // half its alpha, no studs. Any difference, a radius of 10 included, would be another cache
    // entry and another pointer.
    EXPECT_EQ(UIStyleTestAccess::frame_tex(l, UIStyle::XP_B, line, 8, false, {0, 0, 0, 0.5f}), ffill->texture);
    EXPECT_EQ(fancy->combined_minimum_size().y, 20);
}

TEST(UIStyle, ItemIconShowsTheSpriteRegionScaledToFit) {
    const auto sheet = Texture::from_image(Image(64, 32, Rgba8{9, 9, 9, 255}));
    // The lambda holds the local sheet by reference, so it must be removed before this test
    // returns; a later request for item 7 would otherwise read a dead variable.
    UIStyle::set_item_pictures([&](int id) {
        return id == 7 ? UIStyle::ItemPicture{sheet, FRect{32, 0, 32, 32}} : UIStyle::ItemPicture{};
    });
    const auto icon = UIStyle::item_icon(7, 48);
    EXPECT_EQ(icon->texture(), sheet);
    EXPECT_EQ(icon->combined_minimum_size(), (Vec2{48, 48}));
    EXPECT_EQ(icon->mouse_filter(), MouseFilter::ignore);
    icon->set_size({80, 48});
    // The square region keeps its shape in a wider box: it is 48 high, so 48 wide, and centred at
    // (80 - 48) / 2 = 16.
    EXPECT_EQ(icon->draw_rect(), (FRect{16, 0, 48, 48}));
    // An item without a picture still takes up its default 40 by 40, so a grid of icons doesn't
    // collapse around it.
    EXPECT_EQ(UIStyle::item_icon(8)->texture(), nullptr);
    EXPECT_EQ(UIStyle::item_icon(8)->combined_minimum_size(), (Vec2{40, 40}));
    UIStyle::set_item_pictures(nullptr);
}

TEST(UIStyle, TitleOutlineGrowsWithSize) {
    // The outlines fit a quarter of the size rounded down, with a floor of 4: 26 gives 6 and 40
    // gives 10, while 13 would give 3 and is raised to 4.
    const struct {
        int size;
        int outline;
    } cases[] = {{26, 6}, {13, 4}, {18, 4}, {40, 10}};
    for (const auto& c : cases) {
        const auto t = UIStyle::title("Título", c.size);
        EXPECT_EQ(t->get_theme_constant("outline_size"), c.outline) << c.size;
        EXPECT_EQ(t->get_theme_font_size(), c.size);
        EXPECT_EQ(t->get_theme_font(), UIStyle::title_font());
        EXPECT_EQ(t->get_theme_constant("shadow_offset_y"), 2);
    }
    EXPECT_EQ(UIStyle::title()->get_theme_color("font_color"), UIStyle::GOLD);
    EXPECT_TRUE(UIStyle::title_font()->ok());
    EXPECT_EQ(UIStyle::label("x")->get_theme_constant("outline_size"), 4);
    EXPECT_EQ(UIStyle::label("x", 13, UIStyle::TEXT, false)->get_theme_constant("outline_size"), 0);
}

// Records sounds in place of playing them, marking those with varied pitch by a trailing "~". A
// plain "click" in the list therefore also proves that the pitch was left alone.
struct RecordingSfx : SoundPlayer {
    void play(std::string_view name, bool vary_pitch) override {
        plays.push_back(std::string(name) + (vary_pitch ? "~" : ""));
    }
    std::vector<std::string> plays;
};

TEST(UIStyle, ButtonsClickAndDisabledKeepTheNormalFrame) {
    const auto sfx = std::make_shared<RecordingSfx>();
    UIStyle::set_sound_player(sfx);
    auto button = UIStyle::button("Comprar");
    // Writes into the same list as the sound player, so one comparison checks the order too: the
    // click comes before the button's own action.
    auto connection = button->pressed.connect([&] { sfx->plays.push_back("action"); });
    button->press();
    EXPECT_EQ(sfx->plays, (std::vector<std::string>{"click", "action"}));
    EXPECT_EQ(button->focus_mode(), FocusMode::none);

    button->set_disabled(true);
    button->press();
    // Still two entries: a disabled button neither clicks nor runs its action.
    EXPECT_EQ(sfx->plays.size(), 2u);
    EXPECT_EQ(button->draw_state(), "disabled");
    const auto normal = std::dynamic_pointer_cast<StyleBoxTexture>(button->get_theme_stylebox("normal"));
    const auto disabled = std::dynamic_pointer_cast<StyleBoxTexture>(button->get_theme_stylebox("disabled"));
    ASSERT_TRUE(normal && disabled);
    EXPECT_EQ(disabled->texture, normal->texture);
    EXPECT_EQ(normal->texture, UIStyle::frame("button")->texture);
    EXPECT_EQ(normal->content_margin(SIDE_TOP), 5);
    EXPECT_EQ(normal->content_margin(SIDE_LEFT), 10);
    EXPECT_EQ(button->get_theme_color("font_disabled_color"), UIStyle::MUTED);
    const auto primary = UIStyle::button("Ok", true);
    EXPECT_EQ(std::dynamic_pointer_cast<StyleBoxTexture>(primary->get_theme_stylebox("hover"))->texture,
              UIStyle::frame("primary_hover")->texture);
    UIStyle::set_sound_player(nullptr);
    // This button was made while the recorder was installed, yet adds nothing to it: the player is
    // looked up at each press, not kept by the button. Pressing with no player must also work.
    primary->press();
    EXPECT_EQ(sfx->plays.size(), 2u);
}

// Disabled buttons of either look are drawn faded on their normal frame; one its owner
// already fades (the shop's) is not faded twice.
TEST(UIStyle, DisabledButtonsDrawFaded) {
    Window::Options options;
    options.width = 120;
    options.height = 40;
    options.software = true;
    const auto window = Window::open(options);
    ASSERT_NE(window, nullptr);
    Renderer& r = window->renderer();
    // Clearing to opaque black before every draw removes the previous picture and makes the fade
    // measurable: over black, a button drawn at alpha a has a times its enabled brightness.
    const auto paint = [&r](Button& button) {
        r.clear({0, 0, 0, 1});
        button.set_size({120, 40});
        button.draw_tree(r, {}, Color{1, 1, 1, 1});
        const Image img = r.read_pixels();
        // Inside the frame, clear of the text.
        const Rgba8 p = img.get_pixel(12, 20);
        return p.r + p.g + p.b;
    };
    for (const bool primary : {false, true}) {
        auto button = UIStyle::button("Ok", primary);
        const int enabled = paint(*button);
        button->set_disabled(true);
        const int disabled = paint(*button);
        // Without this floor a button that drew nothing would pass, since 0 is also 0 times the
        // fade.
        EXPECT_GT(enabled, 60) << primary;
        EXPECT_NEAR(disabled, enabled * Button::DISABLED_ALPHA, 6) << primary;
        // The owner's fade equals the button's own, so the brightness must stay where it was;
        // applying both would multiply it by DISABLED_ALPHA twice.
        button->set_modulate(Color{1, 1, 1, Button::DISABLED_ALPHA});
        EXPECT_NEAR(paint(*button), disabled, 6) << primary;
    }
}

TEST(UIStyle, ThemeCarriesTheSharedLook) {
    const auto theme = UIStyle::theme();
    EXPECT_EQ(theme->font_size("LineEdit", "font_size"), 16);
    EXPECT_EQ(theme->font_size("TooltipLabel", "font_size"), 12);
    EXPECT_EQ(theme->color("Label", "font_color"), UIStyle::TEXT);
    EXPECT_EQ(theme->icon("HSlider", "grabber"), UIStyleTestAccess::knob(false));
    EXPECT_EQ(theme->icon("HSlider", "grabber_highlight"), UIStyleTestAccess::knob(true));
    const auto focused = std::dynamic_pointer_cast<StyleBoxFlat>(theme->stylebox("LineEdit", "focus"));
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->border_color, UIStyle::GOLD);
    EXPECT_EQ(focused->shadow_size, 0);
    const auto popup = theme->stylebox("PopupMenu", "panel");
    EXPECT_EQ(popup->content_margin(SIDE_TOP), 6);
    EXPECT_EQ(popup->content_margin(SIDE_LEFT), 14);
    // Set on a parent, the theme reaches the widgets below it.
    Control root;
    root.set_theme(theme);
    // A plain Label, not UIStyle::label, so it brings no colour of its own and TEXT can only come
    // from the parent's theme. The override set next must then win over that theme.
    auto* label = root.add<Label>("x");
    EXPECT_EQ(label->get_theme_color("font_color"), UIStyle::TEXT);
    label->add_theme_color_override("font_color", UIStyle::GOLD);
    EXPECT_EQ(label->get_theme_color("font_color"), UIStyle::GOLD);
    EXPECT_EQ(UIStyle::ornament(120)->combined_minimum_size(), (Vec2{120, 9}));
    EXPECT_EQ(UIStyle::ornament()->mouse_filter(), MouseFilter::ignore);
}

// Builds a test texture by asking the callback for the colour of each pixel, row by row from the
// top left.
std::shared_ptr<Texture> picture(int w, int h, const std::function<Rgba8(int, int)>& at) {
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            img.set_pixel(x, y, at(x, y));
        }
    }
    return Texture::from_image(std::move(img));
}

const Rgba8 RED{255, 0, 0, 255};
const Rgba8 BLUE{0, 0, 255, 255};

TEST(UIStyle, FaceCropsTheHeadIntoARoundPortrait) {
    EXPECT_EQ(UIStyle::face_texture(nullptr), nullptr);
    // With no visible pixel there is no head to find, so the very same texture comes back, not a
    // copy.
    const auto clear = picture(16, 16, [](int, int) { return Rgba8{}; });
    EXPECT_EQ(UIStyle::face_texture(clear), clear);

    // A figure from row 8 down, x 10..21: red up to x 15, blue after. The crop is 20 pixels
    // from (5, 10), so the portrait's middle is x 15 of the figure.
    const auto figure = picture(32, 48, [](int x, int y) {
        if (y < 8 || x < 10 || x > 21) {
            return Rgba8{};
        }
        return x <= 15 ? RED : BLUE;
    });
    const auto face = UIStyle::face_texture(figure);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face, figure);
    const Image& img = face->image();
    EXPECT_EQ(img.width(), 64);
    // Each of the 20 source pixels covers 64 / 20 = 3.2 portrait pixels. Column 35 is 5 + 35 / 3.2
    // = 15.9, still x 15 and red; column 36 is 16.25, so x 16 and blue. Exact colours at the
    // border show that pixels are picked, not blended.
    EXPECT_EQ(img.get_pixel(32, 32), RED);
    EXPECT_EQ(img.get_pixel(35, 32), RED);
    EXPECT_EQ(img.get_pixel(36, 32), BLUE);
    EXPECT_EQ(img.get_pixel(15, 32), (Rgba8{}));  // x 9 of the figure: empty
    EXPECT_EQ(img.get_pixel(0, 0).a, 0);           // outside the round mask
    EXPECT_NEAR(img.get_pixel(32, 63).a, 127, 2);  // the last pixel of the radius
    EXPECT_EQ(UIStyle::face_texture(figure, 32)->width(), 32);
}

TEST(UIStyle, FaceWithNothingSolidInItsBandUsesTheMiddle) {
    // Solid only at the very top and bottom; a faint marker down the middle column.
    const auto thin = picture(40, 60, [](int x, int y) {
        // Being off centre at x 30 to 33, these pixels would pull the crop to the right if they
        // counted. They also keep the picture from being wholly clear, which would return it
        // unchanged.
        if ((y == 0 || y == 59) && x >= 30 && x <= 33) {
            return RED;
        }
        if (x == 20 && y >= 10 && y <= 20) {
            return Rgba8{0, 255, 0, 51};
        }
        return Rgba8{};
    });
    const auto face = UIStyle::face_texture(thin);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face, thin);
    // The portrait's middle shows column 20, half the width of 40. Its alpha of 51 arrives
    // unchanged, so the round mask leaves the centre alone.
    EXPECT_EQ(face->image().get_pixel(32, 32), (Rgba8{0, 255, 0, 51}));
}

}  // namespace
}  // namespace quelmar
