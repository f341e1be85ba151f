#include "lobby/treeview.h"

#include <algorithm>

#include "client/connections/Session.h"
#include "lobby/treetexts.h"

namespace lobby {

TreeView::TreeView(ClientSession& session, int control) : session_(session), control_(control) {
    Node root;
    root.item.id = session.Tree().RootId();
    root.item.kind = TreeKind::Root;
    root.item.name = "Gaming Rooms";
    nodes_[root.item.id] = std::move(root);
}

host::ui::TreeNode TreeView::NodeOf(const TreeItem& item) const {
    const TreePicture p = PictureOf(item);
    const int32_t total = item.kind == TreeKind::Root ? session_.Tree().RoomTotal() : 0;
    return host::ui::TreeNode{TreeLabel(item, total), p.index, p.overlay};
}

const TreeItem* TreeView::Shown(TreeItemId id) const {
    auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : &it->second.item;
}

std::vector<TreeItemId> TreeView::ShownChildren(TreeItemId id) const {
    std::vector<TreeItemId> out;
    auto it = nodes_.find(id);
    if (it != nodes_.end())
        for (uint64_t c : it->second.children.All()) out.push_back(static_cast<TreeItemId>(c));
    return out;
}

void TreeView::ReadOwnNumbers() {
    std::lock_guard<std::recursive_mutex> g(session_.Roster().Lock());
    ownFirst_ = session_.Profile().firstNumber;
    ownSecond_ = session_.Profile().secondNumber;
}

bool TreeView::Less(const Node& parent, const TreeItem& a, const TreeItem& b) const {
    if (parent.item.kind == TreeKind::Game) {
        const int32_t m = parent.item.numbers[3];
        auto number = [&](const TreeItem& i) {
            return i.kind == TreeKind::Own ? PlayerNumber(ownFirst_, ownSecond_, m)
                                           : PlayerNumber(i.firstNumber, i.secondNumber, m);
        };
        return number(a) < number(b);
    }
    const int param = parent.item.kind == TreeKind::Root ? 1 : 2;
    return CompareItems(a, b, param, alphabetical_) < 0;
}

// After every child that does not sort after it: the order of arrival among equals.
int TreeView::PlaceOf(const Node& parent, const TreeItem& item) const {
    return static_cast<int>(parent.children.UpperBound([&](uint64_t c) {
        return Less(parent, item, nodes_.at(static_cast<TreeItemId>(c)).item);
    }));
}

void TreeView::Insert(host::ui::Form& f, TreeItemId id, TreeItemId parentId) {
    auto p = nodes_.find(parentId);
    if (p == nodes_.end()) return;
    Node& parent = p->second;  // the map's nodes stay where they are when it grows
    auto [it, added] = nodes_.try_emplace(id);
    if (!added) return;
    Node& node = it->second;
    if (!session_.Tree().GetItem(id, &node.item)) {  // gone again already
        nodes_.erase(it);
        return;
    }
    node.byName = alphabetical_;
    if (parent.item.kind == TreeKind::Game && node.item.kind == TreeKind::Own) ReadOwnNumbers();
    const int row = PlaceOf(parent, node.item);
    parent.children.Insert(static_cast<size_t>(row), id);
    f.TreeInsert(control_, id, parentId, row, NodeOf(node.item));
}

void TreeView::Remove(host::ui::Form& f, TreeItemId id, bool inControl) {
    auto it = nodes_.find(id);
    if (it == nodes_.end()) return;
    for (uint64_t c : it->second.children.All()) Remove(f, static_cast<TreeItemId>(c), false);
    const TreeItemId parent = it->second.item.parent;
    if (inControl) {
        f.TreeRemove(control_, id);
        auto p = nodes_.find(parent);
        if (p != nodes_.end()) p->second.children.Erase(id);
    }
    toSort_.erase(id);
    nodes_.erase(id);
}

void TreeView::Refresh(host::ui::Form& f, TreeItemId id) {
    auto it = nodes_.find(id);
    if (it == nodes_.end()) return;
    TreeItem fresh;
    if (!session_.Tree().GetItem(id, &fresh)) return;
    it->second.item = fresh;
    f.TreeUpdate(control_, id, NodeOf(fresh));
    if (onChanged) onChanged(id);
}

// Entries go straight into their places, so only a game's players (whose numbers can
// change) or a list ordered under the other setting can be out of order.
void TreeView::Sort(host::ui::Form& f, TreeItemId parentId, bool force) {
    auto p = nodes_.find(parentId);
    if (p == nodes_.end()) return;
    Node& parent = p->second;
    const bool game = parent.item.kind == TreeKind::Game;
    if (!force && !game && parent.byName == alphabetical_) return;
    parent.byName = alphabetical_;
    if (parent.children.size() < 2) return;
    if (game) {
        // The players' numbers may have changed (420): read them again.
        ReadOwnNumbers();
        for (uint64_t c : parent.children.All())
            session_.Tree().GetItem(static_cast<TreeItemId>(c),
                                    &nodes_[static_cast<TreeItemId>(c)].item);
        TreeItem fresh;
        if (session_.Tree().GetItem(parentId, &fresh)) parent.item = fresh;
    }
    auto less = [&](uint64_t a, uint64_t b) {
        return Less(parent, nodes_[static_cast<TreeItemId>(a)].item,
                    nodes_[static_cast<TreeItemId>(b)].item);
    };
    std::vector<uint64_t> order = parent.children.All();
    if (!force && std::is_sorted(order.begin(), order.end(), less)) return;
    std::stable_sort(order.begin(), order.end(), less);
    parent.children.Assign(order);
    f.TreeReorder(control_, parentId, order);
}

void TreeView::SortNow(host::ui::Form& f, TreeItemId parent, bool alphabetical) {
    alphabetical_ = alphabetical;
    Sort(f, parent, true);
}

void TreeView::Apply(host::ui::Form& f, const TreeChange& c) {
    switch (c.op) {
    case TreeChange::Inserted: Insert(f, c.item, c.parent); break;
    case TreeChange::Removed: Remove(f, c.item, true); break;
    case TreeChange::ChildrenRemoved: {
        auto it = nodes_.find(c.item);
        if (it == nodes_.end()) break;
        for (uint64_t child : it->second.children.All())
            Remove(f, static_cast<TreeItemId>(child), true);
        break;
    }
    case TreeChange::Changed: Refresh(f, c.item); break;
    case TreeChange::Expanded: f.TreeExpand(control_, c.item, true); break;
    case TreeChange::Selected: f.TreeSelect(control_, c.item); break;
    case TreeChange::ScrolledToTop: f.TreeScrollToTop(control_, c.item); break;
    case TreeChange::Sorted: toSort_.insert(c.item); break;
    }
}

void TreeView::Attach(host::ui::Form& f) {
    const Node& root = nodes_.at(session_.Tree().RootId());
    f.TreeInsert(control_, root.item.id, 0, -1, NodeOf(root.item));
}

void TreeView::Begin() {
    alphabetical_ =
        session_.Settings().GetInt(session_.Profile().MemberName(), member_setting::kSortTree) == 1;
}

void TreeView::Finish(host::ui::Form& f) {
    if (toSort_.empty()) return;
    const std::unordered_set<TreeItemId> parents = std::move(toSort_);
    toSort_.clear();
    for (TreeItemId id : parents) Sort(f, id, false);
}

}  // namespace lobby
