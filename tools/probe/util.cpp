// probe subcommands of util/ (and the message-box seam they report through).
#include "Probe.h"

#include "platform/ui/MsgBox.h"
#include "util/Clock.h"
#include "util/mdlFile.h"
#include "util/mdlString.h"

namespace {

// One result line per TEXT argument.
int eachText(Ctx& c, const char* name, QString (*fn)(const QString&)) {
    if (c.args.isEmpty()) return usage(QString::fromLatin1(name) + QStringLiteral(" TEXT..."));
    for (const QString& text : c.args) println(fn(text));
    return 0;
}

int cmdPinyin(Ctx& c) { return eachText(c, "pinyin", GetPinyinInitials); }
int cmdIncCode(Ctx& c) { return eachText(c, "inccode", IncCodeNumber); }
int cmdUrlEnc(Ctx& c) { return eachText(c, "urlenc", EncodeURLText); }
int cmdEncPwd(Ctx& c) { return eachText(c, "encpwd", EncodePwd); }
int cmdDecPwd(Ctx& c) { return eachText(c, "decpwd", DecodePwd); }
int cmdStripLf(Ctx& c) { return eachText(c, "striplf", StripCrLf); }

int cmdErrLog(Ctx& c) {
    if (c.args.size() != 4) return usage(QStringLiteral("errlog OBJECT PROC EXTRA DESCRIPTION"));
    WriteErrLog(c.args[0], c.args[1], c.args[2], c.args[3]);
    return 0;
}

// Shows one message box per TEXT with the VB style number STYLE (answers from LANXU_MSGBOX_ANSWERS) and
// prints the button taken: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No.
int cmdMsgBox(Ctx& c) {
    if (c.args.size() < 2) return usage(QStringLiteral("msgbox STYLE TEXT..."));
    const int style = c.args[0].toInt();
    for (const QString& text : c.args.mid(1)) println(QString::number(MsgBox(text, style)));
    return 0;
}

int cmdNow(Ctx&) {
    println(Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return 0;
}


const ProbeRegistrar registrar{
    {"now", cmdNow},
    {"pinyin", cmdPinyin},
    {"inccode", cmdIncCode},
    {"urlenc", cmdUrlEnc},
    {"encpwd", cmdEncPwd},
    {"decpwd", cmdDecPwd},
    {"striplf", cmdStripLf},
    {"errlog", cmdErrLog},
    {"msgbox", cmdMsgBox},
};

} // namespace
