#pragma once
// The About box: title, version, support contact, web address and the facts of this computer.
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    QLabel* lblVersion;
    QFrame* frameSplit;
    QLabel* lblTelePhone;
    QLabel* lblMachine;
    QLabel* lblUrl;
    QPushButton* cmdClose;

    void Form_Load();
    void cmdClose_Click();
    void lblUrl_MouseMove();
    void Form_MouseMove();
    void lblUrl_MouseDown();

    // The line of machine facts: computer name, address, user and operating system.
    static QString MachineFacts();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool loaded_ = false;
};
