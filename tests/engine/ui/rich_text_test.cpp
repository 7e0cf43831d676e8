/*
 * Checks how markup becomes styled text: parse() yields paragraphs, each with an alignment and a
 * list of spans, and a label then wraps them into placed pieces. The parsing tests pass a default
 * colour and size, which hold wherever no tag is open. Broken tags and escaped text from outside
 * must come out as they were typed.
 */
#include "engine/ui/rich_text_label.hpp"

#include <gtest/gtest.h>

namespace quelmar {
namespace {

using Span = RichTextLabel::Span;
const Color WHITE{1, 1, 1, 1};

// Joins the spans of all paragraphs into one list, so tests about style need not care where lines
// break.
std::vector<Span> spans_of(std::string_view markup) {
    std::vector<Span> out;
    for (const auto& p : RichTextLabel::parse(markup, WHITE, 13)) {
        out.insert(out.end(), p.spans.begin(), p.spans.end());
    }
    return out;
}

TEST(RichText, TagsSetColourBoldAndSize) {
    // Bold sits inside the colour, so "c" has both, and closing the tags brings "d" and "e" back
    // to the default white.
    const auto spans = spans_of("a[color=#ff0000]b[b]c[/b][/color][font_size=20]d[/font_size]e");
    ASSERT_EQ(spans.size(), 5u);
    EXPECT_EQ(spans[0], (Span{"a", WHITE, false, 13}));
    EXPECT_EQ(spans[1], (Span{"b", Color{1, 0, 0, 1}, false, 13}));
    EXPECT_EQ(spans[2], (Span{"c", Color{1, 0, 0, 1}, true, 13}));
    EXPECT_EQ(spans[3], (Span{"d", WHITE, false, 20}));
    EXPECT_EQ(spans[4], (Span{"e", WHITE, false, 13}));
}

TEST(RichText, CentreAndLineBreaksMakeParagraphs) {
    // The centring spans a line break, so both paragraphs inside it are centred and the one after
    // the closing tag is left again.
    const auto paras = RichTextLabel::parse("um\n[center]dois\ntrês[/center]\nquatro", WHITE, 13);
    ASSERT_EQ(paras.size(), 4u);
    EXPECT_EQ(paras[0].align, HAlign::left);
    EXPECT_EQ(paras[1].align, HAlign::center);
    EXPECT_EQ(paras[2].align, HAlign::center);
    EXPECT_EQ(paras[3].align, HAlign::left);
    EXPECT_EQ(paras[2].spans[0].text, "três");
}

TEST(RichText, OutsideTextShowsAsTyped) {
    const struct {
        std::string_view typed;
    } cases[] = {{"[b]negrito[/b]"}, {"[color=#00ff00]verde"}, {"a]b[c"}, {"[lb]"}, {"[[[]]]"}, {"sem marcas"}};
    for (const auto& c : cases) {
        // Escaped text sits inside a real colour tag, so a tag that slipped through would show as
        // a changed colour or as bold.
        const std::string markup = "[color=#ffcc00]" + RichTextLabel::escape(c.typed) + "[/color]";
        RichTextLabel label(markup);
        EXPECT_EQ(label.parsed_text(), c.typed);
        for (const Span& s : spans_of(markup)) {
            EXPECT_EQ(s.color, (Color{1, 0.8f, 0, 1})) << c.typed;
            EXPECT_FALSE(s.bold) << c.typed;
        }
    }
}

TEST(RichText, UnknownOrBrokenTagsAreText) {
    EXPECT_EQ(RichTextLabel("[foo]x[/foo]").parsed_text(), "[foo]x[/foo]");
    EXPECT_EQ(RichTextLabel("[color=nada]x").parsed_text(), "[color=nada]x");
    EXPECT_EQ(RichTextLabel("fim [sem fecho").parsed_text(), "fim [sem fecho");
    EXPECT_EQ(RichTextLabel("[font_size=abc]x").parsed_text(), "[font_size=abc]x");
    // Closing more than was opened keeps the defaults.
    const auto spans = spans_of("[/color][/b]x");
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].color, WHITE);
}

TEST(RichText, CountsCharactersNotBytesOrTags) {
    RichTextLabel label("[b]☀ Olá[/b] ✔");
    // Sun, space, O, l, á, space and tick make 7, though several of them take more than one byte.
    EXPECT_EQ(label.total_character_count(), 7u);
    label.append_text("\n[lb]");
    EXPECT_EQ(label.parsed_text(), "☀ Olá ✔\n[");
}

// At width 120 the text must be taller than at 1000, where it needs fewer lines.
TEST(RichText, WrapsAndFitsContent) {
    RichTextLabel label("palavra palavra palavra palavra palavra palavra");
    label.set_fit_content(true);
    label.set_rect({0, 0, 120, 10});
    const float h = label.combined_minimum_size().y;
    label.set_rect({0, 0, 1000, 10});
    EXPECT_GT(h, label.combined_minimum_size().y);
    float max_y = 0;
    label.set_rect({0, 0, 120, 10});
    for (const auto& p : label.pieces()) {
        max_y = std::max(max_y, p.position.y);
        // Allows one space beyond the width, since a piece may keep the space it was broken at.
        EXPECT_LE(p.position.x + Font::sans()->text_width(p.span.text, 13), 120 + Font::sans()->text_width(" ", 13));
    }
    EXPECT_GT(max_y, 0);
}

}  // namespace
}  // namespace quelmar
