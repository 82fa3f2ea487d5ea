#pragma once
// The small modal input box of many windows: a purpose code (0 to 22) decides its caption, prompt,
// which inputs show and what fills them. It writes nothing to a database; the caller reads the
// controls after OK. One shared instance: Init, show modally, read mRet and the controls, Unload.
#include <QDialog>
#include <QVariant>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class dlgInput : public QDialog {
    Q_OBJECT
public:
    // The shared instance, loaded in its designed state on first use.
    static dlgInput* Default();
    // Unloads the shared instance (its position saved); the next Default() starts from the design.
    static void Unload();
    // Asks for a password in the masked box (purpose 2) over the main window, shown by run; the typed text
    // into typed. False when cancelled. The box is unloaded either way.
    static bool AskPassword(const QString& message, QString* typed, const std::function<int(QDialog*)>& run);

    long mRet = 2; // 1 after OK, 2 after Cancel

    // Fills the value list of purpose 21 with the approval flows the login user may start for the
    // record kind (the grid type); the approval flows set it.
    static std::function<void(QComboBox* list, long gridType)>& FlowLoader();

    void Init(long lType, const QVariant& strMsg = QVariant(), const QString& strTable = QString());
    void SetGridType(long lGridType) { gridType_ = lGridType; }
    void SetMsg(const QVariant& strMsg);
    void LoadEx(long lType, const QVariant& strMsg = QVariant());
    // Selects the field-list entry remembered for the current grid type.
    void RegLoadCmbField();

    long GridType() const { return gridType_; }
    long Purpose() const { return type_; }

    QLabel* lblInput;
    QComboBox* cmbField;
    QLineEdit* txtEdit;
    QComboBox* cmbEdit;
    QListWidget* lstBox;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void Form_Load();
    void Form_Unload();
    void cmbField_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    explicit dlgInput(QWidget* parent = nullptr);
    void tallLayout();
    // Every control back to its designed place, state and contents.
    void designedState();
    void tickList(const QString& sql);
    QString fieldSetting() const;

    long type_ = 0;
    long gridType_ = 0;
    QString msg_;
    QString table_;
    bool loaded_ = false;
};
