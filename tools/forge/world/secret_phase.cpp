/*
 * Hides at most one chest per region by trying widening rings around the region's centre and
 * taking the first tile that fits. It belongs after the growth is laid, since it looks for bare
 * ground.
 */
#include "secret_phase.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/regions.hpp"

namespace quelmar::forge {

using namespace forge_ids;

void SecretPhase::hide(WorldContext& ctx) {
    constexpr int Z = WorldContext::Z;
    const WorldModel& m = ctx.model();
    for (std::size_t index = 0; index < Regions::REGIONS.size(); ++index) {
        const int r = static_cast<int>(index);
        const Spot c = ctx.centres[index];
        bool placed = false;
        for (int radius = 25; radius < 90 && !placed; radius += 5) {
            for (int k = 0; k < 36 && !placed; ++k) {
                // Each ring has 36 bearings 10 degrees apart, and 13 degrees per region keep
                // chests from all lying in the same direction.
                const double a = (k * 10.0 + r * 13.0) * std::numbers::pi / 180.0;
                const Spot p{c.x + static_cast<int>(std::lround(std::cos(a) * radius)),
                             c.y + static_cast<int>(std::lround(std::sin(a) * radius))};
                const TilePos pos{p.x, p.y, Z};
                if (ctx.region(p.x, p.y) != r || ctx.in_town(p.x, p.y, 4) || !m.is_walkable(pos) ||
                    ctx.near_site(p, 8)) {
                    continue;
                }
                const WorldModel::Tile* tile = m.find(pos);
                // Exactly one item means bare ground with nothing standing on it.
                if (!tile || tile->ids.size() != 1) {
                    continue;
                }
                const auto open = std::count_if(std::begin(STEPS), std::end(STEPS), [&](Spot s) {
                    return m.is_walkable({p.x + s.x, p.y + s.y, Z});
                });
                if (open < 3) {
                    continue;
                }
                ctx.model().add(pos, CHEST);
                // The last value rises every two regions in catalogue order: regions 0 and 1 give
                // 1, region 5 gives 3, and from region 8 on it stays 5.
                ctx.secrets.push_back({p.x, p.y, Z, std::clamp(1 + r / 2, 1, 5)});
                placed = true;
            }
        }
    }
}

}  // namespace quelmar::forge
