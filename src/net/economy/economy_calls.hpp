#pragma once

#include "net/core/protocol.hpp"

namespace quelmar::protocol {

using EconomyCalls = CallList<>;

}  // namespace quelmar::protocol
