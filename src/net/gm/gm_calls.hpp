#pragma once

#include "net/core/protocol.hpp"

namespace quelmar::protocol {

using GmCalls = CallList<>;

}  // namespace quelmar::protocol
