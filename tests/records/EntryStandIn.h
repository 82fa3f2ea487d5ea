#pragma once
#include <functional>
// A stand-in for the record entry window: records what the record operations hand it and answers with
// a scripted result.
#include "records/EntryWindow.h"

#include <QStringList>

struct EntryCall {
    long mode = 0, gridType = 0, parentId = 0, msgId = 0;
    GridModel* grid = nullptr;
    RecordsetPtr rs;
    QString detail, group;
    long needAuth = -1, pid = -1, relId = -1, showSelObj = -1;
    clsDbAdo* db = nullptr;
    QWidget* owner = nullptr;
    bool shown = false;
};

class EntryStandIn : public IEntryWindow {
public:
    static inline QList<EntryCall> calls;
    static inline long answer = 1;
    // What the window does while it is shown (a save that moves the list to the new record).
    static inline std::function<void(const EntryCall&)> onShow;
    static void Install() {
        calls.clear();
        answer = 1;
        onShow = nullptr;
        SetEntryWindowFactory([] { return std::make_unique<EntryStandIn>(); });
    }
    EntryStandIn() { calls.append(EntryCall()); }
    void Init(long mode, long gridType, long parentId, GridModel* grid, RecordsetPtr rs, const QString& detail,
              RecordsetPtr, const QString& group, long msgId) override {
        EntryCall& c = calls.last();
        c.mode = mode, c.gridType = gridType, c.parentId = parentId, c.grid = grid, c.rs = rs;
        c.detail = detail, c.group = group, c.msgId = msgId;
    }
    void SetNeedAuth(long v) override { calls.last().needAuth = v; }
    void SetPID(long v) override { calls.last().pid = v; }
    void SetRelID(long v) override { calls.last().relId = v; }
    void SetDbAdo(clsDbAdo* db) override { calls.last().db = db; }
    void SetShowSelObj(long v) override { calls.last().showSelObj = v; }
    long ShowModal(QWidget* owner) override {
        calls.last().owner = owner;
        calls.last().shown = true;
        if (onShow) onShow(calls.last());
        return answer;
    }
};
