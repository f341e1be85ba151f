// The lobby tree's view: the tree control of the lobby window kept in step with the
// tree's model (LobbyTreeModel), one change at a time on the UI thread. It keeps a copy
// of each item it shows, so that the control's children stay in their order (the
// member's own entry first, members before games, by name or by arrival; a game's
// players by their number) with each new entry put straight into its place; a change
// that asks for the children to be sorted again is done once, when the window has
// handled the changes that are waiting.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "client/connections/ClientHost.h"
#include "client/connections/LobbyTreeModel.h"
#include "host/ui_form.h"
#include "host/ui_sequence.h"

class ClientSession;

namespace lobby {

class TreeView {
public:
    // control: the tree's id in the form.
    TreeView(ClientSession& session, int control);

    // Shows the root (once, when the window is made).
    void Attach(host::ui::Form& f);
    // Before a run of changes: reads the member's sort setting.
    void Begin();
    // Every change, in the order the model made them (UI thread).
    void Apply(host::ui::Form& f, const TreeChange& change);
    // A run of changes, in order, as Apply one by one does them; the items they add are
    // read from the model at once.
    void ApplyAll(host::ui::Form& f, const TreeChange* changes, size_t count);
    // Shown items shown again as they are now, read from the model at once.
    void RefreshAll(host::ui::Form& f, const std::vector<TreeItemId>& ids);
    // The sorts asked for since the last time (UI thread).
    void Finish(host::ui::Form& f);
    // The children of parent sorted again now, by name or by arrival.
    void SortNow(host::ui::Form& f, TreeItemId parent, bool alphabetical);

    // The copy of a shown item; null when it is not shown.
    const TreeItem* Shown(TreeItemId id) const;
    std::vector<TreeItemId> ShownChildren(TreeItemId id) const;
    // Called when a shown item changed (its status texts may need showing again).
    std::function<void(TreeItemId)> onChanged;

private:
    struct Node {
        TreeItem item;
        host::ui::IdSequence children;  // the children's Node addresses, in the control's order
        bool byName = true;             // ordered by name (else by arrival)
    };
    static uint64_t Key(const Node& n) { return reinterpret_cast<uintptr_t>(&n); }
    static Node* Of(uint64_t key) { return reinterpret_cast<Node*>(static_cast<uintptr_t>(key)); }
    bool Less(const Node& parent, const TreeItem& a, const TreeItem& b) const;
    int PlaceOf(const Node& parent, const TreeItem& item) const;
    // read: the item as read already (moved from), or null to read it now.
    void Insert(host::ui::Form& f, TreeItemId id, TreeItemId parent, TreeItem* read);
    void Remove(host::ui::Form& f, TreeItemId id, bool inControl);
    void Refresh(host::ui::Form& f, TreeItemId id);
    void Show(host::ui::Form& f, Node& node, TreeItem fresh);
    void Sort(host::ui::Form& f, TreeItemId parent, bool force);
    host::ui::TreeNode NodeOf(const TreeItem& item) const;
    void ReadOwnNumbers();

    ClientSession& session_;
    const int control_;
    std::unordered_map<TreeItemId, Node> nodes_;
    std::unordered_set<TreeItemId> toSort_;
    bool alphabetical_ = true;
    int32_t ownFirst_ = -1, ownSecond_ = -1;
};

}  // namespace lobby
