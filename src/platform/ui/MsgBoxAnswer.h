#pragma once
// For windows that a scripted run answers itself (not through a box): the next answer of the
// message-box seam's script.
#include <QString>

namespace MsgBoxSeam {
// Takes the next scripted answer; empty when none is left.
QString TakeAnswer();
// The next scripted answer, left for the box it belongs to; empty when none is left.
QString PeekAnswer();
// An answer for the next box, before those still scripted (which stay for the boxes after it).
void AnswerNext(const QString& answer);
} // namespace MsgBoxSeam
