#include "map/otb_reader.hpp"

#include <utility>

namespace quelmar {

OtbNode::OtbNode(std::uint8_t node_type, std::string node_data, std::vector<OtbNode> node_children)
    : type(node_type), data(std::move(node_data)), children(std::move(node_children)) {}

OtbNode::~OtbNode() {
    if (children.empty()) {
        return;
    }
    // Every node handed to `pending` loses its children to it before it dies, so no destructor
    // below this one ever has a subtree to walk.
    std::vector<OtbNode> pending = std::move(children);
    while (!pending.empty()) {
        OtbNode node = std::move(pending.back());
        pending.pop_back();
        for (OtbNode& child : node.children) {
            pending.push_back(std::move(child));
        }
        node.children.clear();
    }
}

std::optional<OtbNode> OTBReader::parse(std::string_view bytes, std::size_t start) {
    std::optional<OtbNode> root;
    // Only the innermost open node ever gains children, so pointers to the open ones stay valid.
    std::vector<OtbNode*> open;
    std::string run;
    const std::size_t size = bytes.size();
    std::size_t i = start;
    while (i < size) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (byte == NODE_START) {
            if (i + 1 >= size) {
                break;
            }
            if (!open.empty() && open.back()->data.empty() && !run.empty()) {
                open.back()->data = std::move(run);
            }
            run.clear();
            const auto type = static_cast<std::uint8_t>(bytes[i + 1]);
            OtbNode* node = nullptr;
            if (open.empty()) {
                root.emplace(type);
                node = &*root;
            } else {
                node = &open.back()->children.emplace_back(type);
            }
            open.push_back(node);
            i += 2;
        } else if (byte == NODE_END) {
            ++i;
            if (open.empty()) {
                // An end byte with nothing open closes nothing: skip it.
                continue;
            }
            OtbNode* node = open.back();
            open.pop_back();
            if (node->data.empty() && !run.empty()) {
                node->data = std::move(run);
            }
            run.clear();
            if (open.empty()) {
                break;
            }
        } else if (byte == ESCAPE) {
            if (i + 1 >= size) {
                break;
            }
            run.push_back(bytes[i + 1]);
            i += 2;
        } else {
            run.push_back(bytes[i]);
            ++i;
        }
    }
    return root;
}

}  // namespace quelmar
