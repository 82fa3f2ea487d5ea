/*
 * Edits prices on a private clone of a goods line. Init must come first: without a line Texts
 * gives blanks and Apply refuses. Apply hands the typed number to the line's setters, and Texts
 * then reads the values back, so a caller refreshes its boxes from Texts after each Apply.
 */
#include "trees/PriceEdit.h"

#include "app/AppGlobals.h"
#include "goods/clsMtl.h"
#include "util/vb.h"

namespace {
// The order must match the Box enum, because BoxName uses the box number as index.
const char* const kPriceBoxNames[] = {"txtName",  "txtUnit", "txtAmount", "txtOriginPrice", "txtAgio",  "txtCJPrice",
                                      "txtCess",  "txtPrice", "txtHK",    "txtSumCess",     "txtSumP"};
QString priceText(double v) { return CStr(v); }
} // namespace

const char* PriceEdit::BoxName(int box) { return box >= 0 && box < BoxCount ? kPriceBoxNames[box] : ""; }

bool PriceEdit::Editable(int box) { return box == OriginPrice || box == Agio || box == CJPrice || box == Price; }

void PriceEdit::Init(const clsMtl& line) { line_ = line.Clone(); }

QStringList PriceEdit::Texts() const {
    QStringList t;
    if (!line_) return QStringList(BoxCount, QString());
    const clsMtl& m = *line_;
    t << m.Name << m.Unit << priceText(m.Amount()) << priceText(Round(m.OriginPrice(), 4)) << priceText(m.Agio())
      << priceText(Round(m.CJPrice(), 4)) << priceText(Round(m.Cess, int(MoneyLen))) << priceText(m.Price())
      << priceText(Round(m.CJPrice() * m.Amount(), 4)) << priceText(Round(m.SumCess(), 4)) << priceText(Round(m.SumP(), 4));
    return t;
}

bool PriceEdit::Apply(int box, const QString& text) {
    if (!line_ || !Editable(box)) return false;
    const double v = Val(text);
    clsMtl& m = *line_;
    switch (box) {
    case OriginPrice: m.SetOriginPrice(v); break;
    case Agio: m.SetAgio(v); break;
    case CJPrice: m.SetCJPrice(v); break;
    // Only Price gets here, since Editable has already turned the other boxes away.
    default: m.UpdatePrice(v); break; // the typed price less tax becomes the deal price
    }
    return true;
}
