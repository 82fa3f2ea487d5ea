#pragma once
// What the server voucher-save benchmarks share: an account set of goods W1 receives from earlier
// receipts, a voucher window of it that enters and saves new receipts, and a server account set of their
// own that is dropped at the end.
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "platform/db/clsDbAdo.h"
#include "vouchers/dlgOrder.h"

namespace receipts {

QString GoodsCode(int i);
// goods goods and earlier receipts of 100 lines each, earlierLines in all; schema: the account set's tables
// are made first. The server's statistics are gathered as a server in use has them.
bool Fill(clsDbAdo& db, bool schema, int goods, int earlierLines);

// A voucher window of the account set db, saving new receipts entered as the window holds them after picking.
struct Side {
    std::shared_ptr<clsDbAdo> db;
    std::unique_ptr<dlgOrder> w;

    void Open();
    // Milliseconds of one save of a new receipt of n lines (goods code(i)); negative when it failed.
    double SaveNew(int n, const std::function<QString(int)>& code);
    // Milliseconds of one save of the stored voucher the window shows after a quantity of its first line
    // was changed; negative when it failed.
    double SaveEdit();
};

double Median(std::vector<double> runs);
// Holds this process and the server's process of db's connection on the CPU this one runs on.
void OnOneCpu(clsDbAdo& db);

// A server account set of the benchmark's own on the server LANXU_TEST_PG names, dropped when it goes.
struct ServerSet {
    std::shared_ptr<clsDbAdo> db = std::make_shared<clsDbAdo>();
    QString conn;
    bool created = false;

    ServerSet();
    ~ServerSet();
};

// A file account set and a server one (LANXU_TEST_PG), each filled as Fill fills it, with a voucher window
// on each held on one CPU with its server process; body times them, prints the verdict and gives the exit
// status (a failed verdict when the sets could not be made).
int OnFileAndServer(int argc, char** argv, int goods, int earlierLines, const std::function<int(Side& file, Side& server)>& body);

} // namespace receipts
