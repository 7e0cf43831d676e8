#pragma once

#include "net/core/protocol.hpp"

namespace quelmar::protocol {

using RealmCalls = CallList<>;

}  // namespace quelmar::protocol
