#pragma once

namespace quelmar {

// The sprite catalogue's effects by what they look like, and what the game plays them for;
// the one place an effect id is named.
struct EffectIds {
    // Dust or sparks: a monster gone without a corpse, a false wall crumbling, a pressure
    // plate, a rock struck.
    static constexpr int PUFF = 3;
    // A physical hit; a spell without an effect of its own is drawn with it.
    static constexpr int HIT = 4;
    // A green sparkle: a level gained, a potion drunk, a herb picked.
    static constexpr int SPARKLE = 8;
    // A burst of fire: a torch lit.
    static constexpr int FIRE = 11;
    // A splash of blood: a corpse left, the hero hurt.
    static constexpr int BLOOD = 12;
    // A blue holy sparkle: an item made, a key or secret found, a spell on the hero, a blessing,
    // a monster healing another.
    static constexpr int HOLY = 13;
};

}  // namespace quelmar
