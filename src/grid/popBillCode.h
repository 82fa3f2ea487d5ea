#pragma once
// The borderless list pop-up under a cell or text box: the opener fills grdPage, shows it modally and
// reads ModalResult and the grid's current row after it hides. It hides rather than closes, so the grid
// keeps its rows and current row for the opener.
#include <QDialog>

class GridView;
class GridModel;

class popBillCode : public QDialog {
    Q_OBJECT
public:
    // The one instance, made on first use and kept.
    static popBillCode* Default();

    long ModalResult = 2; // 1 a row was picked, 2 the list was dismissed
    bool IsDblClick = true; // while true only a double click or Enter picks

    GridView* grdPage;
    GridModel* grid() const;

    // Load: the window takes the grid's size.
    void Form_Load();
    void grdPage_DblClick();
    // Keys seen by the form first; true when handled.
    bool Form_KeyPress(int key);
    // A press of a mouse button in the grid (left: Qt::LeftButton).
    void grdPage_MouseDown(Qt::MouseButton button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    explicit popBillCode(QWidget* parent = nullptr);
    void pick(long result);
};
