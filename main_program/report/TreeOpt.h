#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvdesk {

// A tree of choices: folders, three-state check boxes (no, yes, partly) and option buttons (one
// selected per group). A node's kind and state live only in the key of the picture it shows, as
// the report options have always been stored. Clicking a check box sets its whole subtree and
// brings every check-box ancestor up to date; clicking an option selects it and clears the
// others of its group. Plain C++: the Qt view draws the pictures and forwards the clicks.
class TreeOpt {
  public:
    using NodeId = std::int32_t;  // 1-based position in the tree; 0 is none

    enum FolderKind : std::int32_t { StandardFolder = 1, CheckFolder = 2, TypedFolder = 3 };

    struct Node {
        std::string key;
        std::string text;
        std::string image;  // the picture key: kind and state
        NodeId parent = 0;
        std::vector<NodeId> children;
        bool expanded = false;
    };

    // Errors: 0x80040618 plus the code, source "Orvdesk.XTreeOpt".
    static constexpr std::uint32_t ErrOptionUnderCheck = 0x80040619;
    static constexpr std::uint32_t ErrOptionBesideChecks = 0x8004061A;
    static constexpr std::uint32_t ErrFolderHasNoValue = 0x8004061B;
    static constexpr std::uint32_t ErrPartialValue = 0x8004061C;
    static constexpr std::uint32_t ErrOptionHasNoFolderType = 0x8004061D;

    TreeOpt();

    // Raised after an option became selected by a click or a Value assignment.
    std::function<void(NodeId node)> OptionClick;
    // Raised once per click, for the clicked check node: 1 now yes, 0 now no.
    std::function<void(NodeId node, std::int32_t value)> CheckClick;
    // Every picture change, so a view can repaint the node.
    std::function<void(NodeId node)> ImageChanged;

    void Clear();
    NodeId AddFolder(std::string key, NodeId parent, std::string text,
                     std::int32_t folderType = StandardFolder,
                     std::optional<std::string> folderIconsKey = std::nullopt);
    // None when the level holds options.
    NodeId AddCheck(std::string key, NodeId parent, std::string text, std::int32_t checkType);
    NodeId AddOption(std::string key, NodeId parent, std::string text);
    // A folder type with pictures of its own; returns its closed and open picture keys.
    std::pair<std::string, std::string> AddFolderType(std::string key, std::string timeOfDay);

    // 1 yes or selected, 0 no or cleared, 2 partly; 0 for folders.
    std::int32_t NodeCheckType(NodeId node) const;
    std::int32_t Value(NodeId node) const;
    void SetValue(NodeId node, std::int32_t value);
    std::int32_t FolderType(NodeId node) const;

    std::int32_t IconSet() const { return iconSet_; }
    void SetIconSet(std::int32_t set);
    bool Locked() const { return locked_; }
    void SetLocked(bool locked) { locked_ = locked; }

    // What the user does in the tree: a mouse press marks a user action, Space or Enter on the
    // selected node clicks it (true: the key is swallowed), any other key clears the mark.
    void MousePressed() { userAction_ = true; }
    bool KeyPressed(int key, NodeId selected);
    // A node click of the tree; changes something only after a user action.
    void NodeClick(NodeId node);
    void Expand(NodeId node, bool expanded);
    void ExpandAll();

    NodeId Find(std::string_view key) const;
    std::int32_t Count() const { return static_cast<std::int32_t>(nodes_.size()); }
    const Node& At(NodeId node) const;
    std::vector<NodeId> Roots() const { return roots_; }

  private:
    struct FolderType_ {
        std::string key;
        std::string open;
        std::string closed;
    };

    Node& at(NodeId node);
    std::string suffix() const;
    NodeId add(std::string key, NodeId parent, std::string text, std::string image);
    const std::vector<NodeId>& level(NodeId parent) const;
    void setImage(NodeId node, std::string image);
    void click(NodeId node);
    void setSubtree(NodeId node, const std::string& image);
    void updateAncestors(NodeId node);
    bool isCheck(NodeId node) const;
    bool isOption(NodeId node) const;

    std::vector<Node> nodes_;
    std::vector<NodeId> roots_;
    std::unordered_map<std::string, NodeId> keys_;
    std::vector<FolderType_> folderTypes_;
    std::int32_t iconSet_ = 1;
    bool locked_ = false;
    bool userAction_ = false;
};

}  // namespace orvdesk
