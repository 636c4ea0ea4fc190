/*
 * Measures text in millimetres with QFontMetricsF bound to a 1×1 image set to 1200 dpi,
 * multiplying each advance in dots by 25.4/1200. fontId() turns each distinct FontSpec into an
 * index with its own Face, and every other call takes that index, so fontId() must come first.
 * Widths go through a per-face string cache and a per-character cache. fit() binary-searches the
 * longest prefix that fits, and wrap() splits paragraphs and fills lines greedily from cached
 * widths.
 */
#include "TextMeasurer.h"

#include <QFontMetricsF>

namespace report {

namespace {
constexpr double kReferenceDpi = 1200.0;
// For example, an advance of 600 dots is 600 × 25.4 / 1200 = 12.7 mm.
constexpr double kMmPerDot = 25.4 / kReferenceDpi;
}  // namespace

struct TextMeasurer::Face {
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
    QHash<QString, double> widths;
    QHash<QChar, double> chars;
    double ascent = 0;
    double lineHeight = 0;
};

TextMeasurer::TextMeasurer() : reference_(1, 1, QImage::Format_ARGB32) {
    // 1200 / 0.0254 ≈ 47244.09, rounded to 47244 dots per metre on both axes.
    const int dotsPerMetre = qRound(kReferenceDpi / 0.0254);
    reference_.setDotsPerMeterX(dotsPerMetre);
    reference_.setDotsPerMeterY(dotsPerMetre);
}

TextMeasurer::~TextMeasurer() = default;

QString TextMeasurer::substituteFamily(const QString& family) {
    const QString f = family.trimmed().toLower();
    // The match uses the trimmed, lower-case name; an unmapped family is returned exactly as
    // given.
    if (f == u"arial" || f == u"ms sans serif" || f == u"tahoma" || f == u"verdana" || f == u"helvetica")
        return QStringLiteral("Liberation Sans");
    if (f == u"times new roman" || f == u"times")
        return QStringLiteral("Liberation Serif");
    if (f == u"courier new" || f == u"courier")
        return QStringLiteral("Liberation Mono");
    return family;
}

QFont TextMeasurer::qfont(const FontSpec& spec) {
    QFont font(substituteFamily(spec.family));
    font.setPointSizeF(spec.sizePt);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

int TextMeasurer::fontId(const FontSpec& spec) {
    // The search is linear by equality. specs_ and faces_ grow together and never shrink, so an id
    // stays valid for the measurer's whole life.
    for (size_t i = 0; i < specs_.size(); ++i)
        if (specs_[i] == spec) return int(i);
    auto face = std::make_unique<Face>();
    face->font = qfont(spec);
    face->metrics = std::make_unique<QFontMetricsF>(face->font, &reference_);
    face->ascent = face->metrics->ascent() * kMmPerDot;
    face->lineHeight = face->metrics->height() * kMmPerDot;
    specs_.push_back(spec);
    faces_.push_back(std::move(face));
    return int(specs_.size() - 1);
}

double TextMeasurer::width(int font, const QString& text) { return lookUp(font, text).second; }

TextMeasurer::Measured TextMeasurer::measure(int font, const QString& text) {
    const auto [cached, w] = lookUp(font, text);
    // A text too long to cache comes back as the caller's own string.
    return {cached ? *cached : text, w};
}

std::pair<const QString*, double> TextMeasurer::lookUp(int font, const QString& text) {
    Face& face = *faces_.at(size_t(font));
    auto it = face.widths.constFind(text);
    // A hit hands back the hash's stored key, so that measure() copies the shared text rather than
    // the caller's.
    if (it != face.widths.constEnd()) return {&it.key(), it.value()};
    const double w = face.metrics->horizontalAdvance(text) * kMmPerDot;
    // Unbounded strings (memos) would bloat the cache without ever hitting again.
    if (text.size() > 256) return {nullptr, w};
    return {&face.widths.insert(text, w).key(), w};
}

double TextMeasurer::charWidth(Face& face, QChar c) {
    auto it = face.chars.constFind(c);
    if (it != face.chars.constEnd()) return *it;
    const double w = face.metrics->horizontalAdvance(c) * kMmPerDot;
    face.chars.insert(c, w);
    return w;
}

double TextMeasurer::ascent(int font) const { return faces_.at(size_t(font))->ascent; }
double TextMeasurer::lineHeight(int font) const { return faces_.at(size_t(font))->lineHeight; }

QString TextMeasurer::fit(int font, const QString& text, double width) {
    // kEps lets a text exactly as wide as the box fit despite rounding.
    if (this->width(font, text) <= width + kEps) return text;
    // Example: 10 characters, of which 6 fit: mid 5 fits (lo 5), mid 7 does not (hi 7), mid 6 fits
    // (lo 6), and left(6) is returned.
    qsizetype lo = 0, hi = text.size();  // lo fits, hi does not
    while (hi - lo > 1) {
        const qsizetype mid = (lo + hi) / 2;
        if (this->width(font, text.left(mid)) <= width + kEps) lo = mid;
        else hi = mid;
    }
    return text.left(lo);
}

QStringList TextMeasurer::wrap(int font, const QString& text, double width, WrapMode mode) {
    QStringList out;
    QString normalized = text;
    // "\r\n" is replaced first so that it makes one break, not two.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList paragraphs = normalized.split(u'\n');
    for (const QString& p : paragraphs) {
        if (mode == WrapMode::None) {
            out << p;
            continue;
        }
        wrapParagraph(font, p, width, mode, out);
    }
    return out;
}

// Greedy line filling. Word mode breaks at blanks and splits a word only when
// it alone is wider than the line; any-character mode breaks wherever the line
// is full.
void TextMeasurer::wrapParagraph(int font, const QString& text, double width, WrapMode mode,
                                 QStringList& out) {
    if (text.isEmpty()) {
        // An empty paragraph still yields one blank line, so consecutive breaks keep their blank
        // lines.
        out << QString();
        return;
    }
    Face& face = *faces_.at(size_t(font));
    const double limit = width + kEps;
    if (mode == WrapMode::AnyCharacter) {
        QString line;
        double w = 0;
        for (QChar c : text) {
            // Line widths here are sums of single-character advances, not the measured width of
            // the whole string.
            const double cw = charWidth(face, c);
            // The first character of a line is always taken even if it is wider than the limit, so
            // the loop always advances.
            if (!line.isEmpty() && w + cw > limit) {
                out << line;
                line.clear();
                w = 0;
                // Example: with "ab cd" breaking at the blank, the next line starts with "cd".
                if (c == u' ') continue;  // a break swallows the blank it falls on
            }
            line += c;
            w += cw;
        }
        out << line;
        return;
    }
    // Splitting on single blanks turns a run of blanks into empty words, each of which still costs
    // one space width.
    const QStringList words = text.split(u' ');
    const double space = charWidth(face, u' ');
    QString line;
    double w = 0;
    for (const QString& word : words) {
        double ww = this->width(font, word);
        // A word joins the current line when it fits together with one separating space.
        if (!line.isEmpty() && w + space + ww <= limit) {
            line += u' ';
            line += word;
            w += space + ww;
            continue;
        }
        if (!line.isEmpty()) {
            out << line;
            line.clear();
            w = 0;
        }
        if (ww <= limit) {
            line = word;
            w = ww;
            continue;
        }
        // A word wider than the line: break it by characters.
        for (QChar c : word) {
            const double cw = charWidth(face, c);
            if (!line.isEmpty() && w + cw > limit) {
                out << line;
                line.clear();
                w = 0;
            }
            line += c;
            w += cw;
        }
    }
    out << line;
}

}  // namespace report
