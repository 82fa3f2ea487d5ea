#pragma once
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

// The drawn width of the widest of many texts. Shaping every figure of a long list took longer than
// loading the list, so each text is first estimated by the sum of its characters' advances and only the
// texts within a character of the widest estimate are measured as drawn (kerning and rounding move a
// width by less than that).
class WidestText {
public:
    explicit WidestText(const QFont& font) : exact_(font), advances_(font), slack_(std::max(2, exact_.averageCharWidth())) {
        ascii_.fill(-1);
        tabular_ = true;
        for (char16_t d = u'1'; d <= u'9'; ++d) tabular_ = tabular_ && advance(QChar(d)) == advance(QChar(u'0'));
    }

    void Add(const QString& text) {
        if (text.isEmpty()) return;
        qreal estimate = 0;
        for (const QChar ch : text) {
            if (ch.isSurrogate()) {
                estimate = exact_.horizontalAdvance(text);
                break;
            }
            estimate += advance(ch);
        }
        if (estimate + slack_ < best_) return;
        best_ = std::max(best_, estimate);
        // Codes are mostly of one length, so nearly all of them would be near the widest and measured.
        if (!exactWanted_) return;
        // Where the font's digits are all as wide, texts that differ only in their digits (codes, numbered
        // names, dates) are drawn as wide: one of each shape is measured.
        if (tabular_) {
            QString shape = text;
            for (QChar& ch : shape)
                if (ch >= u'1' && ch <= u'9') ch = u'0';
            if (shapes_.contains(shape)) return;
            shapes_.insert(shape);
        }
        near_.emplace_back(estimate, text);
        if (near_.size() > 2 * kept_ + 64) prune();
    }

    // Not measured as drawn: the estimate and a pixel for rounding, which never cuts a text.
    void EstimateOnly() { exactWanted_ = false; }

    int Width() {
        if (!exactWanted_) return best_ > 0 ? int(std::ceil(best_)) + 1 : 0;
        prune();
        int widest = 0;
        QSet<QString> measured;
        for (const auto& [estimate, text] : near_)
            if (!measured.contains(text)) {
                measured.insert(text);
                widest = std::max(widest, exact_.horizontalAdvance(text));
            }
        return widest;
    }

private:
    qreal advance(QChar ch) {
        const char16_t u = ch.unicode();
        if (u < ascii_.size()) {
            if (ascii_[u] < 0) ascii_[u] = advances_.horizontalAdvance(ch);
            return ascii_[u];
        }
        auto it = other_.find(u);
        if (it == other_.end()) it = other_.insert(u, advances_.horizontalAdvance(ch));
        return *it;
    }

    void prune() {
        std::erase_if(near_, [&](const auto& n) { return n.first + slack_ < best_; });
        kept_ = near_.size();
    }

    QFontMetrics exact_;
    QFontMetricsF advances_;
    qreal slack_;
    qreal best_ = 0;
    std::array<qreal, 128> ascii_;
    QHash<char16_t, qreal> other_;
    std::vector<std::pair<qreal, QString>> near_;
    size_t kept_ = 0;
    bool exactWanted_ = true;
    bool tabular_ = false;
    QSet<QString> shapes_;
};

