/*
 * Checks pictures and sound files by writing them to a temporary folder and reading them back, and
 * checks the pixel operations in memory against small cases worked out by hand. Saving reports its
 * error as text, with an empty string for success.
 */
#include "engine/image.hpp"

#include <gtest/gtest.h>

#include "engine/files.hpp"
#include "support/temp_dir.hpp"

namespace quelmar {
namespace {

TEST(Image, PngRoundTripKeepsEveryByte) {
    const test::TempDir dir;
    Image image(5, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Column 0 has alpha 0 but still carries colour, so a codec that dropped the colour of
            // invisible pixels would fail the byte comparison. The largest products are 200,
            // within a byte.
            image.set_pixel(x, y, Rgba8{static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 100), 7,
                                        static_cast<std::uint8_t>(x == 0 ? 0 : 200)});
        }
    }
    ASSERT_EQ(image.save_png(dir / "a.png"), "");
    std::string error;
    const auto back = Image::load_png(dir / "a.png", &error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(back->width(), 5);
    EXPECT_EQ(back->height(), 3);
    EXPECT_EQ(back->bytes(), image.bytes());
    EXPECT_FALSE(Image::load_png(dir / "none.png").has_value());
}

TEST(Image, CropScaleAndBlend) {
    Image image(8, 8);
    image.fill_rect({2, 3, 2, 1}, Rgba8{255, 0, 0, 255});
    EXPECT_EQ(image.visible_bounds(), (IntRect{2, 3, 2, 1}));
    EXPECT_EQ(image.cropped_to_visible().width(), 2);
    // A picture with nothing visible has an empty rectangle as its bounds.
    EXPECT_EQ(Image(4, 4).visible_bounds(), IntRect{});

    const Image big = image.region({2, 3, 2, 1}).scaled_nearest(4, 2);
    EXPECT_EQ(big.get_pixel(3, 1), (Rgba8{255, 0, 0, 255}));

    Image base(1, 1, Rgba8{0, 0, 255, 255});
    // 128/255 is about 0.502, so red becomes 255 * 0.502 = 128 and blue keeps the other 127. An
    // opaque base stays opaque.
    base.blend_pixel(0, 0, Rgba8{255, 0, 0, 128});
    const Rgba8 mixed = base.get_pixel(0, 0);
    EXPECT_NEAR(mixed.r, 128, 1);
    EXPECT_NEAR(mixed.b, 127, 1);
    EXPECT_EQ(mixed.a, 255);
    EXPECT_EQ(base.get_pixel(-1, 0), Rgba8{});  // outside reads are transparent
}

TEST(Image, WavHeaderDescribesMono16) {
    const test::TempDir dir;
    ASSERT_EQ(write_wav_mono16(dir / "a.wav", {0, 1000, -1000}, 22050), "");
    const std::string bytes = read_file(dir / "a.wav").value_or("");
    // A 44-byte header, then three samples of two bytes each.
    ASSERT_EQ(bytes.size(), 44u + 6u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    // The sample rate is little-endian: 22050 is 0x5622, stored as 0x22 then 0x56. The casts keep
    // a byte above 127 from turning negative where char is signed.
    EXPECT_EQ(static_cast<unsigned char>(bytes[24]) | (static_cast<unsigned char>(bytes[25]) << 8), 22050);
}

}  // namespace
}  // namespace quelmar
