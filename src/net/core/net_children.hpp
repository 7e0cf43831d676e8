#pragma once

#include <memory>

#include "net/economy/economy.hpp"
#include "net/gm/gm.hpp"
#include "net/pve/pve.hpp"
#include "net/realm/realm.hpp"

namespace quelmar {

// The children a `Net` is made with, each under its fixed name; one left empty is the plain
// service. Tests hand recording children here to see what the frame asks of them.
struct NetChildren {
    std::unique_ptr<Economy> eco;
    std::unique_ptr<Realm> realm;
    std::unique_ptr<Pve> pve;
    std::unique_ptr<Gm> gm;
};

}  // namespace quelmar
