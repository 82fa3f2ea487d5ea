#pragma once
// A sizer panel: rows or columns whose size can be read and set by index, in twips.
class QSplitter;

class SizerPanel {
public:
    virtual ~SizerPanel() = default;
    // setting 4: the height of row index; any other: the width of column index.
    virtual long PanelSize(long setting, long index) const = 0;
    virtual void SetPanelSize(long setting, long index, long size) = 0;
};

// A splitter as a sizer panel: its panes are the rows (vertical) or columns (horizontal); a size of 0
// collapses the pane.
class SplitterPanel : public SizerPanel {
public:
    explicit SplitterPanel(QSplitter* splitter) : splitter_(splitter) {}
    long PanelSize(long setting, long index) const override;
    void SetPanelSize(long setting, long index, long size) override;

private:
    QSplitter* splitter_;
};

// Two splitters as one sizer panel: the columns are the panes of cols, the rows those of rows (setting 4).
class SplitterGridPanel : public SizerPanel {
public:
    SplitterGridPanel(QSplitter* cols, QSplitter* rows) : cols_(cols), rows_(rows) {}
    long PanelSize(long setting, long index) const override;
    void SetPanelSize(long setting, long index, long size) override;

private:
    QSplitter* cols_;
    QSplitter* rows_;
};
