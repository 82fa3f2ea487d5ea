#pragma once
// Files from web addresses. The network library is loaded with the first fetch (a module beside the
// program, web/WebFetchModule.cpp), not at every start.
#include <QByteArray>
#include <QUrl>

// The file at an http or https address, read whole; ok is false on a failure, after timeoutMs, or when
// the file is larger than maxBytes. A redirect never goes from https to http.
QByteArray FetchWebFile(const QUrl& url, int timeoutMs, qint64 maxBytes, bool* ok);
