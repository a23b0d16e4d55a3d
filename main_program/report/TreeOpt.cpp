/*
 * Keeps a tree of folders, check boxes and option buttons in which the name of a node's picture
 * holds both its kind and its state. Nodes refer to each other by number, with 0 for none. Clicks,
 * keys and SetValue all meet in click, which changes the pictures, carries a check box's state
 * down and up the tree and then calls the handlers. It acts only while the tree is unlocked and a
 * user action is marked.
 */
#include "TreeOpt.h"

#include <utility>

#include <automation/Error.h>

namespace orvdesk {

namespace {

constexpr const char* kSource = "Orvdesk.XTreeOpt";
constexpr int kKeySpace = 32;
constexpr int kKeyEnter = 13;

[[noreturn]] void raise(std::uint32_t number, const char* text) {
    throw automation::Error(number, kSource, text);
}

bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

}  // namespace

TreeOpt::TreeOpt() {
    Clear();
}

void TreeOpt::Clear() {
    nodes_.clear();
    roots_.clear();
    keys_.clear();
    // Entry 0 is the standard folder. AddFolder starts its search after it, while Expand includes
    // it to swap the plain folder pictures.
    folderTypes_.assign(1, FolderType_{"", "FOLDEROPEN", "FOLDERCLOSED"});
}

const TreeOpt::Node& TreeOpt::At(NodeId node) const {
    // Number n is kept at index n - 1, so 0, which stands for no node elsewhere, is an error here.
    if (node < 1 || node > Count())
        automation::platform_error::Raise(automation::platform_error::SubscriptOutOfRange, kSource);
    return nodes_[static_cast<std::size_t>(node - 1)];
}

TreeOpt::Node& TreeOpt::at(NodeId node) {
    return const_cast<Node&>(std::as_const(*this).At(node));
}

TreeOpt::NodeId TreeOpt::Find(std::string_view key) const {
    const auto found = keys_.find(std::string(key));
    return found == keys_.end() ? 0 : found->second;
}

std::string TreeOpt::suffix() const {
    // Both endings have two characters, the number that SetIconSet cuts off.
    return iconSet_ == 0 ? "3D" : iconSet_ == 1 ? "95" : "";
}

bool TreeOpt::isCheck(NodeId node) const {
    return startsWith(At(node).image, "CHECK_");
}

bool TreeOpt::isOption(NodeId node) const {
    return startsWith(At(node).image, "OPTION");
}

const std::vector<TreeOpt::NodeId>& TreeOpt::level(NodeId parent) const {
    return parent ? At(parent).children : roots_;
}

TreeOpt::NodeId TreeOpt::add(std::string key, NodeId parent, std::string text, std::string image) {
    // The parent and the key are checked before anything is stored, so a refused call leaves the
    // tree unchanged. Empty keys may repeat, as they never enter the index.
    if (parent)
        At(parent);
    if (!key.empty() && keys_.count(key))
        throw automation::Error(35602, kSource, "Key is not unique in collection");
    // Nodes are added at the end, so the new count is the new node's number, and numbers stay
    // valid until Clear. The parent is looked up again after this, because growing the vector can
    // move the nodes.
    nodes_.push_back(Node{key, std::move(text), std::move(image), parent, {}, false});
    const NodeId id = Count();
    if (!key.empty())
        keys_.emplace(std::move(key), id);
    (parent ? at(parent).children : roots_).push_back(id);
    return id;
}

void TreeOpt::setImage(NodeId node, std::string image) {
    // Stored before the handler is called, so a handler that reads the node sees the new picture.
    at(node).image = std::move(image);
    if (ImageChanged)
        ImageChanged(node);
}

TreeOpt::NodeId TreeOpt::AddFolder(std::string key, NodeId parent, std::string text,
                                   std::int32_t folderType,
                                   std::optional<std::string> folderIconsKey) {
    std::string image = "FOLDERCLOSED";
    if (folderType == CheckFolder) {
        image = "CHECK_NO" + suffix();
    } else if (folderType == TypedFolder) {
        // Without a picture key the folder has no picture; with an unknown one it keeps the
        // standard closed folder. The first type with the key is taken.
        if (!folderIconsKey) {
            image.clear();
        } else {
            for (std::size_t i = 1; i < folderTypes_.size(); ++i) {
                if (folderTypes_[i].key == *folderIconsKey) {
                    image = folderTypes_[i].closed;
                    break;
                }
            }
        }
    }
    // A folder never brings its ancestors up to date: the next check box below does.
    return add(std::move(key), parent, std::move(text), std::move(image));
}

TreeOpt::NodeId TreeOpt::AddCheck(std::string key, NodeId parent, std::string text,
                                  std::int32_t checkType) {
    static const char* const states[] = {"NO", "YES", "PART"};
    if (checkType < 0 || checkType > 2)
        throw automation::Error(35603, kSource, "Invalid key");
    // Only the first sibling is tested. A check box refused beside an option gives 0 and no error,
    // so the caller has to look at the number.
    const auto& siblings = level(parent);
    if (!siblings.empty() && isOption(siblings.front()))
        return 0;
    const NodeId node = add(std::move(key), parent, std::move(text),
                            std::string("CHECK_") + states[checkType] + suffix());
    // The new box can change its parent: an unchecked one added beside checked ones turns a
    // checked parent partial.
    if (parent)
        updateAncestors(node);
    return node;
}

TreeOpt::NodeId TreeOpt::AddOption(std::string key, NodeId parent, std::string text) {
    // At the root the first root node stands in for the parent.
    const NodeId judged = parent ? parent : (roots_.empty() ? 0 : roots_.front());
    if (judged) {
        if (isCheck(judged))
            raise(ErrOptionUnderCheck, "Option cannot be added to the chosen item.");
        for (const NodeId child : At(judged).children) {
            if (isCheck(child))
                raise(ErrOptionBesideChecks,
                      "Option cannot be added to a folder containing check boxes.");
        }
    }
    const bool first = judged ? At(judged).children.empty() : true;
    return add(std::move(key), parent, std::move(text),
               (first ? "OPTIONYES" : "OPTIONNO") + suffix());
}

std::pair<std::string, std::string> TreeOpt::AddFolderType(std::string key, std::string timeOfDay) {
    // The count keeps names apart for types added at the same time of day: the first added after
    // Clear gets 2. FolderType knows a typed folder by the "FOLDER@" at the start.
    const std::string stem = "FOLDER@" + timeOfDay + "@" + std::to_string(folderTypes_.size() + 1);
    folderTypes_.push_back(FolderType_{std::move(key), stem + ":OPEN", stem + ":CLOSED"});
    return {folderTypes_.back().closed, folderTypes_.back().open};
}

std::int32_t TreeOpt::NodeCheckType(NodeId node) const {
    // A picture name holding none of the three words counts as unchecked.
    const std::string& image = At(node).image;
    if (image.find("YES") != std::string::npos)
        return 1;
    if (image.find("NO") != std::string::npos)
        return 0;
    if (image.find("PART") != std::string::npos)
        return 2;
    return 0;
}

std::int32_t TreeOpt::Value(NodeId node) const {
    if (!isCheck(node) && !isOption(node))
        raise(ErrFolderHasNoValue, "Folder nodes do not have a value.");
    return NodeCheckType(node);
}

void TreeOpt::SetValue(NodeId node, std::int32_t value) {
    if (value == 2)
        raise(ErrPartialValue, "You cannot set the value of a node to 'partial'.");
    const std::int32_t current = Value(node);
    if (current == value)
        return;
    // The change goes through click as a user's would, so the handlers run too. The lock is lifted
    // for that time and then put back, while the user action mark ends up cleared.
    const bool wasLocked = locked_;
    locked_ = false;
    userAction_ = true;
    if (value == 0) {
        // A click on a partial box checks it, so clearing one takes two clicks, from partial to
        // checked to unchecked, and CheckClick is called twice.
        if (current == 2)
            click(node);
        click(node);
    } else if (value == 1) {
        click(node);
    }
    userAction_ = false;
    locked_ = wasLocked;
}

std::int32_t TreeOpt::FolderType(NodeId node) const {
    const std::string& image = At(node).image;
    if (startsWith(image, "CHECK_"))
        return CheckFolder;
    if (startsWith(image, "FOLDER"))
        return startsWith(image, "FOLDER@") ? TypedFolder : StandardFolder;
    raise(ErrOptionHasNoFolderType, "Option nodes do not have a folder type.");
}

void TreeOpt::SetIconSet(std::int32_t set) {
    // Stored first, as suffix reads it for the new names below. Plain and typed folders are passed
    // over, since their picture names carry no such ending.
    iconSet_ = set;
    for (NodeId node = 1; node <= Count(); ++node) {
        const std::string& image = At(node).image;
        if ((isCheck(node) || isOption(node)) && image.size() >= 2)
            setImage(node, image.substr(0, image.size() - 2) + suffix());
    }
}

bool TreeOpt::KeyPressed(int key, NodeId selected) {
    if (key != kKeySpace && key != kKeyEnter) {
        // Another key clears the mark, so that a NodeClick coming after it, as when the selection
        // moves, changes nothing.
        userAction_ = false;
        return false;
    }
    if (selected) {
        userAction_ = true;
        click(selected);
    }
    return true;
}

void TreeOpt::NodeClick(NodeId node) {
    click(node);
}

void TreeOpt::click(NodeId node) {
    if (locked_ || !userAction_)
        return;
    const std::string set = suffix();
    if (isOption(node)) {
        // An option already chosen stays so, and its handler is not called.
        if (At(node).image != "OPTIONNO" + set)
            return;
        setImage(node, "OPTIONYES" + set);
        for (const NodeId sibling : level(At(node).parent)) {
            if (sibling != node && isOption(sibling))
                setImage(sibling, "OPTIONNO" + set);
        }
        if (OptionClick)
            OptionClick(node);
    } else if (isCheck(node)) {
        // Unchecked and partial boxes both become checked; only a checked one is cleared. The
        // subtree is set before the ancestors, which are judged by their children's pictures.
        const bool yes = At(node).image != "CHECK_YES" + set;
        const std::string image = (yes ? "CHECK_YES" : "CHECK_NO") + set;
        setSubtree(node, image);
        updateAncestors(node);
        if (CheckClick)
            CheckClick(node, yes ? 1 : 0);
    }
}

void TreeOpt::setSubtree(NodeId node, const std::string& image) {
    setImage(node, image);
    // Walks a copy of the list, which stays valid even if an ImageChanged handler adds nodes.
    for (const NodeId child : std::vector<NodeId>(At(node).children))
        setSubtree(child, image);
}

void TreeOpt::updateAncestors(NodeId node) {
    const std::string yes = "CHECK_YES" + suffix();
    const std::string no = "CHECK_NO" + suffix();
    // Goes from the nearest ancestor up, as each is judged by children that must already be up to
    // date, and stops at the first that is not a check box. One checked and one unchecked child
    // make a partial parent, which makes its own parent partial too.
    for (NodeId up = At(node).parent; up && isCheck(up); up = At(up).parent) {
        bool allYes = true;
        bool allNo = true;
        for (const NodeId child : At(up).children) {
            allYes = allYes && At(child).image == yes;
            allNo = allNo && At(child).image == no;
        }
        setImage(up, allYes ? yes : allNo ? no : "CHECK_PART" + suffix());
    }
}

void TreeOpt::Expand(NodeId node, bool expanded) {
    at(node).expanded = expanded;
    // The last folder type of a picture key decides, as several may share one.
    for (auto type = folderTypes_.rbegin(); type != folderTypes_.rend(); ++type) {
        // Looks for a type whose picture for the opposite state is the one shown now. A check box
        // matches none, so just its expanded flag changes.
        const std::string& from = expanded ? type->closed : type->open;
        if (At(node).image == from) {
            setImage(node, expanded ? type->open : type->closed);
            return;
        }
    }
}

void TreeOpt::ExpandAll() {
    for (NodeId node = 1; node <= Count(); ++node) {
        if (!At(node).children.empty() && !At(node).expanded)
            Expand(node, true);
    }
}

}  // namespace orvdesk
