/*
 * Draws and runs the controls of the windows: rows of one height with a tree and a list built on
 * them, a chat display, a status bar, a picture button, edits, a caption and a panel. The tree and
 * the list keep their entries in models as one flat run of rows; a change there raises model
 * signals, which RowView turns into repaints and delayed scroll bar updates. RowView finds the row
 * for a paint or a press and hands it to PaintRow or PressRow of the derived widget. User actions
 * on the tree, list, chat and edits go to the sink as an EventInfo, while a row made current by
 * code is not reported.
 */
#include "host/ui_widgets.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>

#include "host/ui_private.h"
#include "host/ui_window.h"

namespace host::ui {

QColor ToColor(uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// The first call for a picture makes its pixmap and stores it in the picture, and later calls hand
// out that one. The store has no lock, so call this on the UI thread. No picture gives a null
// pixmap, which the painting code tests for.
QPixmap ToPixmap(const std::shared_ptr<const Picture>& picture) {
    if (!picture) return QPixmap();
    const Picture::Impl& impl = picture->impl();
    if (!impl.pixmap) impl.pixmap = std::make_unique<QPixmap>(QPixmap::fromImage(impl.image));
    return *impl.pixmap;
}

namespace {

// The caller names the palette roles because widgets fill themselves from different ones: edits
// and lists use Text and Base, captions and panels WindowText and Window. A colour left at
// kDefaultColour keeps what the palette had.
void SetColours(QWidget* w, const Control& c, QPalette::ColorRole text, QPalette::ColorRole back) {
    QPalette pal = w->palette();
    if (c.textColour != kDefaultColour) pal.setColor(text, ToColor(c.textColour));
    if (c.backColour != kDefaultColour) pal.setColor(back, ToColor(c.backColour));
    w->setPalette(pal);
}

// True for a key that would put a character into an edit. Backspace and the arrows have no
// printable text and Ctrl shortcuts are ruled out, so the limit checks in the edits let them
// through.
bool Printable(const QKeyEvent* e) {
    const QString t = e->text();
    return !t.isEmpty() && t.at(0).isPrint() && !(e->modifiers() & Qt::ControlModifier);
}

}  // namespace

// ---- Rows of one height ----

RowView::RowView(QWidget* parent, bool multiSelect)
    : QAbstractScrollArea(parent), multi_(multiSelect) {
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The viewport fills its own background, so paintEvent has to draw rows and nothing for the
    // space below the last one.
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
}

// Must run before SetRowHeight or anything else that counts rows, since RowCount goes straight
// through model_. The handler for inserted and removed rows needs just the first row of the
// change, because everything from there down moves.
void RowView::Attach(QAbstractItemModel* model) {
    model_ = model;
    auto rows = [this](const QModelIndex&, int first, int) { Changed(first); };
    connect(model, &QAbstractItemModel::rowsInserted, this, rows);
    connect(model, &QAbstractItemModel::rowsRemoved, this, rows);
    connect(model, &QAbstractItemModel::modelReset, this, [this] { Changed(0); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { Changed(0); });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& top, const QModelIndex& bottom) {
                // Changed data moves no rows, so the scroll bars stay as they are and a repaint is
                // needed only if the changed range overlaps the rows in sight.
                if (top.row() <= LastShownRow() && bottom.row() >= TopRow()) viewport()->update();
            });
}

// The extra 1 takes in a row cut off at the bottom. With top row 10, a height of 100 and rows of
// 18 this gives 10 + 5 + 1 = 16, while row 15 is the last one partly seen; being one too far costs
// at most a needless repaint.
int RowView::LastShownRow() const { return TopRow() + viewport()->height() / rowHeight_ + 1; }

// The scroll bars follow the rows once the run of changes is over, and no more often
// than every kBarsMs while changes keep coming: bars drawn again for every row of a
// flood of changes cost far more than the rows themselves. The rows are drawn again
// only when the change is in sight or above it (which moves them).
void RowView::Changed(int first) {
    // Removing rows from the model makes their persistent indexes invalid; they are dropped here
    // so that dead entries do not pile up in the selection.
    selected_.erase(std::remove_if(selected_.begin(), selected_.end(),
                                   [](const QPersistentModelIndex& i) { return !i.isValid(); }),
                    selected_.end());
    if (!barsStale_) {
        barsStale_ = true;
        // If the bars were last updated 30 ms ago, the timer waits kBarsMs - 30. If that was
        // longer ago than kBarsMs, or never happened, the wait is 0 and the update comes as soon
        // as control is back in the event loop. While barsStale_ is set, further changes start no
        // second timer.
        const qint64 since = barsShown_.isValid() ? barsShown_.elapsed() : kBarsMs;
        QTimer::singleShot(static_cast<int>(std::max<qint64>(0, kBarsMs - since)), this,
                           [this] { FlushScrollBars(); });
    }
    if (first <= LastShownRow()) viewport()->update();
}

// Besides the timer, ScrollToRow calls this when it cannot wait. The timer still fires afterwards
// and returns at once if nothing has changed since.
void RowView::FlushScrollBars() {
    if (!barsStale_) return;
    barsStale_ = false;
    UpdateScrollBars();
    barsShown_.restart();
}

void RowView::SetRowHeight(int h) {
    // At least 1, because the height is a divisor in the row arithmetic.
    rowHeight_ = std::max(1, h);
    UpdateScrollBars();
}

int RowView::RowCount() const { return model_->rowCount(QModelIndex()); }

// Rows report their width while they are painted, so the horizontal range grows to the widest row
// drawn so far. A narrower row changes nothing, which also keeps painting from updating the bars
// over and over.
void RowView::NoteWidth(int width) {
    if (width <= width_) return;
    width_ = width;
    UpdateScrollBars();
}

void RowView::UpdateScrollBars() {
    // The vertical bar counts rows, not pixels: 100 rows of height 18 in a viewport of 180 show
    // 10, so the range is 0 to 90. The count is at least 1 even when the viewport is lower than
    // one row.
    const int visible = std::max(1, viewport()->height() / rowHeight_);
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, std::max(0, RowCount() - visible));
    v->setPageStep(visible);
    v->setSingleStep(1);
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, std::max(0, width_ - viewport()->width()));
    h->setPageStep(viewport()->width());
    h->setSingleStep(8);
}

int RowView::TopRow() const { return verticalScrollBar()->value(); }

// Gives -1 above the viewport's top and below the last row. Callers pass that on to lookups that
// answer null for it.
int RowView::RowAt(int y) const {
    if (y < 0) return -1;
    const int row = TopRow() + y / rowHeight_;
    return row < RowCount() ? row : -1;
}

// In viewport coordinates, so a row above the top one has a negative y: with top row 10 and height
// 18, row 12 starts at 36 and row 9 at -18. The left edge moves with the horizontal bar.
QRect RowView::RowRect(int row) const {
    return QRect(-horizontalScrollBar()->value(), (row - TopRow()) * rowHeight_,
                 std::max(viewport()->width(), width_), rowHeight_);
}

void RowView::ScrollToRow(int row, bool top) {
    if (row < 0 || row >= RowCount()) return;
    FlushScrollBars();  // the rows added since may be the ones scrolled to
    const int visible = std::max(1, viewport()->height() / rowHeight_);
    QScrollBar* v = verticalScrollBar();
    // Without top, the view moves as little as it can. With 10 rows visible from row 5, row 3
    // becomes the top row, row 20 sets the bar to 20 - 10 + 1 = 11 and so comes last, and row 8
    // moves nothing.
    if (top)
        v->setValue(row);
    else if (row < v->value())
        v->setValue(row);
    else if (row >= v->value() + visible)
        v->setValue(row - visible + 1);
}

int RowView::CurrentRow() const { return current_.isValid() ? current_.row() : -1; }

// A row outside the model, such as -1, gives an invalid index and so clears the current row. The
// current row is held as a persistent index, which follows its entry when rows are inserted or
// removed above it.
void RowView::SetCurrentRow(int row, bool byUser) {
    const QModelIndex i = model_->index(row, 0);
    // Setting the same row again stops here, so a click on the current row is not reported twice.
    if (QModelIndex(current_) == i) return;
    current_ = QPersistentModelIndex(i);
    // With single selection the selection is the current row. With multiple selection the two are
    // independent, and moving the current row leaves the selected ones alone.
    if (!multi_) {
        selected_.clear();
        if (i.isValid()) selected_.push_back(current_);
    }
    if (i.isValid()) ScrollToRow(row, false);
    viewport()->update();
    // Called last, so the handler finds the current row, the selection and the scroll position
    // already changed.
    if (byUser && onCurrentChanged) onCurrentChanged(row);
}

// The selection is kept in the order in which rows were chosen, and rows may have moved since; the
// result is in row order without repeats.
std::vector<int> RowView::SelectedRows() const {
    std::vector<int> rows;
    for (const QPersistentModelIndex& i : selected_)
        if (i.isValid()) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool RowView::IsSelected(int row) const {
    for (const QPersistentModelIndex& i : selected_)
        if (i.isValid() && i.row() == row) return true;
    return false;
}

// Reports nothing; a caller acting for the user calls onSelectionChanged itself.
void RowView::SetSelected(int row, bool selected) {
    const QModelIndex i = model_->index(row, 0);
    if (!i.isValid() || IsSelected(row) == selected) return;
    // With single selection the old row goes first, whichever way the new one is set; the erase
    // below then finds an empty list and does nothing.
    if (!multi_) selected_.clear();
    if (selected)
        selected_.push_back(QPersistentModelIndex(i));
    else
        selected_.erase(
            std::remove_if(selected_.begin(), selected_.end(),
                           [row](const QPersistentModelIndex& s) { return s.row() == row; }),
            selected_.end());
    viewport()->update();
}

// Forgets the current row as well as the selected ones, without calling either handler.
void RowView::ClearSelection() {
    selected_.clear();
    current_ = QPersistentModelIndex();
    viewport()->update();
}

void RowView::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    p.setFont(font());
    const int first = std::max(0, RowAt(e->rect().top()));
    const int count = RowCount();
    const int current = CurrentRow();
    for (int row = first; row < count; ++row) {
        const QRect r = RowRect(row);
        // Rows are drawn from the first one in the repaint area down to its bottom edge, so the
        // cost depends on the rows in sight and not on the length of the list.
        if (r.top() > e->rect().bottom()) break;
        PaintRow(p, row, r, IsSelected(row), row == current && hasFocus());
    }
}

void RowView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollBars();
}

void RowView::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    const int row = RowAt(pos.y());
    // PressRow is asked first, and also for row -1, so a derived widget can take over a press on
    // empty space. The tree uses it for its expand button and the list for its check boxes.
    if (PressRow(row, pos, e->button()) || row < 0) return;
    if (e->button() != Qt::LeftButton) return;
    if (multi_) {
        SetSelected(row, !IsSelected(row));
        // Set as if by code, because the list sends the same event from both handlers and one
        // click would otherwise be reported twice. It comes before onSelectionChanged so that the
        // event carries the clicked row.
        SetCurrentRow(row, false);
        if (onSelectionChanged) onSelectionChanged();
    } else {
        SetCurrentRow(row, true);
    }
}

void RowView::keyPressEvent(QKeyEvent* e) {
    const int count = RowCount();
    const int page = std::max(1, viewport()->height() / rowHeight_);
    int row = CurrentRow();
    // The cases may step outside the rows, and the clamp at the end brings them back: with 50 rows
    // and a page of 10, Page Down from row 45 gives 55 and lands on 49. With no current row, Up,
    // Down and Page Up all end at row 0.
    switch (e->key()) {
    case Qt::Key_Up: row = row < 0 ? 0 : row - 1; break;
    case Qt::Key_Down: row = row + 1; break;
    case Qt::Key_PageUp: row = row - page; break;
    case Qt::Key_PageDown: row = row + page; break;
    case Qt::Key_Home: row = 0; break;
    case Qt::Key_End: row = count - 1; break;
    case Qt::Key_Space:
        if (multi_ && row >= 0) {
            SetSelected(row, !IsSelected(row));
            if (onSelectionChanged) onSelectionChanged();
        }
        return;
    default: QAbstractScrollArea::keyPressEvent(e); return;
    }
    // Without rows the clamp below would have an upper bound of -1 under its lower bound of 0,
    // which std::clamp does not allow.
    if (count == 0) return;
    // With multiple selection the keys move the current row without changing what is selected, so
    // there is nothing to report.
    SetCurrentRow(std::clamp(row, 0, count - 1), !multi_);
}

void RowView::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    // The dotted frame, and in the tree the highlight colour, depend on the focus, so the rows are
    // drawn again when it comes or goes.
    viewport()->update();
}

void RowView::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}

// ---- Tree ----

namespace {

constexpr int kDepthRole = Qt::UserRole + 1;
constexpr int kButtonRole = Qt::UserRole + 2;  // 0 none, 1 closed, 2 open

// The tree's nodes are kept in sequences as their addresses.
uint64_t Key(const TreeModel::Node* n) { return reinterpret_cast<uintptr_t>(n); }
// The key is an address, so it is good only while the node lives. The nodes are held by unique_ptr
// in nodes_ and do not move; their keys must leave rows_ and the parent's children before Forget
// frees them.
TreeModel::Node* NodeOfKey(uint64_t key) {
    return reinterpret_cast<TreeModel::Node*>(static_cast<uintptr_t>(key));
}
TreeModel::Node* ChildAt(const TreeModel::Node* n, size_t i) {
    return NodeOfKey(n->children.at(i));
}

}  // namespace

TreeModel::TreeModel() = default;

// Fills two lists with the same indexes, the plain pictures and the same ones with the overlay
// drawn on top, so painting a row just picks from one of them. An overlay index outside the list
// means no overlay, and both lists are then alike.
void TreeModel::SetPictures(const std::vector<std::shared_ptr<const Picture>>& pictures,
                            int overlay) {
    pictures_.clear();
    overlaid_.clear();
    QPixmap over;
    if (overlay >= 0 && static_cast<size_t>(overlay) < pictures.size())
        over = ToPixmap(pictures[overlay]);
    for (const auto& p : pictures) {
        QPixmap base = ToPixmap(p);
        pictures_.push_back(base);
        // The copy shares its pixels with base until the painter opens on it; it then gets its
        // own, so the plain picture and the one stored in the Picture stay unchanged.
        QPixmap composed = base;
        if (!composed.isNull() && !over.isNull()) {
            QPainter painter(&composed);
            painter.drawPixmap(0, 0, over);
        }
        overlaid_.push_back(composed);
    }
    if (!rows_.empty()) emit dataChanged(index(0, 0), index(static_cast<int>(rows_.size()) - 1, 0));
}

// Id 0 stands for the hidden top node, which holds the outermost entries. Methods that change or
// remove an entry therefore test for top_ as well as for null.
TreeModel::Node* TreeModel::Find(uint64_t id) const {
    if (id == 0) return const_cast<Node*>(&top_);
    auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : it->second.get();
}

// A node is shown when all its ancestors below the top are open. Its own expanded flag does not
// count, and the top node itself is not shown.
bool TreeModel::Shown(const Node* n) const {
    for (const Node* p = n->parent; p && p != &top_; p = p->parent)
        if (!p->expanded) return false;
    return n != &top_;
}

// The row is -1 for a node inside a closed one, for the top node and for null, as none of these
// has its key in rows_.
int TreeModel::RowOf(const Node* n) const { return static_cast<int>(rows_.IndexOf(Key(n))); }

TreeModel::Node* TreeModel::NodeAtRow(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
    return NodeOfKey(rows_.at(static_cast<size_t>(row)));
}

QModelIndex TreeModel::IndexOf(const Node* n) const {
    if (!n || n == &top_) return QModelIndex();
    const int row = RowOf(n);
    return row < 0 ? QModelIndex() : index(row, 0);
}

uint64_t TreeModel::IdOf(const QModelIndex& i) const {
    const Node* n = i.isValid() ? NodeAtRow(i.row()) : nullptr;
    return n ? n->id : 0;
}

// Collects what is shown under n from top to bottom, each child followed by its own open subtree.
// The flag of n itself is not looked at, so SetExpanded can use this both when opening and when
// closing.
void TreeModel::ShownBelow(const Node* n, std::vector<uint64_t>& out) const {
    for (size_t i = 0; i < n->children.size(); ++i) {
        const Node* c = ChildAt(n, i);
        out.push_back(Key(c));
        if (c->expanded) ShownBelow(c, out);
    }
}

// Follows the last child down through open nodes, which leads to the bottom row of n's shown
// subtree, or to n itself when it is closed or has no children.
int TreeModel::LastRowOf(const Node* n) const {
    while (n->expanded && !n->children.empty()) n = ChildAt(n, n->children.size() - 1);
    return RowOf(n);
}

void TreeModel::Insert(uint64_t id, uint64_t parent, int row, const TreeNode& data) {
    Node* p = Find(parent);
    // An unknown parent, the reserved id 0 and an id already in the tree are ignored without a
    // signal.
    if (!p || id == 0 || nodes_.count(id)) return;
    const int count = static_cast<int>(p->children.size());
    if (row < 0 || row > count) row = count;
    auto node = std::make_unique<Node>();
    node->id = id;
    node->parent = p;
    node->data = data;
    node->depth = p == &top_ ? 0 : p->depth + 1;
    Node* n = node.get();
    nodes_[id] = std::move(node);
    // Whether the parent's children have rows at the moment. If not, the node goes into the tree
    // alone and gets its row when SetExpanded opens the way to it.
    const bool seen = p == &top_ || (p->expanded && Shown(p));
    int flat = -1;
    // The first child goes right below its parent, a later one below the whole shown subtree of
    // the sibling before it. If the parent is at row 4 and its first child at row 5 is open with
    // children at 6 and 7, a node inserted as second child gets row 7 + 1 = 8.
    if (seen)
        flat = row == 0 ? (p == &top_ ? 0 : RowOf(p) + 1) : LastRowOf(ChildAt(p, row - 1)) + 1;
    p->children.Insert(static_cast<size_t>(row), Key(n));
    if (seen) {
        beginInsertRows(QModelIndex(), flat, flat);
        rows_.Insert(static_cast<size_t>(flat), Key(n));
        endInsertRows();
    }
    // A parent's first child gives it its expand button.
    if (count == 0 && p != &top_) {
        const QModelIndex pi = IndexOf(p);
        if (pi.isValid()) emit dataChanged(pi, pi);
    }
}

void TreeModel::Update(uint64_t id, const TreeNode& data) {
    Node* n = Find(id);
    if (!n || n == &top_) return;
    n->data = data;
    const QModelIndex i = IndexOf(n);
    if (i.isValid()) emit dataChanged(i, i);
}

// Frees n and its whole subtree. Children go first, because erasing a node destroys the sequence
// through which its children are found.
void TreeModel::Forget(Node* n) {
    for (size_t i = 0; i < n->children.size(); ++i) Forget(ChildAt(n, i));
    nodes_.erase(n->id);
}

void TreeModel::Remove(uint64_t id) {
    Node* n = Find(id);
    if (!n || n == &top_) return;
    Node* p = n->parent;
    const int first = RowOf(n);
    if (first >= 0) {
        // The node and its shown descendants lie in one unbroken run: a node at row 3 with two
        // rows below it takes out 3 to 3 + 3 - 1 = 5. When the node is hidden, RowOf gives -1 and
        // no rows are touched.
        std::vector<uint64_t> gone{Key(n)};
        if (n->expanded) ShownBelow(n, gone);
        beginRemoveRows(QModelIndex(), first, first + static_cast<int>(gone.size()) - 1);
        for (uint64_t key : gone) rows_.Erase(key);
        endRemoveRows();
    }
    // Done after the rows have left the flat list and before Forget, while the key still stands
    // for a living node.
    p->children.Erase(Key(n));
    Forget(n);
    // With its last child gone the parent loses its expand button and has to be drawn again.
    if (p->children.empty() && p != &top_) {
        const QModelIndex pi = IndexOf(p);
        if (pi.isValid()) emit dataChanged(pi, pi);
    }
}

void TreeModel::SetExpanded(Node* n, bool expanded) {
    if (!n || n == &top_ || n->expanded == expanded) return;
    const int row = Shown(n) ? RowOf(n) : -1;
    // A hidden node just remembers the flag, and ShownBelow honours it once the ancestors open. A
    // shown node without children has no rows to add or remove either.
    if (row < 0 || n->children.empty()) {
        n->expanded = expanded;
        if (row >= 0) emit dataChanged(index(row, 0), index(row, 0));
        return;
    }
    if (expanded) {
        n->expanded = true;
        std::vector<uint64_t> below;
        ShownBelow(n, below);
        // With the node at row 3 and four nodes shown below it, rows 4 to 7 are inserted. The list
        // cannot be empty here, since nodes without children have been dealt with above.
        beginInsertRows(QModelIndex(), row + 1, row + static_cast<int>(below.size()));
        for (size_t i = 0; i < below.size(); ++i)
            rows_.Insert(static_cast<size_t>(row + 1) + i, below[i]);
        endInsertRows();
    } else {
        std::vector<uint64_t> below;
        ShownBelow(n, below);
        n->expanded = false;
        // If the current row is among those removed, its persistent index becomes invalid and the
        // view is left with no current row; no event is sent for that.
        beginRemoveRows(QModelIndex(), row + 1, row + static_cast<int>(below.size()));
        for (uint64_t key : below) rows_.Erase(key);
        endRemoveRows();
    }
    // The node's own row did not move, but its button now shows the other state.
    emit dataChanged(index(row, 0), index(row, 0));
}

// Takes the ids of all children of the parent in their new order; their subtrees move with them. A
// different count, an unknown id or a child of another parent leaves the tree as it is.
void TreeModel::Reorder(uint64_t parent, const std::vector<uint64_t>& order) {
    Node* p = Find(parent);
    if (!p || order.size() != p->children.size()) return;
    std::vector<uint64_t> keys;
    for (uint64_t id : order) {
        Node* n = Find(id);
        if (!n || n->parent != p) return;
        keys.push_back(Key(n));
    }
    if (keys == p->children.All()) return;
    const bool seen = p == &top_ || (p->expanded && Shown(p));
    if (!seen) {
        p->children.Assign(keys);
        return;
    }
    // This is sent as a layout change and not as removed and inserted rows, so that the current
    // and selected entries survive the move.
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    // An index knows only its row number, so the nodes behind the indexes are looked up now,
    // before the rows change places.
    std::vector<Node*> moved;
    for (const QModelIndex& i : before) moved.push_back(NodeAtRow(i.row()));
    std::vector<uint64_t> old;
    ShownBelow(p, old);
    // The rows under p form one run from here. They are taken out and put back in the new order,
    // and as their number stays the same, the rows after them keep their places.
    const int start = p == &top_ ? 0 : RowOf(p) + 1;
    for (uint64_t key : old) rows_.Erase(key);
    p->children.Assign(keys);
    std::vector<uint64_t> now;
    ShownBelow(p, now);
    for (size_t i = 0; i < now.size(); ++i) rows_.Insert(static_cast<size_t>(start) + i, now[i]);
    QModelIndexList after;
    // Each kept index is pointed at the new row of the node it stood for.
    for (Node* n : moved) after.push_back(n ? IndexOf(n) : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

int TreeModel::rowCount(const QModelIndex& parent) const {
    // To the view this is a flat list: depth is just data of a row, and a row has no child rows in
    // the model.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant TreeModel::data(const QModelIndex& index, int role) const {
    const Node* n = index.isValid() ? NodeAtRow(index.row()) : nullptr;
    if (!n) return QVariant();
    switch (role) {
    case Qt::DisplayRole: return ToQt(n->data.label);
    case Qt::DecorationRole:
        // A picture number outside the list, such as -1, means an entry without a picture.
        if (n->data.picture >= 0 && static_cast<size_t>(n->data.picture) < pictures_.size())
            return n->data.overlay ? overlaid_[n->data.picture] : pictures_[n->data.picture];
        return QVariant();
    case kDepthRole: return n->depth;
    case kButtonRole: return n->children.empty() ? 0 : n->expanded ? 2 : 1;
    default: return QVariant();
    }
}

TreeWidget::TreeWidget(QWidget* parent, EventSink sink)
    : RowView(parent, false), sink_(std::move(sink)) {
    // The model has to be attached first, because SetRowHeight updates the scroll bars and these
    // count the rows.
    Attach(&model_);
    SetRowHeight(std::max(18, fontMetrics().height() + 2));
    // RowView calls this for moves made by the user; SetCurrentId goes past it.
    onCurrentChanged = [this](int row) {
        EventInfo e;
        e.event = Event::kSelected;
        const TreeModel::Node* n = model_.NodeAtRow(row);
        e.node = n ? n->id : 0;
        sink_(e);
    };
}

uint64_t TreeWidget::CurrentId() const {
    const TreeModel::Node* n = model_.NodeAtRow(CurrentRow());
    return n ? n->id : 0;
}

// An id that is unknown or hidden in a closed node gives row -1, which clears the current row.
void TreeWidget::SetCurrentId(uint64_t id) { SetCurrentRow(model_.RowOf(model_.Find(id)), false); }

// Indentation, the expand button, the picture and the label.
void TreeWidget::PaintRow(QPainter& p, int row, const QRect& r, bool selected, bool current) const {
    const TreeModel::Node* n = model_.NodeAtRow(row);
    if (!n) return;
    // A node of depth 2 starts two indents in, its button takes the next one and the picture or
    // label follows. Nodes without children leave the button's place empty, so labels of one depth
    // line up.
    const int x0 = r.left() + n->depth * kIndent;
    if (!n->children.empty()) {
        QStyleOption branch;
        branch.rect = QRect(x0, r.top(), kIndent, r.height());
        branch.palette = palette();
        branch.state = QStyle::State_Item | QStyle::State_Children | QStyle::State_Enabled;
        if (n->expanded) branch.state |= QStyle::State_Open;
        style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, &p, this);
    }
    int x = x0 + kIndent;
    const QPixmap pic = model_.data(model_.index(row, 0), Qt::DecorationRole).value<QPixmap>();
    if (!pic.isNull()) {
        p.drawPixmap(x, r.top() + (r.height() - pic.height()) / 2, pic);
        x += pic.width() + 3;
    }
    const QString text = ToQt(n->data.label);
    const QRect textRect(x, r.top(), p.fontMetrics().horizontalAdvance(text) + 6, r.height());
    // The text's place already includes the horizontal scrolling, so the bar's value is added
    // back: scrolled by 50 with the right edge at 250, the row needs 250 + 50 + 4 = 304. The cast
    // is needed because painting is const while the noted width is not.
    const_cast<TreeWidget*>(this)->NoteWidth(textRect.right() + horizontalScrollBar()->value() + 4);
    if (selected)
        p.fillRect(textRect, palette().color(hasFocus() ? QPalette::Active : QPalette::Inactive,
                                             QPalette::Highlight));
    p.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    p.drawText(textRect.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               text);
    if (current) {
        p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
        p.drawRect(textRect.adjusted(0, 0, -1, -1));
    }
}

// The expand button opens and closes; the right button selects the entry under it and
// does nothing else.
bool TreeWidget::PressRow(int row, const QPoint& pos, Qt::MouseButton button) {
    TreeModel::Node* n = model_.NodeAtRow(row);
    if (!n) return false;
    if (button == Qt::RightButton) {
        SetCurrentRow(row, true);
        return true;
    }
    // The same sum as in PaintRow; the two must stay equal, or the button would react beside the
    // place where it is drawn.
    const int x0 = RowRect(row).left() + n->depth * kIndent;
    if (button == Qt::LeftButton && !n->children.empty() && pos.x() >= x0 &&
        pos.x() < x0 + kIndent) {
        // A press on the button opens or closes the node and leaves the current row as it is.
        model_.SetExpanded(n, !n->expanded);
        return true;
    }
    return false;
}

// Qt sends this in place of the second press, so the first press has already gone through
// mousePressEvent. The node is opened or closed before the event is sent, so the handler sees its
// new state.
void TreeWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    TreeModel::Node* n = model_.NodeAtRow(RowAt(e->position().toPoint().y()));
    if (!n || e->button() != Qt::LeftButton) return;
    const uint64_t id = n->id;
    model_.SetExpanded(n, !n->expanded);
    EventInfo info;
    info.event = Event::kDoubleClicked;
    info.node = id;
    sink_(info);
}

void TreeWidget::keyPressEvent(QKeyEvent* e) {
    TreeModel::Node* n = model_.NodeAtRow(CurrentRow());
    // Left closes an open node and otherwise goes to the parent; Minus does just the closing. An
    // outermost entry stays put, since its parent is the top node with row -1. The keys end here
    // even when there is nothing to do.
    if (n && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Minus)) {
        if (n->expanded && !n->children.empty())
            model_.SetExpanded(n, false);
        else if (e->key() == Qt::Key_Left && model_.RowOf(n->parent) >= 0)
            SetCurrentRow(model_.RowOf(n->parent), true);
        return;
    }
    // The counterpart: Right opens a closed node, and on an open one goes to its first child. Plus
    // does just the opening.
    if (n && (e->key() == Qt::Key_Right || e->key() == Qt::Key_Plus)) {
        if (!n->expanded && !n->children.empty())
            model_.SetExpanded(n, true);
        else if (e->key() == Qt::Key_Right && !n->children.empty())
            SetCurrentRow(model_.RowOf(ChildAt(n, 0)), true);
        return;
    }
    RowView::keyPressEvent(e);
}

void TreeWidget::contextMenuEvent(QContextMenuEvent* e) {
    const int row = RowAt(viewport()->mapFrom(this, e->pos()).y());
    const TreeModel::Node* n = model_.NodeAtRow(row);
    // A right click on empty space is not reported here, unlike in the list, which sends it with
    // row -1.
    if (!n) return;
    EventInfo info;
    info.event = Event::kContextMenu;
    info.node = n->id;
    info.x = e->globalPos().x();
    info.y = e->globalPos().y();
    sink_(info);
}

// ---- Chat display ----

ChatWidget::ChatWidget(QWidget* parent, EventSink sink)
    : QTextEdit(parent), sink_(std::move(sink)) {
    setReadOnly(true);
    setAcceptRichText(false);
    setTabChangesFocus(true);
    // Without this the undo history would grow with every line appended.
    setUndoRedoEnabled(false);
    // As the bar is there from the start, the wrap width does not change when the text outgrows
    // the display.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QTextEdit::WidgetWidth);
}

// Text goes in as text with a colour, never as markup.
void ChatWidget::Append(const std::vector<TextRun>& runs) {
    // A separate cursor, so the text goes to the end whatever the user has selected. Append does
    // not scroll; AtBottom and ScrollToEnd leave that to the caller.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    for (const TextRun& r : runs) {
        QTextCharFormat format;
        format.setForeground(ToColor(r.colour));
        QString text = ToQt(r.text);
        // The pairs must go before the single returns: the other way round, "a\r\nb" would become
        // "a\n\nb" and show an empty line.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QChar('\r'), QChar('\n'));
        cursor.insertText(text, format);
    }
}

bool ChatWidget::AtBottom() const {
    const QScrollBar* bar = verticalScrollBar();
    // Up to one line above the end still counts as the bottom: with a maximum of 1000 and a line
    // spacing of 16, any value from 984 on. Text that fits the display has a maximum of 0 and so
    // counts too.
    return bar->value() >= bar->maximum() - fontMetrics().lineSpacing();
}

// The bar's maximum follows the height of the laid-out text; read before the layout it could stop
// short of the lines just added.
void ChatWidget::ScrollToEnd() {
    document()->documentLayout()->documentSize();  // lays the new lines out
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

std::string ChatWidget::Text() const {
    QString t = toPlainText();
    // The document separates lines with a single line feed, while the caller gets carriage return
    // and line feed pairs, as in Windows text.
    t.replace(QChar('\n'), QStringLiteral("\r\n"));
    return FromQt(t);
}

// The right button takes the focus first, as the edit menu works on the display.
void ChatWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) setFocus(Qt::MouseFocusReason);
    QTextEdit::mousePressEvent(e);
}

// The base class is not called, so Qt's own edit menu does not open and the sink decides what to
// show.
void ChatWidget::contextMenuEvent(QContextMenuEvent* e) {
    EventInfo info;
    info.event = Event::kContextMenu;
    info.x = e->globalPos().x();
    info.y = e->globalPos().y();
    sink_(info);
}

// ---- List ----

// The full text of an entry that does not fit, drawn as the list draws it, with a
// black frame; it stays over every window and never takes the focus.
class ListTip : public QWidget {
public:
    explicit ListTip(ListWidget* list)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          list_(list) {
        // Taking the activation would take the focus from the list, whose focusOutEvent hides the
        // tip again.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
    }
    int row = -1;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(list_->font());
        p.fillRect(rect(), list_->palette().color(QPalette::Base));
        // The tip's own area stands in for the row's rectangle, so picture and text fall on the
        // same places as in the row beneath it.
        if (row >= 0) list_->PaintEntry(p, row, rect());
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    ListWidget* list_;
};

void ListModel::Insert(int row, const QString& text, const QPixmap& picture) {
    const int count = static_cast<int>(order_.size());
    if (row < 0 || row > count) row = count;
    // Ids are handed out in rising order and not used again, not even after Clear. The order maps
    // rows to ids and the entries are found by id, so inserting or removing in the middle moves no
    // entry.
    const uint64_t id = next_++;
    beginInsertRows(QModelIndex(), row, row);
    order_.Insert(static_cast<size_t>(row), id);
    entries_[id] = Entry{text, picture, false};
    endInsertRows();
}

void ListModel::Remove(int row) {
    if (row < 0 || row >= static_cast<int>(order_.size())) return;
    beginRemoveRows(QModelIndex(), row, row);
    const uint64_t id = order_.at(static_cast<size_t>(row));
    order_.Erase(id);
    entries_.erase(id);
    endRemoveRows();
}

void ListModel::Clear() {
    // A reset makes all persistent indexes invalid, so the view loses its current and selected
    // rows along with the entries.
    beginResetModel();
    order_.Clear();
    entries_.clear();
    endResetModel();
}

// Null for a row outside the list, including the -1 that RowAt and CurrentRow give, so callers can
// pass those on unchecked. After writing through the pointer, call Changed to have the row drawn
// again.
ListModel::Entry* ListModel::At(int row) {
    if (row < 0 || row >= static_cast<int>(order_.size())) return nullptr;
    return &entries_[order_.at(static_cast<size_t>(row))];
}

const ListModel::Entry* ListModel::At(int row) const {
    if (row < 0 || row >= static_cast<int>(order_.size())) return nullptr;
    return &entries_.at(order_.at(static_cast<size_t>(row)));
}

void ListModel::Changed(int row) {
    const QModelIndex i = index(row, 0);
    emit dataChanged(i, i);
}

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    const Entry* e = At(index.row());
    if (!e) return QVariant();
    if (role == Qt::DisplayRole) return e->text;
    if (role == Qt::CheckStateRole && checks_) return e->checked ? Qt::Checked : Qt::Unchecked;
    return QVariant();
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (checks_) f |= Qt::ItemIsUserCheckable;
    return index.isValid() ? f : Qt::NoItemFlags;
}

// The member ticks or unticks an entry.
bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    Entry* e = At(index.row());
    if (!e || role != Qt::CheckStateRole || !checks_) return false;
    // The new state is stored before the signal and the event go out. The event carries just the
    // row, and a handler that looks the entry up finds the new tick.
    e->checked = value.toInt() == Qt::Checked;
    emit dataChanged(index, index);
    EventInfo info;
    info.event = Event::kClicked;
    info.row = index.row();
    sink_(info);
    return true;
}

// The sink is copied and not moved because the model needs it too: ticks are reported from
// setData, whether they come from the mouse or the keyboard.
ListWidget::ListWidget(QWidget* parent, const Control& c, EventSink sink)
    : RowView(parent, c.multiSelect),
      sink_(sink),
      model_(c.checks, sink),
      pictures_(c.pictures),
      checks_(c.checks) {
    Attach(&model_);
    SetRowHeight(c.rowHeight > 0 ? c.rowHeight : fontMetrics().height() + 4);
    // Hover events need mouse moves without a pressed button, which Qt sends only with tracking
    // on; lists without pictures do not use them.
    setMouseTracking(c.pictures);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SetColours(this, c, QPalette::Text, QPalette::Base);
    // With multiple selection the event's row is the current one, not the whole selection; that is
    // what SelectedRows is for.
    auto selectionSink = [this] {
        EventInfo e;
        e.event = Event::kSelected;
        e.row = CurrentRow();
        sink_(e);
    };
    onSelectionChanged = selectionSink;
    onCurrentChanged = [selectionSink](int) { selectionSink(); };
}

// The tip is a window without a parent, so Qt does not delete it together with the list.
ListWidget::~ListWidget() { delete tip_; }

// With pictures: the picture at the left, the name from x 22, centred: top = (top +
// bottom - text height) / 2. With check boxes: the box, then the text.
void ListWidget::PaintEntry(QPainter& p, int r, const QRect& rect) const {
    const ListModel::Entry* e = model_.At(r);
    if (!e) return;
    const QFontMetrics fm(font());
    int x = rect.left() + 2;
    if (pictures_) {
        if (!e->picture.isNull()) p.drawPixmap(rect.left(), rect.top(), e->picture);
        x = rect.left() + 22;
    } else if (checks_) {
        QStyleOptionButton box;
        // A box of 13 pixels is centred in the row: in a row 20 high it starts (20 - 13) / 2 = 3
        // below the top.
        box.rect = QRect(rect.left() + 2, rect.top() + (rect.height() - 13) / 2, 13, 13);
        box.state = QStyle::State_Enabled | (e->checked ? QStyle::State_On : QStyle::State_Off);
        box.palette = palette();
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &p, this);
        x = rect.left() + 20;
    }
    // QRect's bottom is the last pixel inside, hence the 1. A row from 40 with height 20 and a
    // text height of 14 gives (40 + 59 + 1 - 14) / 2 = 43.
    const int top = (rect.top() + rect.bottom() + 1 - fm.height()) / 2;
    // Text is clipped to the rectangle it is drawn in, so the extra width leaves the cutting of a
    // long name to the edge of the widget.
    p.drawText(QRect(x, top, rect.width() + 4096, fm.height()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, e->text);
    const_cast<ListWidget*>(this)->NoteWidth(x - rect.left() + fm.horizontalAdvance(e->text) + 4);
}

void ListWidget::PaintRow(QPainter& p, int row, const QRect& rect, bool selected,
                          bool current) const {
    p.fillRect(rect, palette().color(selected ? QPalette::Highlight : QPalette::Base));
    // PaintEntry draws its text with whatever pen is set, so this has to come before it.
    p.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    PaintEntry(p, row, rect);
    if (current) {
        p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
        p.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

// A click on an entry's box ticks or unticks it; the right button only opens the menu.
bool ListWidget::PressRow(int row, const QPoint& pos, Qt::MouseButton button) {
    if (button == Qt::RightButton) {
        // The press counts as handled even on empty space, so the right button leaves both
        // selection and current row alone.
        HideTip();
        return true;
    }
    ListModel::Entry* e = model_.At(row);
    // The 20 pixels are where PaintEntry starts the text, measured from the row's scrolled left
    // edge, so the strip follows the box.
    if (checks_ && e && button == Qt::LeftButton && pos.x() - RowRect(row).left() < 20) {
        model_.setData(model_.index(row, 0), e->checked ? Qt::Unchecked : Qt::Checked,
                       Qt::CheckStateRole);
        // Not reported as a selection, since setData has already sent an event for this click.
        SetCurrentRow(row, false);
        return true;
    }
    return false;
}

void ListWidget::keyPressEvent(QKeyEvent* e) {
    ListModel::Entry* entry = model_.At(CurrentRow());
    // The space bar ticks the box here, ahead of RowView, where it would switch the selection of
    // the row.
    if (checks_ && entry && e->key() == Qt::Key_Space) {
        model_.setData(model_.index(CurrentRow(), 0), entry->checked ? Qt::Unchecked : Qt::Checked,
                       Qt::CheckStateRole);
        return;
    }
    RowView::keyPressEvent(e);
}

// The area is in screen coordinates, as a hover event gives it. The tip is made on first use, and
// a repeated call for the same row and area neither repaints nor moves it. The row is set before
// the tip is shown, so its first paint has an entry to draw.
void ListWidget::ShowTip(int row, const QRect& area) {
    if (!tip_) tip_ = new ListTip(this);
    if (tip_->row != row) {
        tip_->row = row;
        tip_->update();
    }
    if (tip_->geometry() != area) tip_->setGeometry(area);
    tip_->show();
}

void ListWidget::HideTip() {
    if (tip_) tip_->hide();
}

bool ListWidget::TipShown() const { return tip_ && tip_->isVisible(); }

void ListWidget::mouseMoveEvent(QMouseEvent* e) {
    RowView::mouseMoveEvent(e);
    if (!pictures_ || !window()->isActiveWindow()) return;
    const int r = RowAt(e->position().toPoint().y());
    // One event for each change of row, not for each mouse move. Moving on to empty space is a
    // change as well and is sent with row -1.
    if (r == hoverRow_) return;
    hoverRow_ = r;
    EventInfo info;
    info.event = Event::kHover;
    info.row = r;
    if (const ListModel::Entry* entry = model_.At(r)) {
        QRect rect = RowRect(r);
        // RowRect can be wider than the view, so the area is cut to what is seen. With the text's
        // width in value the sink can tell whether a name fits: a text of 140 starting at 22 ends
        // at 162 and is too long for a view of 150.
        rect.setWidth(viewport()->width());
        const QPoint g = viewport()->mapToGlobal(rect.topLeft());
        info.area = {g.x(), g.y(), rect.width(), rect.height()};
        info.value = fontMetrics().horizontalAdvance(entry->text);
    }
    sink_(info);
}

void ListWidget::leaveEvent(QEvent* e) {
    RowView::leaveEvent(e);
    // RowAt does not return -2, so the next move inside the list is reported even if the mouse
    // comes back to the same row or to empty space.
    hoverRow_ = -2;
    HideTip();
}

void ListWidget::focusOutEvent(QFocusEvent* e) {
    RowView::focusOutEvent(e);
    HideTip();
}

void ListWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    HideTip();
    EventInfo info;
    info.event = Event::kDoubleClicked;
    // The row is -1 for a double click below the last entry; the event is sent all the same.
    info.row = RowAt(e->position().toPoint().y());
    sink_(info);
}

void ListWidget::contextMenuEvent(QContextMenuEvent* e) {
    HideTip();
    EventInfo info;
    info.event = Event::kContextMenu;
    info.row = RowAt(viewport()->mapFrom(this, e->pos()).y());
    info.x = e->globalPos().x();
    info.y = e->globalPos().y();
    sink_(info);
}

// ---- Status bar ----

void StatusWidget::SetPanes(const std::vector<int>& edges, const std::vector<std::string>& texts) {
    // Going back to panes ends a message set by SetMessage, which otherwise stays in place of all
    // of them.
    message_ = false;
    edges_ = edges;
    texts_.clear();
    for (const std::string& t : texts) texts_.push_back(ToQt(t));
    update();
}

void StatusWidget::SetMessage(const std::string& text, uint32_t colour) {
    message_ = true;
    messageText_ = ToQt(text);
    colour_ = colour;
    update();
}

std::vector<std::string> StatusWidget::Texts() const {
    if (message_) return {FromQt(messageText_)};
    std::vector<std::string> out;
    // One text for each pane: with three edges and two texts the third is empty, and texts beyond
    // the last edge are left out.
    for (size_t i = 0; i < edges_.size(); ++i)
        out.push_back(i < texts_.size() ? FromQt(texts_[i]) : std::string());
    return out;
}

void StatusWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    const QColor dark = palette().color(QPalette::Dark), light = palette().color(QPalette::Light);
    auto pane = [&](int left, int right) {
        // Each pane ends 2 pixels before its edge, so a gap separates it from the next: edges 0
        // and 100 give a width of 98. Dark lines at the top and left and light ones at the bottom
        // and right make it look sunken.
        const QRect r(left, 2, std::max(0, right - left - 2), height() - 3);
        p.setPen(dark);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(light);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        return r;
    };
    if (message_) {
        const QRect r = pane(0, width());
        p.setPen(ToColor(colour_));
        p.drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   messageText_);
        return;
    }
    int left = 0;
    for (size_t i = 0; i < edges_.size(); ++i) {
        // Edges are the right ends of the panes, and a negative one means the end of the bar. On a
        // bar 300 wide the edges 100, 200 and -1 give panes 0 to 100, 100 to 200 and 200 to 300.
        const int right = edges_[i] < 0 ? width() : edges_[i];
        const QRect r = pane(left, right);
        p.setPen(palette().color(QPalette::ButtonText));
        if (i < texts_.size())
            p.drawText(r.adjusted(3, 0, -2, 0),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       fontMetrics().elidedText(texts_[i], Qt::ElideRight, r.width() - 5));
        left = right;
    }
}

// ---- Picture button ----

PictureButton::PictureButton(QWidget* parent, const Control& c)
    : QAbstractButton(parent),
      up_(ToPixmap(c.picture)),
      down_(ToPixmap(c.downPicture)),
      focus_(ToPixmap(c.focusPicture)),
      disabled_(ToPixmap(c.disabledPicture)) {
    setFocusPolicy(Qt::StrongFocus);
}

// The number is an index into the faces of paintEvent, so the two must keep one order. The tests
// run by rank: disabled, pressed, focused, normal. A state without its own picture falls through,
// so a pressed button with just a focus picture shows that one while it has the focus. Without the
// normal picture the others are not used.
int PictureButton::Face() const {
    if (up_.isNull()) return -1;
    if (!isEnabled() && !disabled_.isNull()) return 3;
    if (isDown() && !down_.isNull()) return 1;
    if (hasFocus() && !focus_.isNull()) return 2;
    return 0;
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPixmap faces[] = {up_, down_, focus_, disabled_};
    const int face = Face();
    if (face >= 0) {
        p.drawPixmap(0, 0, faces[face]);
        return;
    }
    // Without pictures the button is drawn as a push button with its text.
    const bool down = isDown();
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(down ? QPalette::Dark : QPalette::Light));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(palette().color(down ? QPalette::Light : QPalette::Dark));
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // The text moves one pixel right and down while the button is pressed.
    p.drawText(rect().translated(down ? 1 : 0, down ? 1 : 0),
               Qt::AlignCenter | Qt::TextShowMnemonic, text());
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

// Enter released on the button clicks it once, as the space bar does.
void PictureButton::keyReleaseEvent(QKeyEvent* e) {
    // A key held down sends releases marked as repeats; without this test it would click again and
    // again.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !e->isAutoRepeat()) {
        click();
        return;
    }
    QAbstractButton::keyReleaseEvent(e);
}

// ---- Edits ----

LineEdit::LineEdit(QWidget* parent, const Control& c, EventSink sink)
    : QLineEdit(ToQt(c.text), parent),
      sink_(std::move(sink)),
      beep_(c.beepAtLimit),
      enter_(c.enterEvent) {
    // A limit of 0 or less leaves Qt's own maximum length in place, and a negative margin below
    // likewise keeps the default margins.
    if (c.limit > 0) setMaxLength(c.limit);
    if (c.password) setEchoMode(QLineEdit::Password);
    setReadOnly(c.readOnly);
    if (c.margin >= 0) setTextMargins(c.margin, 0, c.margin, 0);
    SetColours(this, c, QPalette::Text, QPalette::Base);
}

void LineEdit::keyPressEvent(QKeyEvent* e) {
    // The key stops here, so it does not go on to a default button of the window.
    if (enter_ && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        EventInfo info;
        info.event = Event::kEnter;
        sink_(info);
        return;
    }
    // QLineEdit would drop the character without a sign, so a full edit is noticed before the key
    // reaches it. A selection makes room, as typing replaces it, and a read-only edit takes no
    // characters anyway.
    if (beep_ && Printable(e) && !isReadOnly() && !hasSelectedText() &&
        text().size() >= maxLength()) {
        Beep();
        EventInfo info;
        info.event = Event::kLimitReached;
        sink_(info);
        return;
    }
    QLineEdit::keyPressEvent(e);
}

MultiEdit::MultiEdit(QWidget* parent, const Control& c, EventSink sink)
    : QPlainTextEdit(parent), limit(c.limit), sink_(std::move(sink)) {
    // The text goes in before the signal is connected, so filling the edit at the start does not
    // count as an edit by the user.
    setPlainText(ToQt(c.text));
    setReadOnly(c.readOnly);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, [this] {
        if (signalsBlocked()) return;
        EventInfo info;
        info.event = Event::kEdited;
        sink_(info);
    });
}

void MultiEdit::keyPressEvent(QKeyEvent* e) {
    // Enter is named separately because its text is a control character and so not printable, yet
    // it adds a line break that counts towards the limit.
    const bool adds = Printable(e) || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (limit > 0 && adds && !textCursor().hasSelection() && toPlainText().size() >= limit) {
        Beep();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

// Pasted text is cut to what the limit still takes.
void MultiEdit::insertFromMimeData(const QMimeData* source) {
    if (limit <= 0 || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // The selection will be replaced, so its length counts as free: with a limit of 100, 95
    // characters present and 10 of them selected there is room for 15, and a pasted text of 20
    // loses its last 5.
    const int room = limit - static_cast<int>(toPlainText().size()) +
                     static_cast<int>(textCursor().selectedText().size());
    QString text = source->text();
    if (text.size() > room) {
        // A text already longer than the limit makes the room negative; nothing is then inserted.
        text.truncate(std::max(0, room));
        Beep();
    }
    insertPlainText(text);
}

// ---- Caption and panel ----

QLabel* MakeCaption(QWidget* parent, const Control& c) {
    auto* l = new QLabel(ToQt(c.text), parent);
    // Left to itself a label guesses whether its text is markup; this shows any tags in it as they
    // are written.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(false);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A child widget does not paint its background by default, so without this the back colour set
    // below would not be seen.
    l->setAutoFillBackground(true);
    l->setIndent(3);
    SetColours(l, c, QPalette::WindowText, QPalette::Window);
    return l;
}

// The parent owns the frame, as it does the label of MakeCaption, so the caller does not delete
// it. The background is filled for the same reason as there.
QFrame* MakePanel(QWidget* parent, const Control& c) {
    auto* f = new QFrame(parent);
    f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    f->setLineWidth(2);
    f->setAutoFillBackground(true);
    SetColours(f, c, QPalette::WindowText, QPalette::Window);
    return f;
}

}  // namespace host::ui
