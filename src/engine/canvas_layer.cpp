#include "engine/canvas_layer.hpp"

namespace quelmar {

CanvasLayer::CanvasLayer(int layer, std::string name) : Node(std::move(name)), _layer(layer) {}

}  // namespace quelmar
