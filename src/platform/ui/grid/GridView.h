#pragma once
// The grid on screen: draws a GridModel and turns mouse and keys into the model's operations. It
// never reads anything but the model, so scrolling a large list touches no database.
#include <QAbstractScrollArea>
#include <QColor>
#include <QFontMetrics>
#include <QPointer>

#include <functional>
#include <vector>

#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridModel.h"

class QPainter;

class GridView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);
    ~GridView() override;

    GridModel* grid() const { return model_; }

    // A colour value of the model (system colours resolved) as a QColor.
    QColor ToQColor(quint32 value) const;
    // The text a cell shows: whole, or cut with an ellipsis where its column is too narrow.
    QString ShownText(int row, int col) const;
    static QString FitText(const QFontMetrics& fm, const QString& text, int width);

    // Where a point of the viewport lies: row and column, -1 outside.
    void HitTest(const QPoint& pos, int* row, int* col) const;
    QRect CellRect(int row, int col) const; // viewport coordinates, merged range ignored
    // The editor widget while a cell is being edited.
    QWidget* Editor() const { return editor_; }
    // Widens each shown number column whose values do not fit as shown (a number cut at its left end
    // reads as another number), each code column ("Code") to its codes, and every shown column to its
    // heading; never narrows one.
    void FitColumns();
    // An editor laid over a grid that is put away on losing the focus: a press the grid refuses on its
    // scroll bar takes the focus and gives it back, so the editor is put away only once the event that
    // took the focus is handled and the focus stayed away.
    static void PutAwayOnFocusLoss(QWidget* editor, std::function<void()> putAway);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QSize sizeHint() const override;

signals:
    // A column the user has just resized with the mouse (row -1).
    void AfterUserResize(int row, int col);
    // A mouse press in the viewport before the grid acts on it; cancel set: the grid ignores the press.
    void BeforeMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& pos, bool& cancel);
    // A scroll by the user (wheel, a press on a scroll bar) before it moves the rows; cancel set: nothing
    // moves and a press leaves the focus where it was.
    void BeforeScroll(bool& cancel);
    // A press on a column's border that would start resizing it (row -1); cancel set: the width stays.
    void BeforeUserResize(int row, int col, bool& cancel);

private slots:
    void onChanged();
    void onStartEdit(int row, int col);
    void onEditEnded();
    void refresh();

private:
    void rebuildRowMap();
    void updateScrollBars();
    void syncTopFromScroll();
    int fixedHeightPx() const;
    int fixedWidthPx() const;
    int rowTopPx(int row) const;
    int colLeftPx(int col) const;
    QRect rangeRect(int r1, int c1, int r2, int c2) const;
    void paintCell(QPainter& p, int r1, int c1, int r2, int c2, const QRect& rect);
    void moveCursor(int row, int col, bool extend);
    int nextVisibleRow(int row, int step) const;
    int nextVisibleCol(int col, int step) const;
    void closeEditor();
    // The value the editor holds, as a commit takes it (a list entry's data value).
    QString editorText() const;
    // After a refused commit: the editor over its cell again, with the focus.
    void keepEditing();
    bool isBooleanCell(int row, int col) const;
    void toggleBoolean(int row, int col);
    int resizeColAt(const QPoint& pos) const;

    GridModel* model_;
    std::vector<int> rowMap_; // visible data rows in order
    quint64 mapStamp_ = ~0ull;
    bool refreshQueued_ = false;
    bool settingBars_ = false; // updateScrollBars at work: its value changes follow the model, not the user
    QPointer<QWidget> editor_;
    QPointer<QWidget> focusBefore_; // where the focus was before it last came to the grid
    int resizeCol_ = -1, resizeStartX_ = 0, resizeStartW_ = 0;
    int dragCol_ = -1, dragStartX_ = 0;
    bool dragging_ = false;
};
