// The map's core drawing with the renderer: the layering check must refuse it.
#include "engine/renderer.hpp"
#include "map/map_view.hpp"
