// The drop-down list of a field key: fixed lists, generated numbers, table queries and category lists.
#include <QComboBox>
#include <QRegularExpression>
#include <QStandardItem>

#include <climits>

#include "app/AppGlobals.h"
#include "services/mdlControl_Combo.h"
#include "platform/ui/MsgBox.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "services/mdlIndex_IDs.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// One entry of a fixed list: the text shown and the code kept with it. A null text marks an unused
// slot of the array.
struct CmbItem {
    const char* text;
    int data;
};
// The lists use small negative codes such as -1 and -2 as real data, so the marker has to lie far
// outside them.
constexpr int kCmbNoCode = INT_MIN; // an item that keeps its text as the field's value

// Without valid data the user role stays unset, so a reader gets an invalid QVariant and can tell
// it from the code 0.
QStandardItem* cmbItem(const QString& text, const QVariant& data) {
    auto* item = new QStandardItem(text);
    if (data.isValid()) item->setData(data, Qt::UserRole);
    return item;
}

void cmbSelectFirst(QComboBox* cmb) {
    if (cmb->count() > 0) cmb->setCurrentIndex(0);
}

void cmbQuery(QComboBox* cmb, const QString& sql) {
    LoadComboListBySql(cmb, gDbData.get(), sql, QStringLiteral("Name"), QString(), true);
}

void cmbTable(QComboBox* cmb, const QString& table) {
    LoadComboListByTable(cmb, gDbData.get(), table, QStringLiteral("Name"), QString(), true);
}

// The entries of the category list code: from its own table, or from Pub_TypeDetail with item data and
// the list's ID in the Tag.
void cmbCategory(QComboBox* cmb, const QString& listCode, bool entryData) {
    // Stays empty when the entries are kept in Pub_TypeDetail; otherwise it names the table that
    // holds them.
    QString own;
    // A list query that does not open at all goes on as for entries kept in Pub_TypeDetail.
    const QString listSql = QStringLiteral("Select * From Pub_TypeList Where Code =") + SqlQuote(listCode);
    if (RecordsetPtr list = gDbData ? gDbData->OpenRs(listSql) : nullptr) {
        // An unknown list code ends here: nothing is appended and the Tag keeps its former value.
        if (list->Eof()) return;
        own = Trim(CStr(list->Fields(QStringLiteral("tblName"))));
        list->Close();
    }
    // The list's own table is a name from the database: anything but a plain name fails like a bad statement.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // The text is put together before the table name is checked, but it is opened only if the
    // check passes. An empty name counts as plain, because the statement then contains no name
    // from the database.
    const QString sql =
        !own.isEmpty() ? QStringLiteral("SELECT * From ") + own + QStringLiteral(" Order By  OrderNo")
                       : QStringLiteral("SELECT D.*, L.Code FROM Pub_TypeDetail AS D INNER JOIN Pub_TypeList AS L ON "
                                        "D.ObjID = L.ID  Where L.Code =") +
                             SqlQuote(listCode) + QStringLiteral(" Order By L.OrderNo,D.OrderNo");
    const bool plain = own.isEmpty() || plainName.match(own).hasMatch();
    RecordsetPtr rs = gDbData && plain ? gDbData->OpenRs(sql) : nullptr;
    // The failure is logged without a message to the user, and the combo keeps what it had.
    if (!rs) {
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("LoadCmbList"), sql,
                    !plain ? QStringLiteral("not a table name") : gDbData ? gDbData->ErrText() : QString());
        return;
    }
    // Only rows of Pub_TypeDetail are read for a code and a list ID. Entries from another table
    // get no item data, and the Tag becomes 0.
    const bool detail = own.isEmpty() || LCase(own) == QLatin1String("pub_typedetail");
    QList<QStandardItem*> items;
    QString objId;
    for (; !rs->Eof(); rs->MoveNext()) {
        QVariant data;
        if (detail) {
            const double v = Val(CStr(rs->Fields(entryData ? QStringLiteral("Data") : QStringLiteral("ID"))));
            // Rounded first and then limited to the int range, because converting a larger double
            // to int is undefined. 5000000000 ends as 2147483647.
            data = int(qBound<double>(INT_MIN, Round(v), INT_MAX));
            // Each row overwrites the value, so the Tag gets the ObjID of the last one.
            objId = QString::number(long(Round(Val(CStr(rs->Fields(QStringLiteral("ObjID")))))));
        }
        items << cmbItem(CStr(rs->Fields(QStringLiteral("Name"))), data);
    }
    rs->Close();
    AppendComboItems(cmb, items);
    // The Tag 0 stands for no known list: either there were no rows or they came from a table of
    // their own.
    cmb->setProperty("Tag", objId.isEmpty() ? QStringLiteral("0") : objId);
    // The code arrives here as SFKMode for the keys skmode and fkmode, which cmbDispatch
    // translates; their combos start on the first entry.
    if (LCase(listCode) == QLatin1String("sfkmode")) cmbSelectFirst(cmb);
}

// Fixed lists: the items, whether the first is selected, whether the category look-up follows.
struct CmbFixedList {
    // Keys must be written in lower case, since the field key is lowered before it is compared. A
    // slot not filled in is null.
    const char* keys[2];
    // Seven is the size of the longest list, jhstate. An eighth item needs a larger array.
    CmbItem items[7]; // up to the first without text
    bool first;
    // When set, the entries of the category list are appended behind the fixed ones. FixedCmbItems
    // leaves such lists out, as the fixed part alone is not the whole list.
    bool then;
};

// The first row that matches a key is used. Data is a code and not a position: mtltype has 0, 3
// and 7, so an item must be found by its data and not by its index. Data need not be unique
// either: in action three items share the code 2, and only the text tells them apart.
const CmbFixedList kCmbFixedLists[] = {
    {{"clgy"}, {{"有", kCmbNoCode}, {"无", kCmbNoCode}}, false, false},
    {{"authstatus"}, {{"未提交/未通过", kCmbNoCode}, {"等待办理", kCmbNoCode}, {"办理审结", kCmbNoCode}}, false, false},
    {{"jffrom"}, {{"上级调拨", 0}, {"本级自筹", 1}}, false, false},
    {{"checkflag"}, {{"未审核", 0}, {"已审核", 1}}, false, false},
    {{"action"}, {{"Login", 1}, {"增加操作", 2}, {"修改操作", 2}, {"删除操作", 2}}, false, false},
    {{"jcstate"}, {{"进行中", 1}, {"已完成", 2}}, false, false},
    {{"dftpricetype"}, {{"缺省售价", 0}, {"价格1", 1}, {"价格2", 2}, {"最近客户售价", 3}}, false, false},
    {{"jsstate"}, {{"闲", kCmbNoCode}, {"忙", kCmbNoCode}, {"休假", kCmbNoCode}}, false, false},
    {{"bytype"}, {{"一保", kCmbNoCode}, {"二保", kCmbNoCode}}, false, false},
    {{"yxstate"}, {{"正在运行", 0}, {"结束", 1}}, false, false},
    {{"jhtype"}, {{"固定时间循环", 0}, {"按运转时间循环", 1}, {"单次计划", 2}}, false, false},
    {{"jhstate"},
     {{"结束", 0}, {"有效", 1}, {"已过期计划", 2}, {"今日计划", 3}, {"明日计划", 4}, {"30日内计划", 5}, {"更长时间计划", 6}},
     false, false},
    {{"fttype"}, {{"按材料金额", 0}, {"按产品数量", 1}, {"手动分摊", 2}, {"按耗用工时", 3}}, false, false},
    {{"rzstate"}, {{"已经离店", 0}, {"正在消费", 1}}, false, false},
    {{"sex"}, {{"男", kCmbNoCode}, {"女", kCmbNoCode}}, true, false},
    {{"mtltype"}, {{"一般商品类", 0}, {"菜品类(经营性)", 3}, {"费用类", 7}}, true, false},
    {{"useflag"}, {{"可用", kCmbNoCode}, {"不可用", kCmbNoCode}}, true, false},
    {{"jstype"}, {{"往来结算", 0}, {"现款结算", 1}}, true, false},
    {{"jcflag", "jctype"}, {{"奖励", 1}, {"惩罚", -1}, {"请假", -2}}, true, true},
    {{"jcexecflag", "execflag"}, {{"计划", 0}, {"执行", 1}, {"取消", -1}}, true, true},
    {{"sktype"}, {{"应收款", 0}, {"预收款", 1}, {"预收冲应收", 2}, {"应收转预收", 3}}, true, false},
    {{"fktype"}, {{"应付款", 0}, {"预付款", 1}, {"预付冲应付", 2}, {"应付转预付", 3}}, true, false},
    {{"zjtype", "zjmethod"}, {{"不计提折旧", 0}, {"平均年限法", 1}, {"年数总和法", 2}, {"双倍差额法", 3}}, true, false},
    {{"inouttype"}, {{"入仓类", 1}, {"出仓类", -1}}, true, false},
    {{"invoicetype"}, {{"收据", 0}, {"普通发票", 1}, {"增值税发票", 2}}, true, false},
    {{"agiotype"}, {{" ", -1}}, true, true},
    {{"agioflag"}, {{"1 不启用打折", 0}, {"0 启用打折", 1}}, true, true},
    {{"zzcxtype"}, {{"组装单", 0}, {"拆卸单", 1}}, true, false},
    {{"tktype"}, {{"冲抵往来", 0}, {"退还货款", 1}}, true, false},
    {{"htsftype"}, {{"收款", 1}, {"付款", -1}}, true, true},
    {{"zciotype"}, {{"出库", -1}, {"入库", 1}}, false, false},
    {{"marrystate"}, {{"未婚", 0}, {"已婚", 1}, {"离异", 2}}, false, false},
    {{"zzstate"}, {{"在职", 0}, {"离职", 1}, {"复职", 2}}, false, false},
};

// The comparison is exact, so the key has to be in lower case already.
bool cmbIs(const QString& key, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (key == QLatin1String(k)) return true;
    return false;
}

// The same over a table row's keys, up to the first empty one.
template <std::size_t N>
bool cmbIn(const QString& key, const char* const (&keys)[N]) {
    // The test for null matters for an empty key, which would otherwise equal an unused slot and
    // match the first row that has one.
    for (const char* k : keys)
        if (k && key == QLatin1String(k)) return true;
    return false;
}

// The lists that end the call or continue with the category look-up; false when the key has no row.
// listCode and entryData may be changed for the look-up; *then tells whether it follows.
bool cmbDispatch(QComboBox* cmb, const QString& key, long inOutType, QString& listCode, bool& entryData, bool& then) {
    // Fixed lists are tried before the keys handled in code below, so a key entered in the table
    // hides a branch of the same name.
    for (const CmbFixedList& list : kCmbFixedLists) {
        if (!cmbIn(key, list.keys)) continue;
        QList<QStandardItem*> items;
        // The marker is turned into an invalid QVariant, which cmbItem leaves unset.
        for (const CmbItem& i : list.items)
            if (i.text) items << cmbItem(QString::fromUtf8(i.text), i.data == kCmbNoCode ? QVariant() : QVariant(i.data));
        AppendComboItems(cmb, items);
        if (list.first) cmbSelectFirst(cmb);
        then = list.then;
        return true;
    }
    // From here on, true with then left false ends the call, while a return of false sends the
    // caller to the category list.
    then = false;
    if (key == QLatin1String("periodunit")) {
        QList<QStandardItem*> items;
        // Day, month and year are left out for 6060, which gets hours and kilometres alone.
        if (inOutType != 6060)
            items << cmbItem(QStringLiteral("日"), {}) << cmbItem(QStringLiteral("月"), {}) << cmbItem(QStringLiteral("年"), {});
        items << cmbItem(QStringLiteral("小时"), {}) << cmbItem(QStringLiteral("公里"), {});
        AppendComboItems(cmb, items);
        cmbSelectFirst(cmb);
        return true;
    }
    // Reported as handled although nothing is added: the combo stays as LoadCmbList prepared it,
    // and no category list is searched.
    if (key == QLatin1String("clcode")) return true;
    if (key == QLatin1String("tjyear")) {
        QList<QStandardItem*> items;
        // The upper bound is included, so there are 13 years: from 2024 the list runs to 2036. The
        // current year is read once, before the loop.
        for (int y = Today().year(), i = 0; i <= 12; ++i) items << cmbItem(QString::number(y + i), y + i);
        AppendComboItems(cmb, items);
        return true;
    }
    if (cmbIs(key, {"tjmonth", "lxmonth", "gzmonth"})) {
        QList<QStandardItem*> items;
        for (int m = 1; m <= 12; ++m) items << cmbItem(QString::number(m), m);
        AppendComboItems(cmb, items);
        // The three keys share the months, but gzmonth also gets the entries of its category list
        // after them.
        then = key == QLatin1String("gzmonth");
        return true;
    }
    if (cmbIs(key, {"pointtimea", "pointtimeb", "pointtimec"})) {
        QList<QStandardItem*> items;
        // Both 0 and 24 are offered, which makes 25 entries, so that a period can start or end at
        // midnight. The hour is padded to two digits, 7 becoming 07:00:00, and the bare number is
        // kept as data.
        for (int h = 0; h <= 24; ++h)
            items << cmbItem(QStringLiteral("%1:00:00").arg(h, 2, 10, QLatin1Char('0')), h);
        AppendComboItems(cmb, items);
        return true;
    }
    if (key == QLatin1String("ratetype")) {
        QList<QStandardItem*> items;
        for (const RateType& r : RateTypeDict) items << cmbItem(r.Name, int(r.ID));
        AppendComboItems(cmb, items);
        cmbSelectFirst(cmb);
        return true;
    }
    // Query lists.
    if (key == QLatin1String("flowcurstep")) {
        // For any other type the key is looked up as an ordinary category list.
        if (inOutType != 6085) return false;
        cmbQuery(cmb, QStringLiteral("Select * From OA_FlowDetail where ObjID=1 Order By OrderNo"));
        return true;
    }
    if (key == QLatin1String("billman")) {
        cmbQuery(cmb, QStringLiteral("Select * From Sys_Users Where ParentID<>0 Order By OrderNo"));
        // The current user is preselected. An editable combo shows the name even if the list lacks
        // it, and the edit text is set last because a change of index replaces it.
        const int at = cmb->findText(UserName);
        if (at >= 0) cmb->setCurrentIndex(at);
        if (cmb->isEditable()) cmb->setEditText(UserName);
        return true;
    }
    if (cmbIs(key, {"inck", "outck", "ckname", "ckset"})) {
        // The condition limits the rows to those the user's group may see; an empty one means
        // there is no limit.
        const QString cond = GetGroupPermSql(QStringLiteral("JXC_CK"), QStringLiteral("ID"), 0, 0);
        if (!cond.isEmpty()) {
            // The combo is emptied even if the caller asked to keep its items, so that entries
            // added before do not stand beside the permitted ones. The first permitted row is then
            // selected, which the unlimited branch does not do.
            cmb->clear();
            cmbQuery(cmb, QStringLiteral("Select * From JXC_CK where ") + cond + QStringLiteral("  Order By OrderNo"));
            cmbSelectFirst(cmb);
        } else {
            cmbQuery(cmb, QStringLiteral("Select * From JXC_CK   Order By OrderNo"));
        }
        return true;
    }
    // A row ties up to four keys to one statement; then has the same meaning as in the fixed
    // lists.
    struct Q {
        const char* keys[4];
        const char* sql;
        bool then;
    };
    // Every user, member, vendor and customer is listed: a cap hid the rest with no way to reach them.
    static const Q queries[] = {
        {{"color"}, "Select * From FZ_Color Order By OrderNo", false},
        {{"sizeex"}, "Select * From FZ_Size Order By OrderNo", false},
        {{"memcardtype"}, "Select * From Mem_CardType Order By OrderNo", false},
        {{"inaccount", "outaccount", "accountcode", "accountname"}, "Select * From Pub_Bank Order By OrderNo", false},
        {{"empman", "pzempman", "oldempman", "newempman"}, "Select ID,Code,Name  From Sys_Users Order By ID", false},
        {{"vender", "y_corpname"}, "Select ID,Code,Name From Pub_Vender", true},
        {{"permid"}, "Select * From Sys_PermGroup Order By ParentID,ID", false},
    };
    for (const Q& q : queries) {
        if (!cmbIn(key, q.keys)) continue;
        cmbQuery(cmb, QString::fromUtf8(q.sql));
        // For vender and y_corpname the category entries of the field follow after the query's
        // rows.
        then = q.then;
        return true;
    }
    if (cmbIs(key, {"customer", "j_corpname"})) {
        // The setting decides which table the IDs come from, so a stored ID has to be read back
        // under the same setting.
        cmbQuery(cmb, CustomerIsMember == 1 ? QStringLiteral("Select ID,Code,Name From Member")
                                            : QStringLiteral("Select ID,Code,Name From Pub_Customer"));
        return true;
    }
    // Keys whose list is a whole table, without a statement of their own.
    struct T {
        const char* key;
        const char* table;
        bool then;
    };
    static const T tables[] = {{"ztid", "GZ_ZTB", true},         {"yhtype", "Mem_YHType", false},
                               {"memgrade", "Mem_Grade", false}, {"sccj", "SC_CJB", true},
                               {"flowid", "OA_FlowList", false}};
    for (const T& t : tables) {
        if (key != QLatin1String(t.key)) continue;
        cmbTable(cmb, QString::fromLatin1(t.table));
        then = t.then;
        return true;
    }
    if (key == QLatin1String("sizegroupid") || key == QLatin1String("colorgroupid")) {
        const bool size = key == QLatin1String("sizegroupid");
        // The choice of no group is added before the query and carries the data 0.
        AppendComboItems(cmb, {cmbItem(size ? QStringLiteral("无尺码组设置") : QStringLiteral("无颜色组设置"), 0)});
        cmbQuery(cmb, size ? QStringLiteral("Select * From FZ_SizeGroup ") : QStringLiteral("Select * From FZ_ColorGroup "));
        return true;
    }
    if (key == QLatin1String("changetype")) {
        // A non-zero type narrows the entries to that type; with 0 all entries of the same parent
        // are listed.
        cmbQuery(cmb, inOutType != 0 ? QStringLiteral("Select * From Pub_TypeDetail Where InOutType=") +
                                           QString::number(inOutType) + QStringLiteral(" And ObjID=72 Order By OrderNo")
                                     : QStringLiteral("Select * From Pub_TypeDetail Where  ObjID=72 Order By OrderNo"));
        return true;
    }
    if (key == QLatin1String("projname")) {
        // Unless the setting is 1, the project table is not read and the key goes on to the
        // category look-up.
        if (HTProjName != 1) return false;
        cmbQuery(cmb, QStringLiteral("Select ID,Code,Name From HTB Order By BeginDate Desc "));
        return true;
    }
    if (key == QLatin1String("dbid")) {
        // This list comes from the system database and shows Caption instead of Name. DBIDIndex is
        // placed between the brackets as it stands, so it has to be a non-empty list of IDs
        // separated by commas.
        LoadComboListBySql(cmb, gDbSys.get(), QStringLiteral("Select * From DBTblList Where ID In (") + DBIDIndex + u')',
                           QStringLiteral("Caption"), QString(), true);
        return true;
    }
    if (key == QLatin1String("department")) {
        // Below database version 15 departments are taken from the category list instead of the
        // group table.
        if (DBVer < 15) return false;
        cmbQuery(cmb, QStringLiteral("Select * From Sys_UGroup Order By ParentID,ID"));
        return true;
    }
    // Keys with a list code of their own.
    struct C {
        const char* keys[3];
        const char* code;
    };
    // Several fields share one category list: oldheadship and newheadship both read HeadShip. The
    // codes must agree with those in CheckCmbListField, or the list found there would differ from
    // the one shown in the combo.
    static const C codes[] = {{{"headship", "oldheadship", "newheadship"}, "HeadShip"},
                              {{"tech", "zcname"}, "Tech"},
                              {{"pyzw"}, "headship"},
                              {{"zzmm"}, "Visage"},
                              {{"skmode", "fkmode"}, "SFKMode"},
                              {{"certtype", "idclass"}, "certtype"}};
    // A match changes the code without ending the call. A key without a row keeps the field name,
    // as passed by the caller, as its list code.
    for (const C& c : codes)
        if (cmbIn(key, c.keys)) listCode = QString::fromLatin1(c.code);
    // For this key the items carry the Data column of each entry instead of its ID.
    entryData = key == QLatin1String("memcerttype");
    return false;
}

} // namespace

// Gives the fixed items as pairs of text and data without needing a combo. The result is empty for
// keys whose list is generated, queried or continued from a category list; an item without a code
// has an invalid QVariant.
QList<std::pair<QString, QVariant>> FixedCmbItems(const QString& fieldName) {
    QList<std::pair<QString, QVariant>> out;
    const QString key = LCase(GetBaseFieldKey(fieldName));
    for (const CmbFixedList& list : kCmbFixedLists) {
        if (!cmbIn(key, list.keys) || list.then) continue;
        for (const CmbItem& i : list.items)
            if (i.text) out.append({QString::fromUtf8(i.text), i.data == kCmbNoCode ? QVariant() : QVariant(i.data)});
    }
    return out;
}

// Tries cmbDispatch first and then, if that did not finish the list, cmbCategory. The key is
// reduced to its base and lowered for the comparisons, while the category look-up starts from the
// field name as given.
void LoadCmbList(QComboBox* cmb, const QString& fieldName, bool clear, long inOutType) {
    if (!cmb) return;
    try {
        if (clear) cmb->clear();
        const QString key = LCase(GetBaseFieldKey(fieldName));
        QString listCode = fieldName;
        bool entryData = false;
        bool then = false;
        // Three outcomes: handled and complete returns here; handled with then set appends the
        // category entries; not handled relies on the category list alone.
        if (cmbDispatch(cmb, key, inOutType, listCode, entryData, then) && !then) return;
        cmbCategory(cmb, listCode, entryData);
    } catch (...) {
        // No error reaches the caller. The combo keeps whatever was appended before the failure,
        // and the error state is cleared.
        Err::Clear();
    }
}

// Returns the ID of the category list behind a field and offers to create the list if there is
// none. The result is 0 without a connection, after a failed query or when the user cancels. A
// failed insert raises an error instead, so callers have to expect both.
long CheckCmbListField(const QString& fieldName) {
    QString code = fieldName;
    // The name is lowered but not reduced to its base key as in LoadCmbList, so the table below
    // matches complete field names.
    const QString key = LCase(fieldName);
    struct M {
        const char* keys[7];
        const char* code;
    };
    static const M map[] = {
        {{"department", "indepartment", "outdepartment", "olddepartment", "newdepartment", "pzdepartment", "usedepartment"},
         "Department"},
        {{"headship", "oldheadship", "newheadship"}, "HeadShip"},
        {{"inck", "outck", "ckname", "ckset"}, "CkSet"},
        {{"memcardtype"}, "memcardtype"},
        {{"tech", "zcname"}, "Tech"},
        {{"pyzw"}, "headship"},
        {{"zzmm"}, "Visage"},
        {{"skmode", "fkmode"}, "SFKMode"},
        {{"inaccount", "outaccount"}, "Bank"},
        {{"newbgman"}, "bgman"},
        {{"empman", "reqman"}, "empman"},
        {{"pzman"}, "pzman"},
        {{"customer", "j_corpname", "y_corpname"}, "customer"},
        {{"certtype", "idclass"}, "certtype"},
    };
    // The loop does not stop at a match, so a key listed in two rows would take the code of the
    // later one.
    for (const M& m : map)
        if (cmbIn(key, m.keys)) code = QString::fromLatin1(m.code);
    if (!gDbData) return 0;
    RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select * From Pub_TypeList  Where Code=") + SqlQuote(code));
    // A failed query must not be taken for an absent list, or the user would be asked to add one
    // that may exist.
    if (!rs) return 0;
    if (!rs->Eof()) return long(Round(Val(CStr(rs->Fields(QStringLiteral("ID"))))));
    // Nothing is written without the user's consent.
    if (MsgBox(QStringLiteral("系统中不存在 字段 【") + code + QStringLiteral("】的下拉内容！单击确定将会自动添加下拉内容"),
               vbQuestion | vbOKCancel) != vbOK)
        return 0;
    // New lists go below the smallest ID; 0 is skipped, as callers read it as "no list". Another user
    // taking the same ID first makes the insert fail on the key, and the next one is tried.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // With a smallest ID of -4 the new list gets -5; with a smallest ID of 1 the result 0 is
        // replaced by -1. The minimum is read again at each attempt, as another user may have
        // lowered it.
        long id = GetMinID(gDbData.get(), QStringLiteral("Pub_TypeList"), QStringLiteral("ID")) - 1;
        if (id == 0) id = -1;
        // The code also serves as the name of the new list.
        if (gDbData->ExecSQLParams(QStringLiteral("Insert Into Pub_TypeList (ID, GridType, Code, Name) Values (?, 12, ?, ?)"),
                                   {qlonglong(id), code, code}))
            return id;
        // Saved before the next query, which could replace the text.
        const QString err = gDbData->ErrText();
        RecordsetPtr taken = gDbData->OpenRs(QStringLiteral("Select ID From Pub_TypeList Where ID=") + QString::number(id));
        // If the ID is not in use, the insert failed for another reason and a repeat would not
        // help, so the original error is raised.
        if (!taken || taken->Eof()) Err::Raise(-1, err);
    }
    Err::Raise(-1, QStringLiteral("no free ID in Pub_TypeList"));
}
