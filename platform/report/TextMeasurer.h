#pragma once
#include "DisplayList.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <memory>
#include <utility>

class QFontMetricsF;

namespace report {

enum class WrapMode { None, Word, AnyCharacter };

// Measures text in millimetres against a fixed 1200 dpi reference device, so
// layout never depends on the screen. Widths are cached per font and string.
class TextMeasurer {
public:
    TextMeasurer();
    ~TextMeasurer();
    TextMeasurer(const TextMeasurer&) = delete;
    TextMeasurer& operator=(const TextMeasurer&) = delete;

    int fontId(const FontSpec& spec);
    const std::vector<FontSpec>& fonts() const { return specs_; }

    double width(int font, const QString& text);

    // The width of `text`, and the text itself as the cache holds it: a long
    // report prints the same few thousand values hundreds of thousands of times,
    // and its pages keep every one, so equal texts share one copy.
    struct Measured {
        QString text;
        double width;
    };
    Measured measure(int font, const QString& text);
    double ascent(int font) const;
    double lineHeight(int font) const;

    // Breaks text into lines no wider than `width`. Explicit line breaks are kept.
    QStringList wrap(int font, const QString& text, double width, WrapMode mode);

    // The longest beginning of `text` no wider than `width`: what of a value
    // too wide for its box prints, in whole characters.
    QString fit(int font, const QString& text, double width);

    // The Qt font for a spec, with the usual Windows families mapped to their
    // metric-compatible Liberation faces.
    static QFont qfont(const FontSpec& spec);
    static QString substituteFamily(const QString& family);

private:
    struct Face;
    // The width of `text` and the cache's copy of it (null when too long to keep).
    std::pair<const QString*, double> lookUp(int font, const QString& text);
    double charWidth(Face& face, QChar c);
    void wrapParagraph(int font, const QString& text, double width, WrapMode mode, QStringList& out);

    QImage reference_;
    std::vector<FontSpec> specs_;
    std::vector<std::unique_ptr<Face>> faces_;
};

}  // namespace report
