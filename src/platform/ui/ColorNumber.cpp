/*
 * Converts between packed colour numbers and QColor, taking system colours from the palette passed
 * in.
 */
#include "platform/ui/ColorNumber.h"

QColor ColorFromNumber(quint32 v, const QPalette& p) {
    // The low byte picks the palette role: 0x80000005 gives Base, while an unlisted index falls
    // back to Window.
    if (v & 0x80000000u) {
        switch (v & 0xFF) {
        case 5: return p.color(QPalette::Base);
        case 8: return p.color(QPalette::Text);
        case 13: return p.color(QPalette::Highlight);
        case 14: return p.color(QPalette::HighlightedText);
        case 15: return p.color(QPalette::Button);
        case 16: return p.color(QPalette::Dark);
        case 18: return p.color(QPalette::ButtonText);
        case 23: return p.color(QPalette::ToolTipText);
        case 24: return p.color(QPalette::ToolTipBase);
        default: return p.color(QPalette::Window);
        }
    }
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Alpha is dropped, and a palette colour comes back as its plain RGB number.
quint32 ColorToNumber(const QColor& c) {
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}
