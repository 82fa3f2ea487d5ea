/*
 * Turns a right press into a menu in two steps: PopupMenuKind reduces the grid and its context to
 * a menu number, and PopupMenuEntries expands that number into entries. Both work from their
 * arguments alone and keep no state, so the same PopupContext should be given to both. The ids are
 * the commands the entries stand for, and one id can appear in several menus under different
 * captions.
 */
#include "vouchers/OrderPopupMenu.h"

long PopupMenuKind(PopupGrid grid, const PopupContext& c) {
    if (grid == PopupGrid::Chooser) return 3;
    if (grid == PopupGrid::Side) return c.gridTypeD == 90 ? 8 : 10;
    // For the line grid these message ids win over the line layout, so they are tested before
    // gridTypeC.
    switch (c.msgId) {
    case 1162:
    case 1163:
    case 1167:
    case 1168: return 7;
    default: break;
    }
    // The shipped kinds share two line layouts where older editions had one per kind: fee lines, and the
    // consumption lines of the bills; the kind's number picks what its own layout would have.
    const long tail = c.orderType > 2000 ? c.orderType % 100 : 0;
    // An order type of 2013 gives tail 13 and so menu 7, with the column entry alone; order type
    // 71 is not above 2000, gives tail 0 and gets the fee menu 1.
    if (c.gridTypeC == kFeeLinesGridType) return tail == 13 ? 7 : 1;
    if (c.gridTypeC == kConsumptionGridType) return tail == 7 ? 5 : 6;
    switch (c.gridTypeC) {
    case 7:
    case 8:
    case 157:
    case 158: return 1;
    case 10:
    case 11:
    case 170:
    case 193: return 2;
    case 28: return 9;
    case 2105:
    case 2205: return 6;
    case 2107:
    case 2207: return 5;
    case 2113: return 7;
    default: return 0;
    }
}

std::vector<PopupEntry> PopupMenuEntries(long kind, const PopupContext& c) {
    std::vector<PopupEntry> out;
    auto add = [&out](long id, const char* caption, bool group = false) {
        out.push_back({id, QString::fromUtf8(caption), group, true});
    };
    auto lineEntries = [&] {
        add(1060, "增加");
        add(1062, "删除");
        add(1061, "批量修改");
        add(1262, "查找", true);
        add(1261, "显示隐藏列");
    };
    switch (kind) {
    case 0:
        lineEntries();
        if (c.propType == 1) {
            if (c.hideBOM == 0) add(14, "展开物料清单(BOM)");
            add(31, "上移", true);
            add(32, "下移");
        }
        add(38, "按照编码重新排序");
        if (c.orderType == 31) add(15, "自动生成唯一码");
        break;
    case 1:
    case 2:
        // Id 11 adds a fee line on fee lines (the command looks at the line kind).
        add(11, "增加");
        add(12, "删除");
        add(13, "查找", true);
        add(1261, "显示隐藏列");
        break;
    case 3: add(10, "显示隐藏列"); break;
    case 5: add(20, "打折"); break;
    case 6: {
        // Returns a fresh empty list, so the caller gets no entries at all rather than a menu of
        // disabled ones.
        if (!c.hasLine) return {};
        add(1060, "增加消费");
        add(11, "消费退单");
        add(4, "消费赠单");
        add(1062, "删除消费");
        add(1057, "停止计时", true);
        if (c.hasRecord) {
            // The reference must be taken right after 1057 is added and not used past the next
            // add, which may move the vector's elements. Without a goods record the entry stays
            // enabled under its first caption.
            PopupEntry& stop = out.back();
            if (c.mtlType != 1 && c.mtlType != 2 && c.mtlType != 6) stop.enabled = false;
            else if (c.stopJS == 1) stop.caption = QStringLiteral("重新计时");
        }
        add(31, "上移", true);
        add(32, "下移");
        if (c.hasRecord && c.mtlType == 2) add(1202, "修改数量");
        add(1261, "显示隐藏列");
        break;
    }
    case 7: add(1261, "显示隐藏列"); break;
    case 8:
        add(1126, "删除");
        add(1127, "显示隐藏列");
        break;
    case 9:
        lineEntries();
        if (c.propType == 1) {
            if (c.orderType == 56) {
                add(33, "自动盘点", true);
                add(34, "计算当前库存");
            }
            add(31, "上移", true);
            add(32, "下移");
        }
        break;
    case 10:
        add(1125, "修改");
        add(1127, "显示隐藏列");
        break;
    default: break;
    }
    return out;
}
