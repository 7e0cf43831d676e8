#pragma once

// A catalogue that reaches up into the interface: the layering check must refuse it.
#include "ui/ui_style.hpp"
