// mkinstall DATA_DIR STAGE_DIR: builds the data folder's databases, the server scripts, skins and report
// templates from the SQL in DATA_DIR; scripts/run and `probe install` lay installations out from them.
#include <QCoreApplication>
#include <QTextStream>

#include "app/Installation.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: mkinstall DATA_DIR STAGE_DIR\n";
        return 2;
    }
    QString err;
    if (!Install::Generate(args[0], args[1], &err)) {
        QTextStream(stderr) << "mkinstall: " << err << '\n';
        return 1;
    }
    return 0;
}
