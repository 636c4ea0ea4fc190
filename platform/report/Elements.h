#pragma once
#include "DisplayList.h"
#include "TextMeasurer.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace report {

class Pipeline;
class Report;
class Group;

enum class Align { Left, Center, Right };

// Anything in a report that has a name a handler can look up.
class Component {
public:
    explicit Component(QString name = {}) : name_(std::move(name)) {}
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    const QString& name() const { return name_; }
    // Bands made by the report come unnamed; a design names them for look-ups.
    void setName(QString name) { name_ = std::move(name); }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    int tag = 0;

private:
    QString name_;
    bool visible_ = true;
};

class Region;

enum class ElementKind { Label, DBText, DBCalc, SystemVariable, Shape, Line, Image, Region, SubReport };

// A printable element of a band. Geometry in millimetres relative to the
// band's top-left corner (also for elements inside a region).
class Element : public Component {
public:
    using Component::Component;

    double left = 0, top = 0, width = 0, height = 0;
    void setGeometry(double l, double t, double w, double h) { left = l; top = t; width = w; height = h; }
    double designBottom() const { return top + height; }

    // Placed below `shiftRelativeTo` with the designed gap once that element has grown.
    Element* shiftRelativeTo = nullptr;
    // Runs to the bottom of its band when the band grows (cell frames).
    bool stretchWithParent = false;
    // Keeps its distance to the band's bottom when the band grows.
    bool anchorBottom = false;

    Region* region() const { return region_; }

    virtual ElementKind kind() const = 0;
    bool isText() const { return kind() <= ElementKind::SystemVariable; }

private:
    friend class Region;
    Region* region_ = nullptr;
};

// What a text wider than its box does. The design says which texts are which.
enum class Overflow {
    // Free text (names, descriptions, reasons, lists): cut at the box's edge, the cut
    // shown by a mark, kCutMark. The display item keeps the whole text for searching.
    CutWithMark,
    // Identifiers and numbers: always printed whole. First into free room beside the
    // box on the side its alignment grows into (as far as other ink of the band, or the
    // band's edge, keeping kInkGap clear); else in a smaller size of the same font, down
    // to kSmallestShrinkPt; else on more lines, the box growing as a wrapping text does.
    NeverCut,
};

// The smallest size a never-cut text shrinks to. 5 pt Arial digits stand 1.3 mm
// tall: still read without doubt on a laser print and a 300 dpi scan, while a
// 4-digit lot or a 20-digit ear tag then fits every cell of the map.
inline constexpr double kSmallestShrinkPt = 5.0;
// What a text widened beside its box keeps clear of other ink.
inline constexpr double kInkGap = 0.3;

class TextElement : public Element {
public:
    using Element::Element;
    FontSpec font;
    Overflow overflow = Overflow::CutWithMark;
    QColor color = Qt::black;
    QColor background;  // invalid: transparent
    Align alignment = Align::Left;
    WrapMode wrap = WrapMode::None;
    bool stretch = false;  // grows downward with its lines
};

class Label : public TextElement {
public:
    ElementKind kind() const override { return ElementKind::Label; }
    using TextElement::TextElement;
    QString caption() const { return caption_; }
    void setCaption(const QString& c) { caption_ = c; }
private:
    QString caption_;
};

// A field of a pipeline's current row.
class DBText : public TextElement {
public:
    ElementKind kind() const override { return ElementKind::DBText; }
    using TextElement::TextElement;
    Pipeline* pipeline = nullptr;
    QString field;
    QString displayFormat;
    bool blankWhenZero = false;
};

// A field printed over several lines, stretching its band.
class DBMemo : public DBText {
public:
    explicit DBMemo(QString name = {}) : DBText(std::move(name)) {
        wrap = WrapMode::Word;
        stretch = true;
    }
};

enum class SystemVariableType {
    PageNumber,       // "3"
    PageCount,        // "12"
    PageDescription,  // "Página 3 de 12"
    PrintDateTime,    // "15/12/2026 10:42:00"
    PrintDate,
    PrintTime,
};

class SystemVariable : public TextElement {
public:
    ElementKind kind() const override { return ElementKind::SystemVariable; }
    using TextElement::TextElement;
    SystemVariableType variable = SystemVariableType::PageDescription;
    QString displayFormat;  // for the date and time variables
};

enum class CalcType { Count, Sum };

// A count or sum over the rows of its report's pipeline, restarting at
// `resetGroup`'s every new value (or once per run of its report).
class DBCalc : public TextElement {
public:
    ElementKind kind() const override { return ElementKind::DBCalc; }
    using TextElement::TextElement;
    Pipeline* pipeline = nullptr;
    QString field;
    CalcType calc = CalcType::Sum;
    Group* resetGroup = nullptr;
    QString displayFormat;
    bool blankWhenZero = false;
    double value() const { return value_; }

private:
    friend class RunningTotals;  // the layout zeroes, adds to and restores the value
    double value_ = 0;
};

class Shape : public Element {
public:
    ElementKind kind() const override { return ElementKind::Shape; }
    using Element::Element;
    QColor brushColor;          // invalid: not filled
    QColor penColor = Qt::black;
    double penWidthPt = 0.75;   // 0: no border
};

enum class LinePosition { Top, Bottom, Left, Right };

class Line : public Element {
public:
    ElementKind kind() const override { return ElementKind::Line; }
    using Element::Element;
    LinePosition position = LinePosition::Top;
    QColor color = Qt::black;
    double penWidthPt = 0.75;
};

class Image : public Element {
public:
    ElementKind kind() const override { return ElementKind::Image; }
    using Element::Element;
    QImage picture;
    bool stretch = true;        // fill the box
    bool maintainAspectRatio = false;
    bool center = true;
};

// A container: hiding it hides its elements; it grows with them and is kept
// in one piece on a page when it can be.
class Region : public Element {
public:
    ElementKind kind() const override { return ElementKind::Region; }
    using Element::Element;
    bool keepTogether = true;
    QColor brushColor;
    QColor penColor;
    double penWidthPt = 0;

    template <class T>
    T& add(QString name) {
        auto e = std::make_unique<T>(std::move(name));
        T& ref = *e;
        ref.region_ = this;
        children_.push_back(std::move(e));
        return ref;
    }
    const std::vector<std::unique_ptr<Element>>& children() const { return children_; }

private:
    std::vector<std::unique_ptr<Element>> children_;
};

enum class ColumnTraversal { DownThenAcross, AcrossThenDown };

// A child report printed inside a band, on its own pipeline. It flows over
// columns and pages and the band grows with it.
class SubReport : public Element {
public:
    ElementKind kind() const override { return ElementKind::SubReport; }
    explicit SubReport(QString name = {});
    ~SubReport() override;
    Report& report() { return *report_; }
    const Report& report() const { return *report_; }
    bool keepTogether = false;

private:
    std::unique_ptr<Report> report_;
};

}  // namespace report
