/*
 * Loads the site's two pictures from the packaged data folder and checks their sizes against the
 * SiteArt constants.
 */
#include <gtest/gtest.h>

#include "engine/files.hpp"
#include "engine/image.hpp"
#include "site_art.hpp"

namespace quelmar::forge {
namespace {

// The site's pages name these files and their sizes.
TEST(SiteArt, TheBannerAndTheMapAreInThePackagedSite) {
    const std::filesystem::path folder = data_dir() / SiteArt::FOLDER;
    const std::optional<Image> banner = Image::load_png(folder / "banner.png");
    // Fatal, since the lines below read through the optional.
    ASSERT_TRUE(banner.has_value());
    EXPECT_EQ(banner->width(), SiteArt::BANNER_W);
    EXPECT_EQ(banner->height(), SiteArt::BANNER_H);
    const std::optional<Image> map = Image::load_png(folder / "mapa.png");
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->width(), SiteArt::MAP_W);
    // The map's height has no fixed constant to match, so it only has to be above zero.
    EXPECT_GT(map->height(), 0);
}

}  // namespace
}  // namespace quelmar::forge
