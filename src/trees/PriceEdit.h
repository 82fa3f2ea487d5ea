#pragma once
// The price editing of one goods line, without controls: a copy of the line, the eleven texts the price
// dialog shows, and a typed value applied through the line's own price chain. The caller's line is
// never touched.
#include <QString>
#include <QStringList>

#include <memory>

class clsMtl;

class PriceEdit {
public:
    // The boxes in the dialog's order; the editable ones are OriginPrice, Agio, CJPrice and Price.
    enum Box { Name, Unit, Amount, OriginPrice, Agio, CJPrice, Cess, Price, HK, SumCess, SumP, BoxCount };
    static const char* BoxName(int box); // "txtName" …
    static bool Editable(int box);

    // Keeps a copy (Clone) of the line.
    void Init(const clsMtl& line);
    std::shared_ptr<clsMtl> Line() const { return line_; }
    // The eleven texts: prices to 4 decimals (OriginPrice, CJPrice and the sums), the tax rate to MoneyLen
    // decimals, name, unit, quantity, discount and the tax-inclusive price as they are.
    QStringList Texts() const;
    // The leading number of the text (0 without one) into an editable box's value; false for another box.
    bool Apply(int box, const QString& text);

private:
    std::shared_ptr<clsMtl> line_;
};
