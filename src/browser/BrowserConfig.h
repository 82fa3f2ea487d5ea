#pragma once
// The configuration every object-browser window carries: which table it lists, grouped by which table,
// under which grid type and permission entry, in which modes. Filled before the window is shown, from a
// product-parameter row (Init) or a type-list, layout or voucher-list row (InitEx), then InitDBTbl and
// the setters; the window reads it once when it loads.
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class BrowserConfig {
public:
    virtual ~BrowserConfig() = default;

    // ---- set-up ----
    void Init(long lType, QWidget* frmP = nullptr);
    void InitEx(long lType, const QString& strTable = QString(), QWidget* frmP = nullptr);
    QVariant InitDBTbl();

    // ---- setters: they only store their value ----
    void SetCaption(const QString& strCaption) { mstrCaption = strCaption; }
    void SetParm(const QString& sCaption = QString()) { mstrCaption = sCaption; }
    void SetSqlCont(const QString& strCont) { mstrSqlCont = strCont; }
    void SetGroupList(const QString& strGroupList) { mstrGroupList = strGroupList; }
    void SetAuthState(long lAuthState) { mlngAuthState = lAuthState; }
    void SetAuthStateZH(long lAuthStateZH) { mlngAuthStateZH = lAuthStateZH; }
    void SetAuthAuthBatch(long lAuthBatch) { mlngAuthBatch = lAuthBatch; }
    void SetBrowState(long lBrowState) { mlngBrowState = lBrowState; }
    void SetNeedAuth(long lNeedAuth) { mlngNeedAuth = lNeedAuth; }
    void SetHideToolBar(long lHideToolBarTop) { mlngHideToolBar = lHideToolBarTop; }
    void SetHideTreeGroup(long lHideTreeGroup) { mlngHideTreeGroup = lHideTreeGroup; }
    void SetShowSelObj(long lHideTreeGroup) { mlngShowSelObj = lHideTreeGroup; }
    void SetPropID(long lPropID) { mlngPropID = lPropID; }
    void SetShowToolBar(long lShowToolBarTop) { mlngShowToolBar = lShowToolBarTop; }
    void SetMsgID(long lMsgID) { mlngMsgID = lMsgID; }
    void SetShowProp(bool bShow) { mbShowProp = bShow; }
    void SetShowNav(bool bShow) { mbShowNav = bShow; }
    void SetShowTree(long bShow) { mlngShowTree = bShow; }
    void SetLoadAll(long lLoadAll) { mlngLoadAll = lLoadAll; }
    // The group shown at a first opening, before the user chose one (-1: none).
    void SetFirstGroup(long groupId) { mlngFirstGroup = groupId; }
    void SetMulInsert(long lngIsMulInsert = 0) { mlngMulInsert = lngIsMulInsert; }
    void SetSoftID(long lngSoftID) { mlngSoftID = lngSoftID; }

    // ---- getters ----
    long SoftID() const { return mlngSoftID; }
    QString GetTableGroup() const { return mstrTableGroup; }
    long GetGridTye() const { return mlngGridType; }
    QString GetTableName() const { return mstrTableName; }
    QVariant GetShowSelObj() const { return QVariant(qint32(mlngShowSelObj)); }
    QVariant GetMsgID() const { return QVariant(qint32(mlngMsgID)); }
    QVariant GetAuthState() const { return QVariant(qint32(mlngAuthState)); }

    // ---- the record ----
    QPointer<QWidget> mfrmOwner;   // the opener; picks go back to it
    long mlngSoftID = 0;
    long mlngGridType = 0;
    long mlngDBTblGridType = 0;    // copy of the grid type for the layout designer's group mode
    long mlngGridTypeG = 0;
    long mlngOrderType = 0;
    QString mstrCaption;
    QString mstrTableGroup;
    QString mstrTableName;
    QString mstrViewName;
    QString mstrParentKey;
    QString mstrGroupField;        // the joining column (TGField)
    QString mstrIndex;             // SoftParm.StrIndex
    QString mstrNavIndex;          // StrNavIndex
    long mlngMsgID = 0;
    QString mstrRptFileName;
    QString mstrPropIDList;
    QString mstrParentPath;
    long mlngPropID = 0;
    QString mstrPropTable;
    QString mstrSourceTable;
    bool mbShowNav = false;
    bool mbShowProp = false;
    QString mstrSqlCont;
    long mlngHideToolBar = 0;
    long mlngShowToolBar = 0;
    long mlngHideTreeGroup = 0;
    long mlngShowTree = 0;
    long mlngLoadAll = 0;
    long mlngFirstGroup = 2;
    long mlngMulInsert = 0;
    long mlngAuthState = 0;
    long mlngAuthStateZH = 0;
    long mlngAuthBatch = 0;
    long mlngBrowState = 0;
    long mlngNeedAuth = 0;
    long mlngShowSelObj = 0;
    QString mstrGroupList;
};
