#pragma once

// The world's messages and screens carry many numbered formats: `fmt` writes them.
#include "engine/format.hpp"
