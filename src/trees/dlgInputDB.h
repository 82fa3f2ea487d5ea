#pragma once
// Asks for a code and a name under a caption chosen by the caller, and hands both back.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class dlgInputDB : public QDialog {
    Q_OBJECT
public:
    explicit dlgInputDB(QWidget* parent = nullptr);

    long Modal = 2; // 1 after OK, 2 otherwise
    QString mstrCode;
    QString mstrName;

    // Called before every showing.
    void Init(const QString& caption, const QString& code = QString(), const QString& name = QString());

    QLabel* lblCode;
    QLineEdit* txtCode;
    QLabel* lblName;
    QLineEdit* txtName;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void Form_Load();
    void Form_Unload();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QString caption_;
};
