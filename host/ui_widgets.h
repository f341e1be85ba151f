// The controls of the client library's windows, as Qt widgets (inside the host's UI
// files only): the tree over its own model, the chat display, the list with pictures
// and the hover tip, the status bar, picture buttons, captions, panels and the edits
// that beep at their limit. Each reports what the user does through its sink, which the
// form that made it turns into events for its handler.
#pragma once
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/ui_form.h"
#include "host/ui_sequence.h"

namespace host::ui {

// Where a control reports: the event with its details (the id is filled in by the form).
using EventSink = std::function<void(EventInfo)>;

QColor ToColor(uint32_t rgb);
QPixmap ToPixmap(const std::shared_ptr<const Picture>& picture);

// ---- Rows of one height ----

// A view of a one-column list model whose rows all have one height: it draws only the
// rows in sight and keeps no layout of its own, so that a change anywhere in a list of
// thousands of rows costs the same as in a short one. The current row (a persistent
// index) and, with multiSelect, any number of selected rows (a click toggles one) are
// its own; subclasses draw the rows and add what their rows do with the mouse and keys.
class RowView : public QAbstractScrollArea {
public:
    explicit RowView(QWidget* parent, bool multiSelect);
    // The model whose rows are shown (a subclass's own, once it is made).
    void Attach(QAbstractItemModel* model);
    int RowHeight() const { return rowHeight_; }
    void SetRowHeight(int h);
    int RowCount() const;
    int RowAt(int y) const;        // viewport y; -1 none
    QRect RowRect(int row) const;  // in the viewport
    int TopRow() const;
    void ScrollToRow(int row, bool top);
    int CurrentRow() const;
    void SetCurrentRow(int row, bool byUser);
    std::vector<int> SelectedRows() const;
    void SetSelected(int row, bool selected);
    void ClearSelection();
    bool IsSelected(int row) const;
    // The rows are this wide at least (for the horizontal scroll bar).
    void NoteWidth(int width);
    std::function<void(int row)> onCurrentChanged;  // by the user
    std::function<void()> onSelectionChanged;       // by the user

protected:
    virtual void PaintRow(QPainter& p, int row, const QRect& rect, bool selected,
                          bool current) const = 0;
    // A press on a row before it is selected; true when it is taken (not selected).
    virtual bool PressRow(int row, const QPoint& pos, Qt::MouseButton button) { return false; }
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void UpdateScrollBars();
    QAbstractItemModel* model_ = nullptr;

private:
    void Changed(int first);
    void FlushScrollBars();
    int LastShownRow() const;
    static constexpr qint64 kBarsMs = 50;
    bool multi_;
    bool barsStale_ = false;
    QElapsedTimer barsShown_;
    int rowHeight_ = 18;
    int width_ = 0;
    QPersistentModelIndex current_;
    std::vector<QPersistentModelIndex> selected_;
};

// ---- Tree ----

// The tree's nodes, shown as the list of the rows that can be seen: a node's row is
// there while every node above it is expanded. Laying out a long list of rows of one
// height costs little, where a tree view lays out every expanded node with calls into
// its model; so a room of thousands of members stays quick to change. The view draws
// the indentation and the expand buttons itself.
class TreeModel : public QAbstractListModel {
public:
    struct Node {
        uint64_t id = 0;
        Node* parent = nullptr;
        IdSequence children;  // of the children's Node pointers
        TreeNode data;
        int depth = 0;  // 0: a node at the top
        bool expanded = false;
    };

    TreeModel();
    void SetPictures(const std::vector<std::shared_ptr<const Picture>>& pictures, int overlay);
    void Insert(uint64_t id, uint64_t parent, int row, const TreeNode& data);
    void Update(uint64_t id, const TreeNode& data);
    void Remove(uint64_t id);
    void Reorder(uint64_t parent, const std::vector<uint64_t>& order);
    void SetExpanded(Node* n, bool expanded);
    Node* Find(uint64_t id) const;
    // The node's row while it can be seen, else -1.
    int RowOf(const Node* n) const;
    Node* NodeAtRow(int row) const;
    QModelIndex IndexOf(const Node* n) const;
    uint64_t IdOf(const QModelIndex& index) const;
    bool Shown(const Node* n) const;

    int rowCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    // The nodes under n that can be seen when n is, in their order.
    void ShownBelow(const Node* n, std::vector<uint64_t>& out) const;
    // The last row of n and the rows under it.
    int LastRowOf(const Node* n) const;
    void Forget(Node* n);

    Node top_;
    std::unordered_map<uint64_t, std::unique_ptr<Node>> nodes_;
    IdSequence rows_;  // of the Node pointers that can be seen
    std::vector<QPixmap> pictures_, overlaid_;
};

class TreeWidget : public RowView {
public:
    TreeWidget(QWidget* parent, EventSink sink);
    TreeModel& Model() { return model_; }
    const TreeModel& Model() const { return model_; }
    static constexpr int kIndent = 16;
    uint64_t CurrentId() const;
    void SetCurrentId(uint64_t id);

protected:
    void PaintRow(QPainter& p, int row, const QRect& rect, bool selected,
                  bool current) const override;
    bool PressRow(int row, const QPoint& pos, Qt::MouseButton button) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    TreeModel model_;
    EventSink sink_;
};

// ---- Chat display ----

class ChatWidget : public QTextEdit {
public:
    ChatWidget(QWidget* parent, EventSink sink);
    void Append(const std::vector<TextRun>& runs);
    bool AtBottom() const;
    void ScrollToEnd();
    std::string Text() const;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    EventSink sink_;
};

// ---- List ----

// The entries of a list, in an IdSequence so that a long list takes insertions and
// removals anywhere cheaply.
class ListModel : public QAbstractListModel {
public:
    struct Entry {
        QString text;
        QPixmap picture;
        bool checked = false;
    };
    ListModel(bool checks, EventSink sink) : checks_(checks), sink_(std::move(sink)) {}
    void Insert(int row, const QString& text, const QPixmap& picture);
    void Remove(int row);
    void Clear();
    Entry* At(int row);
    const Entry* At(int row) const;
    void Changed(int row);

    int rowCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    bool checks_;
    EventSink sink_;
    IdSequence order_;
    std::unordered_map<uint64_t, Entry> entries_;
    uint64_t next_ = 1;
};

class ListTip;

class ListWidget : public RowView {
public:
    ListWidget(QWidget* parent, const Control& c, EventSink sink);
    ~ListWidget() override;
    ListModel& Model() { return model_; }
    const ListModel& Model() const { return model_; }
    void ShowTip(int row, const QRect& area);
    void HideTip();
    bool TipShown() const;
    bool HasPictures() const { return pictures_; }
    // Draws entry row into rect (the list and its tip paint alike).
    void PaintEntry(QPainter& p, int row, const QRect& rect) const;

protected:
    void PaintRow(QPainter& p, int row, const QRect& rect, bool selected,
                  bool current) const override;
    bool PressRow(int row, const QPoint& pos, Qt::MouseButton button) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    EventSink sink_;
    ListModel model_;
    bool pictures_;
    bool checks_;
    int hoverRow_ = -2;
    ListTip* tip_ = nullptr;
};

// ---- Status bar ----

class StatusWidget : public QWidget {
public:
    explicit StatusWidget(QWidget* parent) : QWidget(parent) {}
    void SetPanes(const std::vector<int>& edges, const std::vector<std::string>& texts);
    void SetMessage(const std::string& text, uint32_t colour);
    std::vector<std::string> Texts() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool message_ = false;
    std::vector<int> edges_;
    std::vector<QString> texts_;
    QString messageText_;
    uint32_t colour_ = 0;
};

// ---- Picture button ----

class PictureButton : public QAbstractButton {
public:
    PictureButton(QWidget* parent, const Control& c);
    int Face() const;  // 0 up, 1 down, 2 focus, 3 disabled, -1 text

protected:
    void paintEvent(QPaintEvent*) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    QPixmap up_, down_, focus_, disabled_;
};

// ---- Edits ----

class LineEdit : public QLineEdit {
public:
    LineEdit(QWidget* parent, const Control& c, EventSink sink);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    EventSink sink_;
    bool beep_, enter_;
};

class MultiEdit : public QPlainTextEdit {
public:
    MultiEdit(QWidget* parent, const Control& c, EventSink edited);
    int limit = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    EventSink sink_;
};

// ---- Caption and panel ----

QLabel* MakeCaption(QWidget* parent, const Control& c);
QFrame* MakePanel(QWidget* parent, const Control& c);

}  // namespace host::ui
