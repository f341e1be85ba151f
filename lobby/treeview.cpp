/*
 * Mirrors the lobby tree's model in a form's tree control, keeping a node with a copy of each
 * shown item and the order of its children. The root's node exists from construction and Attach
 * puts it in the control; after that a run goes Begin, the changes in model order, then Finish.
 * Inserts compute a row from the copies and give the same row to the control, so node lists and
 * control must change together. Requests to sort only collect parent ids, which Finish works
 * through once each. Other changes reread the item from the session's model and replace the copy.
 */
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
    // The room total is asked of the model at each call, so the root's label is only as fresh as
    // its last insert or update.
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
        for (uint64_t c : it->second.children.All()) out.push_back(Of(c)->item.id);
    return out;
}

void TreeView::ReadOwnNumbers() {
    // Both numbers are copied under one hold of the roster's lock, and comparisons then use the
    // copies without taking it.
    std::lock_guard<std::recursive_mutex> g(session_.Roster().Lock());
    ownFirst_ = session_.Profile().firstNumber;
    ownSecond_ = session_.Profile().secondNumber;
}

bool TreeView::Less(const Node& parent, const TreeItem& a, const TreeItem& b) const {
    if (parent.item.kind == TreeKind::Game) {
        // numbers[3] of the game is the multiplier for its players. The member's own entry is
        // ranked by the numbers last read from the profile, not by those in its item, so
        // ReadOwnNumbers has to run before an order that depends on them.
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
    // UpperBound finds the first child that the new item sorts before: among players numbered 3,
    // 5, 5 and 8, a new 5 gets row 3, behind both equals.
    return static_cast<int>(
        parent.children.UpperBound([&](uint64_t c) { return Less(parent, item, Of(c)->item); }));
}

void TreeView::Insert(host::ui::Form& f, TreeItemId id, TreeItemId parentId, TreeItem* read) {
    auto p = nodes_.find(parentId);
    if (p == nodes_.end()) return;
    Node& parent = p->second;  // the map's nodes stay where they are when it grows
    // The node is made before the item is read, so an id already shown is left untouched and costs
    // no read from the model. If the read fails, the empty node must go again, or the id would
    // count as shown.
    auto [it, added] = nodes_.try_emplace(id);
    if (!added) return;
    Node& node = it->second;
    if (read)
        node.item = std::move(*read);
    else if (!session_.Tree().GetItem(id, &node.item)) {  // gone again already
        nodes_.erase(it);
        return;
    }
    node.byName = alphabetical_;
    // The own entry's place among the players depends on the profile's numbers, so they are read
    // before the row is worked out.
    if (parent.item.kind == TreeKind::Game && node.item.kind == TreeKind::Own) ReadOwnNumbers();
    const int row = PlaceOf(parent, node.item);
    parent.children.Insert(static_cast<size_t>(row), Key(node));
    f.TreeInsert(control_, id, parentId, row, NodeOf(node.item));
}

// Takes a node out with everything below it, children first. Only the topmost call has inControl
// set: it alone removes the entry from the control and its key from the parent's list, since the
// lists further down vanish with their nodes. The id is passed by value because the item that
// holds it is destroyed here.
void TreeView::Remove(host::ui::Form& f, TreeItemId id, bool inControl) {
    auto it = nodes_.find(id);
    if (it == nodes_.end()) return;
    for (uint64_t c : it->second.children.All()) Remove(f, Of(c)->item.id, false);
    const TreeItemId parent = it->second.item.parent;
    if (inControl) {
        f.TreeRemove(control_, id);
        auto p = nodes_.find(parent);
        // The key is the node's address, so it has to leave the parent's list before the node is
        // erased; a key left behind would point at freed memory.
        if (p != nodes_.end()) p->second.children.Erase(Key(it->second));
    }
    toSort_.erase(id);
    nodes_.erase(id);
}

void TreeView::Refresh(host::ui::Form& f, TreeItemId id) {
    auto it = nodes_.find(id);
    if (it == nodes_.end()) return;
    TreeItem fresh;
    // An item the model no longer has keeps its old copy and stays shown until its removal is
    // applied.
    if (session_.Tree().GetItem(id, &fresh)) Show(f, it->second, std::move(fresh));
}

void TreeView::RefreshAll(host::ui::Form& f, const std::vector<TreeItemId>& ids) {
    std::vector<TreeItemId> shown;
    for (TreeItemId id : ids)
        if (nodes_.count(id)) shown.push_back(id);
    std::vector<TreeItem> items;
    // The results run parallel to shown, not to ids, which is why unknown ids are filtered out
    // first.
    const std::vector<bool> found = session_.Tree().GetItems(shown, &items);
    for (size_t k = 0; k < shown.size(); ++k) {
        auto it = nodes_.find(shown[k]);  // an earlier one's onChanged may have changed much
        if (found[k] && it != nodes_.end()) Show(f, it->second, std::move(items[k]));
    }
}

void TreeView::Show(host::ui::Form& f, Node& node, TreeItem fresh) {
    node.item = std::move(fresh);
    const TreeItemId id = node.item.id;
    f.TreeUpdate(control_, id, NodeOf(node.item));
    // The callback comes last and gets a copied id, because it may change the tree and node may be
    // gone when it returns. The row isn't touched here, even if the new item would sort elsewhere.
    if (onChanged) onChanged(id);
}

// Entries go straight into their places, so only a game's players (whose numbers can
// change) or a list ordered under the other setting can be out of order.
void TreeView::Sort(host::ui::Form& f, TreeItemId parentId, bool force) {
    auto p = nodes_.find(parentId);
    if (p == nodes_.end()) return;
    Node& parent = p->second;
    const bool game = parent.item.kind == TreeKind::Game;
    // Without force, a list already ordered under the current setting is skipped. Games go on
    // regardless, since their order hangs on numbers and not on the setting.
    if (!force && !game && parent.byName == alphabetical_) return;
    parent.byName = alphabetical_;
    if (parent.children.size() < 2) return;
    if (game) {
        // The players' numbers may have changed (420): read them again.
        ReadOwnNumbers();
        for (uint64_t c : parent.children.All()) {
            TreeItem fresh;
            if (session_.Tree().GetItem(Of(c)->item.id, &fresh)) Of(c)->item = std::move(fresh);
        }
        TreeItem fresh;
        // The game's own copy is renewed as well, because its multiplier enters every player's
        // number.
        if (session_.Tree().GetItem(parentId, &fresh)) parent.item = fresh;
    }
    auto less = [&](uint64_t a, uint64_t b) { return Less(parent, Of(a)->item, Of(b)->item); };
    std::vector<uint64_t> order = parent.children.All();
    if (!force && std::is_sorted(order.begin(), order.end(), less)) return;
    // Stable, so children that compare equal keep their present order among themselves.
    std::stable_sort(order.begin(), order.end(), less);
    parent.children.Assign(order);
    std::vector<uint64_t> ids;
    ids.reserve(order.size());
    for (uint64_t c : order) ids.push_back(Of(c)->item.id);
    f.TreeReorder(control_, parentId, ids);
}

void TreeView::SortNow(host::ui::Form& f, TreeItemId parent, bool alphabetical) {
    alphabetical_ = alphabetical;
    Sort(f, parent, true);
}

void TreeView::Apply(host::ui::Form& f, const TreeChange& c) {
    switch (c.op) {
    case TreeChange::Inserted: Insert(f, c.item, c.parent, nullptr); break;
    case TreeChange::Removed: Remove(f, c.item, true); break;
    case TreeChange::ChildrenRemoved: {
        auto it = nodes_.find(c.item);
        if (it == nodes_.end()) break;
        for (uint64_t child : it->second.children.All()) Remove(f, Of(child)->item.id, true);
        break;
    }
    case TreeChange::Changed: Refresh(f, c.item); break;
    case TreeChange::Expanded: f.TreeExpand(control_, c.item, true); break;
    case TreeChange::Selected: f.TreeSelect(control_, c.item); break;
    case TreeChange::ScrolledToTop: f.TreeScrollToTop(control_, c.item); break;
    case TreeChange::Sorted: toSort_.insert(c.item); break;
    }
}

void TreeView::ApplyAll(host::ui::Form& f, const TreeChange* changes, size_t count) {
    std::vector<TreeItemId> added;
    for (size_t k = 0; k < count; ++k)
        if (changes[k].op == TreeChange::Inserted) added.push_back(changes[k].item);
    std::vector<TreeItem> items;
    const std::vector<bool> found = session_.Tree().GetItems(added, &items);
    // next counts the inserts only, matching the order in which added was filled: for insert,
    // remove, insert, the two inserts use items 0 and 1. It moves on even when an item wasn't
    // found, or later inserts would get the wrong item.
    size_t next = 0;
    for (size_t k = 0; k < count; ++k) {
        const TreeChange& c = changes[k];
        if (c.op != TreeChange::Inserted) {
            Apply(f, c);
            continue;
        }
        const size_t i = next++;
        if (found[i]) Insert(f, c.item, c.parent, &items[i]);  // else gone again already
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
    // The set is taken over and emptied before sorting, so a sort asked for meanwhile waits for
    // the next Finish. The clear is needed because a moved-from set has no guaranteed content.
    const std::unordered_set<TreeItemId> parents = std::move(toSort_);
    toSort_.clear();
    for (TreeItemId id : parents) Sort(f, id, false);
}

}  // namespace lobby
