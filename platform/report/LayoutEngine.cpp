#include "LayoutEngine.h"

#include "Breaking.h"
#include "Pipeline.h"
#include "Report.h"
#include "TextMeasurer.h"

#include <QDateTime>
#include <QScopeGuard>
#include <algorithm>
#include <optional>
#include <unordered_map>

namespace report {

namespace {
constexpr double kEps = 1e-6;

QString bandDescription(const Band& b) {
    if (!b.name().isEmpty()) return b.name();
    switch (b.type()) {
    case BandType::Title: return QStringLiteral("título");
    case BandType::PageHeader: return QStringLiteral("cabeçalho de página");
    case BandType::ColumnHeader: return QStringLiteral("cabeçalho de coluna");
    case BandType::GroupHeader: return QStringLiteral("cabeçalho de grupo");
    case BandType::Detail: return QStringLiteral("detalhe");
    case BandType::GroupFooter: return QStringLiteral("rodapé de grupo");
    case BandType::ColumnFooter: return QStringLiteral("rodapé de coluna");
    case BandType::Summary: return QStringLiteral("sumário");
    case BandType::PageFooter: return QStringLiteral("rodapé de página");
    }
    return {};
}

// A band with a visible sub-report flows over frames instead of printing as one block.
bool holdsSubReport(const Band& b) {
    return std::any_of(b.elements().begin(), b.elements().end(),
                       [](const auto& e) { return e->kind() == ElementKind::SubReport && e->visible(); });
}

QString systemText(SystemVariableType v, int page, int pages) {
    switch (v) {
    case SystemVariableType::PageNumber: return QString::number(page);
    case SystemVariableType::PageCount: return QString::number(pages);
    case SystemVariableType::PageDescription: return QStringLiteral("Página %1 de %2").arg(page).arg(pages);
    default: return {};
    }
}
}  // namespace

class Engine;

struct FlowState {
    int page = 0;
    double x = 0, width = 0, top = 0, bottom = 0, y = 0;
    int column = 0;
    double rowBottom = 0;  // across-then-down: bottom of the row of cells being filled
    double maxY = 0;       // lowest point reached on the current page
    int breaks = 0;        // frames begun after the first
    double headed = 0;     // below the frame's own headings (column headers): where its content starts
};

// Where content goes next: a frame (page body or one column) and a cursor in it.
class Flow {
public:
    Flow(Engine& e, Flow* parent);
    virtual ~Flow();
    virtual void advance() = 0;          // next column or next page
    virtual double freshHeight() const = 0;  // height of a frame begun afresh
    virtual bool acrossThenDown() const { return false; }
    bool atTop() const { return s.y <= s.top + kEps; }
    // A frame that starts lower than a fresh one would (a sub-report's first page):
    // moving on from its top still gains room.
    virtual bool shortFrame() const { return false; }
    // Nothing but the frame's headings so far: moving on would only repeat them.
    bool onlyHeadings() const { return s.y <= std::max(s.top, s.headed) + kEps; }
    void reached(double y) { s.maxY = std::max(s.maxY, y); }

    FlowState s;
    Flow* parent;
    std::function<void()> onNewFrame;  // column headers
    std::function<void()> onEndFrame;  // column footers

protected:
    Engine& e_;
};

struct Snapshot {
    int pageCount = 0;
    size_t items = 0;
    size_t fixups = 0;
    size_t outline = 0;
    double bodyTop = 0, bodyBottom = 0;
    size_t bodyMark = 0;
    std::vector<FlowState> flows;
    std::vector<double> calcs;
};

struct Fixup {
    int page;
    size_t item;
    double boxLeft, boxWidth;
    Align align;
    SystemVariableType var;
};

struct ElementGeometry {
    double top = 0, bottom = 0;
};

class Engine {
public:
    Engine(Report& root, const PageProgress& onPage) : root_(root), onPage_(onPage) {}
    Document run();

    // Pages.
    void newPage();
    void finishPage();
    int page() const { return int(doc_.pages.size()) - 1; }
    double bodyTop() const { return bodyTop_; }
    double bodyBottom() const { return bodyBottom_; }
    void put(int page, double x, double y, const Block& block);
    std::vector<DisplayItem>& items(int page) { return doc_.pages[size_t(page)].items; }

    // Measuring: the items of a set of elements laid out in a band of
    // `designHeight` (growing when `canGrow`). `external` gives the final
    // bottom of elements laid out elsewhere (sub-reports).
    Block measure(const std::vector<Element*>& elements, double designHeight, bool canGrow,
                  const FormatSettings& fs,
                  const std::unordered_map<const Element*, ElementGeometry>* external = nullptr,
                  std::unordered_map<const Element*, ElementGeometry>* geometry = nullptr);

    Snapshot snapshot() const;
    void rollback(const Snapshot& s);

    // The next placement begins a band that names itself in the outline.
    void outlineNext(const QString& title) { pendingOutline_ = title; }

    std::vector<Flow*> flows;
    std::vector<DBCalc*> calcs;
    TextMeasurer measurer;
    QDateTime printTime = QDateTime::currentDateTime();

private:
    void measureText(const TextElement& t, const QStringList& lines, double top, double height,
                     Block& out, int deferred = -1);
    QString textOf(const TextElement& t, const FormatSettings& fs, int& deferred) const;
    struct PlacedLine {
        QString text;
        double x, width;
    };
    PlacedLine placeLine(int font, const QString& text, double left, double width, Align align);
    void placeFixed(Band* band, double y);

    Report& root_;
    const PageProgress& onPage_;
    Document doc_;
    double bodyTop_ = 0, bodyBottom_ = 0;
    size_t bodyMark_ = 0;
    size_t puts_ = 0;
    int emptyStreak_ = 0;
    std::vector<Fixup> fixups_;
    std::optional<QString> pendingOutline_;
};

Flow::Flow(Engine& e, Flow* p) : parent(p), e_(e) { e_.flows.push_back(this); }
Flow::~Flow() { e_.flows.pop_back(); }

// The body of the root report's pages.
class PageFlow : public Flow {
public:
    PageFlow(Engine& e, const Report& r) : Flow(e, nullptr), root(r) { sync(); }
    const Report& root;
    void sync() {
        s.page = e_.page();
        s.x = root.page.margins.left();
        s.width = root.page.printableWidth();
        s.top = s.y = s.maxY = s.headed = e_.bodyTop();
        s.bottom = e_.bodyBottom();
    }
    void advance() override {
        if (onEndFrame) onEndFrame();
        e_.newPage();
        sync();
        ++s.breaks;
        if (onNewFrame) onNewFrame();
    }
    double freshHeight() const override { return e_.bodyBottom() - e_.bodyTop(); }
};

// The frames of a sub-report: its columns inside the parent's frame, page after page.
class ColumnFlow : public Flow {
public:
    ColumnFlow(Engine& e, Flow& p, double offset, double startY, double width, const Report& r)
        : Flow(e, &p), report_(r), offset_(offset) {
        s.page = p.s.page;
        s.top = s.y = s.maxY = s.rowBottom = s.headed = startY;
        s.bottom = p.s.bottom;
        s.width = r.columnCount() > 1 && r.columnWidth > 0 ? r.columnWidth : width;
        s.x = columnLeft(0);
        startPage_ = s.page;
    }
    bool shortFrame() const override { return s.page == startPage_; }
    double columnLeft(int c) const { return parent->s.x + offset_ + report_.columnX(c); }
    bool acrossThenDown() const override {
        return report_.columnCount() > 1 && report_.traversal == ColumnTraversal::AcrossThenDown;
    }
    void advance() override {
        if (onEndFrame) onEndFrame();
        if (!acrossThenDown() && s.column + 1 < report_.columnCount()) {
            ++s.column;
            s.x = columnLeft(s.column);
            s.y = s.headed = s.top;
        } else {
            parent->reached(s.maxY);
            parent->s.y = std::max(parent->s.y, s.maxY);
            parent->advance();
            s.page = parent->s.page;
            s.top = s.y = s.maxY = s.rowBottom = s.headed = parent->s.y;
            s.bottom = parent->s.bottom;
            s.column = 0;
            s.x = columnLeft(0);
        }
        ++s.breaks;
        if (onNewFrame) onNewFrame();
    }
    double freshHeight() const override { return parent->freshHeight(); }
    // Where the parent continues once the sub-report is done.
    double end() const { return std::max({s.maxY, s.y, acrossThenDown() ? s.rowBottom : s.y}); }

private:
    const Report& report_;
    double offset_;
    int startPage_ = 0;
};

// Traverses one report (the root or a sub-report) over its pipeline into a flow.
class Runner {
public:
    Runner(Engine& e, Report& r, Flow& f) : e_(e), r_(r), f_(f) {}
    void run();

private:
    void printBand(Band& band);
    void printComposite(Band& band);
    // `whole`: a band at its designed height, which moves on whole rather than split.
    void placeBlock(const Block& block, const QString& what, bool whole = false);
    void collectCalcs(const std::vector<std::unique_ptr<Element>>& elements);
    void accumulate();
    void reset(const Group* group);
    Block measureBand(Band& band);
    QVariant key(const Group& g, int row) const;
    void reprintOpenHeaders();
    void keepTitleWithFirstRow(Band& title);

    Engine& e_;
    Report& r_;
    Flow& f_;
    std::vector<DBCalc*> calcs_;
    int openLevel_ = -1;    // groups 0..openLevel_ have printed their header and not yet their footer
    int headersPage_ = -1;  // page where those headers last printed
    bool reprinting_ = false;
};

// ---------------------------------------------------------------- Engine

Snapshot Engine::snapshot() const {
    Snapshot s;
    s.pageCount = int(doc_.pages.size());
    s.items = doc_.pages.empty() ? 0 : doc_.pages.back().items.size();
    s.fixups = fixups_.size();
    s.outline = doc_.outline.size();
    s.bodyTop = bodyTop_;
    s.bodyBottom = bodyBottom_;
    s.bodyMark = bodyMark_;
    for (const Flow* f : flows) s.flows.push_back(f->s);
    for (const DBCalc* c : calcs) s.calcs.push_back(c->value());
    return s;
}

void Engine::rollback(const Snapshot& s) {
    doc_.pages.resize(size_t(s.pageCount));
    if (!doc_.pages.empty()) doc_.pages.back().items.resize(s.items);
    fixups_.resize(s.fixups);
    doc_.outline.resize(s.outline);
    pendingOutline_.reset();
    bodyTop_ = s.bodyTop;
    bodyBottom_ = s.bodyBottom;
    bodyMark_ = s.bodyMark;
    for (size_t i = 0; i < s.flows.size() && i < flows.size(); ++i) flows[i]->s = s.flows[i];
    for (size_t i = 0; i < s.calcs.size() && i < calcs.size(); ++i) calcs[i]->value_ = s.calcs[i];
}

void Engine::put(int page, double x, double y, const Block& block) {
    ++puts_;
    if (pendingOutline_) {
        doc_.outline.push_back({*pendingOutline_, page, y});
        pendingOutline_.reset();
    }
    auto& list = items(page);
    for (const BlockItem& bi : block.items) {
        DisplayItem item = bi.item;
        translate(item, x, y);
        if (bi.deferred >= 0)
            fixups_.push_back({page, list.size(), bi.boxLeft + x, bi.boxWidth, bi.align,
                               SystemVariableType(bi.deferred)});
        list.push_back(std::move(item));
    }
}

void Engine::placeFixed(Band* band, double y) {
    if (!band) return;
    if (band->beforePrint) band->beforePrint();
    if (!band->visible()) return;
    std::vector<Element*> els;
    for (const auto& e : band->elements()) els.push_back(e.get());
    const Block block = measure(els, band->height, false, root_.formats);
    put(page(), root_.page.margins.left(), y, block);
}

void Engine::newPage() {
    if (!doc_.pages.empty()) {
        // A page on which nothing was placed after its header: blank bands count
        // as placed, so only content that never fits makes such pages.
        emptyStreak_ = puts_ == bodyMark_ ? emptyStreak_ + 1 : 0;
        if (emptyStreak_ >= 3)
            throw ReportError(QStringLiteral(
                "Não foi possível gerar o relatório: páginas seguidas ficaram vazias porque o "
                "conteúdo nunca cabe na página."));
        finishPage();
        if (onPage_) onPage_(int(doc_.pages.size()));
    }
    if (int(doc_.pages.size()) >= kMaxPages)
        throw ReportError(QStringLiteral("Não foi possível gerar o relatório: mais de %1 páginas "
                                         "foram geradas sem chegar ao fim do relatório.")
                              .arg(kMaxPages));
    doc_.pages.emplace_back();
    const PageSetup& ps = root_.page;
    Band* header = root_.band(BandType::PageHeader);
    Band* footer = root_.band(BandType::PageFooter);
    bodyTop_ = ps.margins.top();
    if (header) {
        if (header->beforePrint) header->beforePrint();
        if (header->visible()) {
            std::vector<Element*> els;
            for (const auto& e : header->elements()) els.push_back(e.get());
            const Block block = measure(els, header->height, header->canGrow, root_.formats);
            put(page(), ps.margins.left(), bodyTop_, block);
            bodyTop_ += block.height;
        }
    }
    const double footerHeight = footer && footer->visible() ? footer->height : 0;
    bodyBottom_ = ps.pageSize().height() - ps.margins.bottom() - footerHeight;
    bodyMark_ = puts_;
    if (bodyBottom_ - bodyTop_ <= kEps)
        throw ReportError(QStringLiteral("Não foi possível gerar o relatório: o cabeçalho e o rodapé "
                                         "da página não deixam espaço para o conteúdo."));
}

void Engine::finishPage() {
    Band* footer = root_.band(BandType::PageFooter);
    if (!footer) return;
    const PageSetup& ps = root_.page;
    placeFixed(footer, ps.pageSize().height() - ps.margins.bottom() - footer->height);
}

QString Engine::textOf(const TextElement& t, const FormatSettings& fs, int& deferred) const {
    deferred = -1;
    switch (t.kind()) {
    case ElementKind::Label: return static_cast<const Label&>(t).caption();
    case ElementKind::DBText: {
        auto* d = static_cast<const DBText*>(&t);
        if (!d->pipeline || d->pipeline->currentRow() < 0) return {};
        return formatValue(d->pipeline->currentValue(d->field), d->displayFormat, d->blankWhenZero, fs);
    }
    case ElementKind::DBCalc: {
        auto* c = static_cast<const DBCalc*>(&t);
        if (c->blankWhenZero && c->value() == 0) return {};
        return c->displayFormat.isEmpty() ? formatValue(c->value(), {}, false, fs)
                                          : formatNumber(c->value(), c->displayFormat, fs);
    }
    default: break;
    }
    if (t.kind() == ElementKind::SystemVariable) {
        auto* s = static_cast<const SystemVariable*>(&t);
        switch (s->variable) {
        case SystemVariableType::PrintDateTime:
            return formatDateTime(printTime, s->displayFormat.isEmpty()
                                                 ? fs.shortDateFormat + u' ' + fs.longTimeFormat
                                                 : s->displayFormat, fs);
        case SystemVariableType::PrintDate:
            return formatDateTime(printTime, s->displayFormat.isEmpty() ? fs.shortDateFormat
                                                                        : s->displayFormat, fs);
        case SystemVariableType::PrintTime:
            return formatDateTime(printTime, s->displayFormat.isEmpty() ? fs.longTimeFormat
                                                                        : s->displayFormat, fs);
        default:
            deferred = int(s->variable);
            return systemText(s->variable, 888, 888);  // sized like a real value
        }
    }
    return {};
}

Engine::PlacedLine Engine::placeLine(int font, const QString& text, double left, double width, Align align) {
    double w = measurer.width(font, text);
    if (width > 0 && w > width + kEps) {
        // Too wide for its box: it starts at the box's left and is cut, in whole
        // characters, at the box's right edge, so it never prints over a neighbour.
        const QString cut = measurer.fit(font, text, width);
        return {cut, left, measurer.width(font, cut)};
    }
    double x = left;
    if (align == Align::Right) x = left + width - w;
    else if (align == Align::Center) x = left + (width - w) / 2;
    return {text, x, w};
}

void Engine::measureText(const TextElement& t, const QStringList& lines, double top, double height,
                         Block& out, int deferred) {
    const int font = measurer.fontId(t.font);
    if (t.background.isValid())
        out.items.push_back({RectItem{QRectF(t.left, top, t.width, height), t.background, {}, 0}, top,
                             top + height});
    const double lh = measurer.lineHeight(font);
    const double ascent = measurer.ascent(font);
    for (int i = 0; i < lines.size(); ++i) {
        const double lineTop = top + i * lh;
        if (i > 0 && lineTop + lh > top + height + kEps) break;  // clipped by a fixed box
        if (lines[i].isEmpty()) continue;
        const auto [line, x, w] = placeLine(font, lines[i], t.left, t.width, t.alignment);
        BlockItem bi{TextRun{QPointF(x, lineTop + ascent), line, font, t.color, w}, lineTop,
                     lineTop + lh, true};
        if (deferred >= 0) {
            bi.deferred = deferred;
            bi.boxLeft = t.left;
            bi.boxWidth = t.width;
            bi.align = t.alignment;
        }
        out.keep.emplace_back(lineTop, lineTop + lh);
        out.items.push_back(std::move(bi));
    }
}

Block Engine::measure(const std::vector<Element*>& elements, double designHeight, bool canGrow,
                      const FormatSettings& fs,
                      const std::unordered_map<const Element*, ElementGeometry>* external,
                      std::unordered_map<const Element*, ElementGeometry>* geometryOut) {
    // Every element that takes part, region children after their region.
    struct Info {
        Element* e;
        ElementGeometry g;
        bool done = false;
        bool shown = false;
        int deferred = -1;
        QStringList lines;
    };
    std::vector<Info> info;
    info.reserve(elements.size() * 2);
    for (Element* e : elements) {
        info.push_back(Info{e, {}, false, false, -1, {}});
        if (e->kind() == ElementKind::Region)
            for (const auto& c : static_cast<Region*>(e)->children()) info.push_back(Info{c.get(), {}, false, false, -1, {}});
    }
    auto indexOf = [&](const Element* e) {
        for (size_t i = 0; i < info.size(); ++i)
            if (info[i].e == e) return int(i);
        return -1;
    };

    // Final top and bottom; a hidden element collapses to its top so that
    // whatever follows it moves up into its place.
    auto resolve = [&](auto& self, const Element* e, int depth) -> ElementGeometry {
        const int idx = indexOf(e);
        if (idx < 0 || depth > 64) {
            if (external)
                if (auto it = external->find(e); it != external->end()) return it->second;
            return ElementGeometry{e->top, e->designBottom()};
        }
        Info& in = info[size_t(idx)];
        if (in.done) return in.g;
        double shift = 0;
        if (e->shiftRelativeTo) {
            const ElementGeometry a = self(self, e->shiftRelativeTo, depth + 1);
            shift = a.bottom - e->shiftRelativeTo->designBottom();
        } else if (e->region()) {
            const ElementGeometry r = self(self, e->region(), depth + 1);
            shift = r.top - e->region()->top;
        }
        ElementGeometry g{e->top + shift, e->designBottom() + shift};
        Info& me = info[size_t(idx)];
        me.shown = e->visible() && (!e->region() || e->region()->visible());
        if (!me.shown) {
            g.bottom = g.top;
        } else if (e->isText()) {
            auto* t = static_cast<const TextElement*>(e);
            const QString text = textOf(*t, fs, me.deferred);
            if (!text.isEmpty()) {
                const int font = measurer.fontId(t->font);
                me.lines = t->wrap == WrapMode::None ? QStringList{text}
                                                     : measurer.wrap(font, text, t->width, t->wrap);
                if (t->stretch)
                    g.bottom = std::max(g.bottom, g.top + me.lines.size() * measurer.lineHeight(font));
            }
        } else if (e->kind() == ElementKind::Region) {
            auto* r = static_cast<const Region*>(e);
            me.g = g;
            me.done = true;  // children resolve against the region's top
            for (const auto& c : r->children())
                if (c->visible() && !c->anchorBottom && !c->stretchWithParent)
                    g.bottom = std::max(g.bottom, self(self, c.get(), depth + 1).bottom);
        }
        Info& done = info[size_t(idx)];
        done.g = g;
        done.done = true;
        return g;
    };
    for (const Info& in : std::vector<Info>(info)) resolve(resolve, in.e, 0);

    double height = designHeight;
    if (canGrow)
        for (const Info& in : info)
            if (in.shown && !in.e->anchorBottom && !in.e->stretchWithParent && in.e->kind() != ElementKind::SubReport)
                height = std::max(height, in.g.bottom);

    Block block;
    block.height = height;
    block.items.reserve(info.size() + 4);
    for (Info& in : info) {
        Element* e = in.e;
        if (!in.shown || e->kind() == ElementKind::SubReport) continue;
        const size_t firstOfElement = block.items.size();
        ElementGeometry g = in.g;
        const bool anchored = e->anchorBottom || (e->region() && e->region()->anchorBottom);
        if (anchored) {
            const double d = height - designHeight;
            g.top += d;
            g.bottom += d;
        }
        if (e->stretchWithParent) g.bottom = std::max(g.bottom, height);
        if (geometryOut) (*geometryOut)[e] = g;
        const double h = g.bottom - g.top;
        const ElementKind kind = e->kind();
        if (e->isText()) {
            measureText(*static_cast<TextElement*>(e), in.lines, g.top, h, block, in.deferred);
        } else if (kind == ElementKind::Shape) {
            auto* s = static_cast<Shape*>(e);
            const bool border = s->penWidthPt > 0 && s->penColor.isValid();
            block.items.push_back({RectItem{QRectF(e->left, g.top, e->width, h), s->brushColor,
                                            border ? s->penColor : QColor(),
                                            border ? ptToMm(s->penWidthPt) : 0},
                                   g.top, g.bottom});
        } else if (kind == ElementKind::Line) {
            auto* l = static_cast<Line*>(e);
            const double pw = ptToMm(l->penWidthPt);
            QPointF a, b;
            switch (l->position) {
            case LinePosition::Top: a = {e->left, g.top + pw / 2}; b = {e->left + e->width, g.top + pw / 2}; break;
            case LinePosition::Bottom: a = {e->left, g.bottom - pw / 2}; b = {e->left + e->width, g.bottom - pw / 2}; break;
            case LinePosition::Left: a = {e->left + pw / 2, g.top}; b = {e->left + pw / 2, g.bottom}; break;
            case LinePosition::Right: a = {e->left + e->width - pw / 2, g.top}; b = {e->left + e->width - pw / 2, g.bottom}; break;
            }
            block.items.push_back({LineItem{a, b, l->color, pw}, g.top, g.bottom});
        } else if (kind == ElementKind::Image) {
            auto* im = static_cast<Image*>(e);
            if (im->picture.isNull()) continue;
            QRectF box(e->left, g.top, e->width, h);
            QRectF r = box;
            if (!im->stretch || im->maintainAspectRatio) {
                QSizeF size = im->picture.size();
                if (!im->stretch) {
                    const double dpmm = im->picture.dotsPerMeterX() > 0 ? im->picture.dotsPerMeterX() / 1000.0
                                                                        : 96 / 25.4;
                    size /= dpmm;
                } else {
                    size.scale(box.size(), Qt::KeepAspectRatio);
                }
                r = QRectF(box.topLeft(), size);
                if (im->center) r.moveCenter(box.center());
            }
            block.items.push_back({ImageItem{r, im->picture}, g.top, g.bottom, true});
            block.keep.emplace_back(g.top, g.bottom);
        } else if (kind == ElementKind::Region) {
            auto* rg = static_cast<Region*>(e);
            if (rg->brushColor.isValid() || (rg->penWidthPt > 0 && rg->penColor.isValid()))
                block.items.push_back({RectItem{QRectF(e->left, g.top, e->width, h), rg->brushColor,
                                                rg->penWidthPt > 0 ? rg->penColor : QColor(),
                                                ptToMm(rg->penWidthPt)},
                                       g.top, g.bottom});
            if (rg->keepTogether) block.keep.emplace_back(g.top, g.bottom);
        }
        for (size_t i = firstOfElement; i < block.items.size(); ++i) block.items[i].source = e;
    }
    return block;
}

Document Engine::run() {
    if (root_.beforePrint) root_.beforePrint();
    doc_ = Document{};
    doc_.pageSize = root_.page.pageSize();
    const Report::DocumentInfo& info = root_.info;
    doc_.title = info.title.isEmpty() ? root_.page.documentName : info.title;
    doc_.outputName = root_.page.outputName;
    doc_.author = info.author;
    doc_.subject = info.subject;
    doc_.creator = info.creator;
    newPage();
    {
        PageFlow flow(*this, root_);
        Runner(*this, root_, flow).run();
    }
    finishPage();
    // Page-dependent texts, now that the count is known.
    const int pages = int(doc_.pages.size());
    for (const Fixup& f : fixups_) {
        auto* run = std::get_if<TextRun>(&doc_.pages[size_t(f.page)].items[f.item]);
        if (!run) continue;
        const PlacedLine line =
            placeLine(run->font, systemText(f.var, f.page + 1, pages), f.boxLeft, f.boxWidth, f.align);
        run->text = line.text;
        run->width = line.width;
        run->baseline.setX(line.x);
    }
    doc_.fonts = measurer.fonts();
    return std::move(doc_);
}

// ---------------------------------------------------------------- Runner

void Runner::collectCalcs(const std::vector<std::unique_ptr<Element>>& elements) {
    for (const auto& e : elements) {
        if (auto* c = dynamic_cast<DBCalc*>(e.get())) calcs_.push_back(c);
        if (auto* r = dynamic_cast<Region*>(e.get())) collectCalcs(r->children());
    }
}

void Runner::reset(const Group* group) {
    for (DBCalc* c : calcs_)
        if (c->resetGroup == group) c->value_ = 0;
}

void Runner::accumulate() {
    for (DBCalc* c : calcs_) {
        Pipeline* p = c->pipeline ? c->pipeline : r_.pipeline;
        if (p != r_.pipeline) continue;
        if (c->calc == CalcType::Count) {
            if (!p || c->field.isEmpty() || !p->currentValue(c->field).isNull()) c->value_ += 1;
        } else if (p) {
            c->value_ += p->currentValue(c->field).toDouble();
        }
    }
}

// A title never stays alone at the foot of a frame: it moves on with the first row.
void Runner::keepTitleWithFirstRow(Band& title) {
    Band* detail = r_.band(BandType::Detail);
    Pipeline* p = r_.pipeline;
    if (!title.visible() || holdsSubReport(title) || !detail || !detail->visible() || holdsSubReport(*detail) ||
        (p && p->rowCount() == 0))
        return;
    if (p) p->setCurrentRow(0);
    const double need = measureBand(title).height + measureBand(*detail).height;
    if (f_.s.y + need > f_.s.bottom + kEps && need <= f_.freshHeight() + kEps && (!f_.atTop() || f_.shortFrame()))
        f_.advance();
}

// Headers of the groups still open, again at the top of a further page
// (not of a further column on the same page).
void Runner::reprintOpenHeaders() {
    if (reprinting_ || openLevel_ < 0 || f_.s.page == headersPage_) return;
    reprinting_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{reprinting_};
    headersPage_ = f_.s.page;
    for (int g = 0; g <= openLevel_ && g < int(r_.groups().size()); ++g) {
        Group& G = *r_.groups()[size_t(g)];
        if (G.reprintOnSubsequentPages) printBand(G.header());
    }
}

QVariant Runner::key(const Group& g, int row) const {
    Pipeline* p = g.pipeline ? g.pipeline : r_.pipeline;
    return p ? p->value(row, g.breakField) : QVariant();
}

Block Runner::measureBand(Band& band) {
    std::vector<Element*> els;
    for (const auto& e : band.elements()) els.push_back(e.get());
    return e_.measure(els, band.height, band.canGrow, r_.formats);
}

void Runner::placeBlock(const Block& block, const QString& what, bool whole) {
    FlowState& s = f_.s;
    if (f_.acrossThenDown()) {
        // One cell of a row that fills left to right.
        if (s.y + block.height > s.bottom + kEps && !f_.atTop()) {
            f_.advance();
        }
        e_.put(s.page, s.x, s.y, block);
        s.rowBottom = std::max(s.rowBottom, s.y + block.height);
        f_.reached(s.rowBottom);
        if (++s.column >= r_.columnCount()) {
            s.column = 0;
            s.y = s.rowBottom;
        }
        s.x = static_cast<ColumnFlow&>(f_).columnLeft(s.column);
        return;
    }
    if (s.y + block.height <= s.bottom + kEps) {
        e_.put(s.page, s.x, s.y, block);
        s.y += block.height;
        f_.reached(s.y);
        return;
    }
    if (block.height <= f_.freshHeight() + kEps) {
        // It fits a fresh frame: move on rather than split. A band that cannot grow
        // also leaves the top of a short frame, column by column, until it fits.
        for (int moves = 0; s.y + block.height > s.bottom + kEps && moves <= r_.columnCount(); ++moves) {
            if (!f_.atTop() && moves == 0) f_.advance();
            else if (whole && f_.shortFrame()) f_.advance();
            else break;
        }
        if (s.y + block.height <= s.bottom + kEps) {
            e_.put(s.page, s.x, s.y, block);
            s.y += block.height;
            f_.reached(s.y);
            return;
        }
    }
    // Taller than what is left even at the top of a frame: split it.
    Block rest = block;
    for (;;) {
        const double available = s.bottom - s.y;
        if (rest.height <= available + kEps) {
            e_.put(s.page, s.x, s.y, rest);
            s.y += rest.height;
            f_.reached(s.y);
            return;
        }
        double cut = chooseCut(rest.keep, available, f_.freshHeight());
        if (cut <= kEps) {
            if (!f_.atTop() || f_.shortFrame()) {
                f_.advance();
                continue;
            }
            if (available <= kEps)
                throw ReportError(QStringLiteral("Não foi possível gerar o relatório: a seção \"%1\" "
                                                 "não cabe na área útil da página.")
                                      .arg(what));
            cut = available;
        }
        auto [head, tail] = splitBlock(rest, cut);
        e_.put(s.page, s.x, s.y, head);
        s.y += cut;
        f_.reached(s.y);
        rest = std::move(tail);
        f_.advance();
    }
}

void Runner::printBand(Band& band) {
    if (band.beforePrint) band.beforePrint();
    if (!band.visible()) return;
    if (band.outlineTitle && !reprinting_) e_.outlineNext(band.outlineTitle());
    if (holdsSubReport(band)) {
        printComposite(band);
        return;
    }
    const Block block = measureBand(band);
    placeBlock(block, bandDescription(band), block.height <= band.height + kEps);
}

// A band holding sub-reports: its own elements first, then each sub-report
// flowing over columns and pages, then what sits below them.
void Runner::printComposite(Band& band) {
    std::vector<SubReport*> subs;
    std::vector<Element*> pre, post;
    auto followsSub = [](const Element* e) {
        for (int depth = 0; e && depth < 64; ++depth, e = e->shiftRelativeTo)
            if (dynamic_cast<const SubReport*>(e->shiftRelativeTo)) return true;
        return false;
    };
    for (const auto& up : band.elements()) {
        Element* e = up.get();
        if (auto* s = dynamic_cast<SubReport*>(e)) subs.push_back(s);
        else if (e->anchorBottom || followsSub(e)) post.push_back(e);
        else pre.push_back(e);
    }
    std::stable_sort(subs.begin(), subs.end(), [](auto* a, auto* b) { return a->top < b->top; });

    std::unordered_map<const Element*, ElementGeometry> preGeo;
    Block preBlock = e_.measure(pre, band.height, band.canGrow, r_.formats, nullptr, &preGeo);
    FlowState& s = f_.s;
    const double needed = std::min(band.height, f_.freshHeight());
    if (!f_.atTop() && s.y + needed > s.bottom + kEps) f_.advance();
    const int bandPage = s.page;
    const bool bandAtTop = f_.atTop();
    const double bandTop = s.y;
    const double bandFrameBottom = s.bottom;
    const size_t firstItem = e_.items(bandPage).size();
    e_.put(bandPage, s.x, bandTop, preBlock);

    // Sub-reports, each below the one it follows; a hidden one collapses.
    struct Placed { int page; double top, end; };
    std::unordered_map<const Element*, Placed> done;
    std::unordered_map<const Element*, ElementGeometry> external;  // relative to bandTop, last page
    double bandEnd = bandTop + preBlock.height;
    int endPage = bandPage;
    for (SubReport* sub : subs) {
        int page = s.page;
        double start = bandTop + sub->top;
        if (sub->shiftRelativeTo && done.count(sub->shiftRelativeTo)) {
            const Placed& a = done[sub->shiftRelativeTo];
            page = a.page;
            start = a.end + (sub->top - sub->shiftRelativeTo->designBottom());
        } else if (s.page != bandPage) {
            start = s.y;
        }
        if (page != s.page) start = s.y;
        if (!sub->visible()) {
            done[sub] = {page, start, start};
            continue;
        }
        Snapshot before = e_.snapshot();
        auto runSub = [&](double y) {
            s.y = y;
            ColumnFlow flow(e_, f_, sub->left, y, sub->width, sub->report());
            Runner child(e_, sub->report(), flow);
            child.run();
            const double end = flow.end();
            f_.reached(end);
            s.y = end;
        };
        const int breaksBefore = s.breaks;
        // A band that begins at the top of a frame gains nothing from moving its
        // sub-report on, even when the sub-report starts a little below the band's top.
        const bool wasAtTop = start <= s.top + kEps || (bandAtTop && s.page == bandPage && done.empty());
        runSub(start);
        if (sub->keepTogether && s.breaks != breaksBefore && !wasAtTop) {
            e_.rollback(before);
            f_.advance();
            start = s.y;
            runSub(start);
        }
        done[sub] = {s.page, start, s.y};
        const double pad = std::max(0.0, band.height - sub->designBottom());
        if (s.page != endPage) {
            endPage = s.page;
            bandEnd = s.y + pad;
        } else {
            bandEnd = std::max(bandEnd, s.y + pad);
        }
    }

    // Elements below the sub-reports, on the page where the band ends.
    if (!post.empty()) {
        const double origin = bandEnd - band.height;  // band top as seen from the last page
        for (auto& [el, p] : done)
            if (p.page == endPage) external[el] = {p.top - origin, p.end - origin};
        std::unordered_map<const Element*, ElementGeometry> postGeo;
        Block postBlock = e_.measure(post, band.height, false, r_.formats, &external, &postGeo);
        double minTop = postBlock.height;
        double maxBottom = 0;
        for (const BlockItem& bi : postBlock.items) {
            minTop = std::min(minTop, bi.top);
            maxBottom = std::max(maxBottom, bi.bottom);
        }
        // Moved to a new page, a region keeps its own top there, drawn or not, so the
        // space it leaves above its contents moves with it.
        for (const Element* e : post)
            if (auto it = postGeo.find(e); it != postGeo.end()) minTop = std::min(minTop, it->second.top);
        double y0 = origin;
        if (y0 + maxBottom > s.bottom + kEps && !postBlock.items.empty()) {
            f_.advance();
            endPage = s.page;
            y0 = s.y - minTop;
            bandEnd = y0 + band.height;
        }
        e_.put(endPage, s.x, y0, postBlock);
        bandEnd = std::max(bandEnd, y0 + maxBottom);
    }

    // Frames and rules that run to the band's bottom.
    const double frameEnd = endPage == bandPage ? bandEnd : bandFrameBottom;
    auto& items = e_.items(bandPage);
    for (size_t k = 0; k < preBlock.items.size() && firstItem + k < items.size(); ++k) {
        const Element* src = preBlock.items[k].source;
        if (!src || !src->stretchWithParent) continue;
        DisplayItem& item = items[firstItem + k];
        if (auto* rect = std::get_if<RectItem>(&item)) rect->rect.setBottom(std::max(rect->rect.bottom(), frameEnd));
        else if (auto* line = std::get_if<LineItem>(&item)) {
            if (std::abs(line->from.x() - line->to.x()) < kEps) line->to.setY(std::max(line->to.y(), frameEnd));
        }
    }
    if (endPage == s.page) s.y = std::max(s.y, bandEnd);
    f_.reached(s.y);
}

void Runner::run() {
    if (Band* d = r_.band(BandType::Detail)) collectCalcs(d->elements());
    for (BandType t : {BandType::Title, BandType::ColumnHeader, BandType::ColumnFooter, BandType::Summary})
        if (Band* b = r_.band(t)) collectCalcs(b->elements());
    for (const auto& g : r_.groups()) {
        collectCalcs(g->header().elements());
        collectCalcs(g->footer().elements());
    }
    for (DBCalc* c : calcs_) {
        c->value_ = 0;
        e_.calcs.push_back(c);
    }
    struct CalcScope {
        Engine& e;
        size_t n;
        ~CalcScope() { e.calcs.resize(e.calcs.size() - n); }
    } scope{e_, calcs_.size()};

    const bool isRoot = f_.parent == nullptr;
    if (!isRoot && r_.beforePrint) r_.beforePrint();

    // Column headers and footers on every frame: each column of a sub-report,
    // each page of the root report.
    // The frame's own header and footer calls come back whatever this report throws.
    auto savedNewFrame = std::exchange(f_.onNewFrame, nullptr);
    auto savedEndFrame = std::exchange(f_.onEndFrame, nullptr);
    const auto restoreFrameCalls = qScopeGuard([&] {
        f_.onNewFrame = std::move(savedNewFrame);
        f_.onEndFrame = std::move(savedEndFrame);
    });
    Band* ch = r_.band(BandType::ColumnHeader);
    const bool reprints = std::any_of(r_.groups().begin(), r_.groups().end(),
                                      [](const auto& g) { return g->reprintOnSubsequentPages; });
    if (ch || reprints) {
        f_.onNewFrame = [this, ch] {
            if (ch) printBand(*ch);
            reprintOpenHeaders();
            f_.s.headed = f_.s.y;
        };
    }
    if (ch) {
        printBand(*ch);
        f_.s.headed = f_.s.y;
    }
    if (Band* cf = r_.band(BandType::ColumnFooter)) f_.onEndFrame = [this, cf] { printBand(*cf); };

    if (Band* title = r_.band(BandType::Title)) {
        if (title->newPage && !f_.atTop()) f_.advance();
        keepTitleWithFirstRow(*title);
        printBand(*title);
    }

    Pipeline* p = r_.pipeline;
    const auto& groups = r_.groups();
    const int n = int(groups.size());
    struct Keep {
        bool active = false;
        Snapshot snap;
        int row = 0;
        int breaks = 0;
        bool startedAtTop = false;
        bool retried = false;
        bool fits = true;  // by its designed height, the group fits a whole frame
        int retriedRow = -1;
    };
    std::vector<Keep> keep(static_cast<size_t>(n));
    auto rowCount = [&] { return p ? p->rowCount() : 1; };
    int restartLevel = -1;
    Band* detail = r_.band(BandType::Detail);
    for (int i = 0; i < rowCount();) {
        if (p) p->setCurrentRow(i);
        int level = n;
        if (restartLevel >= 0) level = restartLevel;
        else if (i == 0) level = 0;
        else
            for (int g = 0; g < n; ++g)
                if (key(*groups[size_t(g)], i) != key(*groups[size_t(g)], i - 1)) {
                    level = g;
                    break;
                }
        restartLevel = -1;
        for (int g = level; g < n; ++g) {
            Group& G = *groups[size_t(g)];
            openLevel_ = g - 1;
            if (G.newPage && !f_.atTop()) f_.advance();
            Keep& k = keep[size_t(g)];
            if (G.keepTogether) {
                const bool retried = k.retriedRow == i;
                // Rows at their designed height tell, most of the time, whether the
                // group fits what is left; moving first spares laying it out twice.
                auto sameGroup = [&](int row) {
                    for (int o = 0; o <= g; ++o)
                        if (key(*groups[size_t(o)], row) != key(*groups[size_t(o)], i)) return false;
                    return true;
                };
                int end = i + 1;
                while (end < rowCount() && sameGroup(end)) ++end;
                const double estimate = G.header().height + G.footer().height +
                                        (end - i) * (detail && detail->visible() ? detail->height : 0);
                k.fits = estimate <= f_.freshHeight() + kEps;
                if (!retried && !f_.onlyHeadings() && !f_.acrossThenDown() && k.fits &&
                    f_.s.y + estimate > f_.s.bottom + kEps)
                    f_.advance();
                k.snap = e_.snapshot();
                k.active = true;
                k.row = i;
                k.breaks = f_.s.breaks;
                k.startedAtTop = f_.onlyHeadings();
                k.retried = retried;
            }
            reset(&G);
            Band& header = G.header();
            if (header.beforePrint) header.beforePrint();
            openLevel_ = g;
            if (!header.visible()) continue;
            if (holdsSubReport(header)) {
                // Its handler has run: lay the composite out directly rather
                // than set the handler aside around printBand, where an error
                // in the sub-report would leave the band without it.
                if (header.outlineTitle && !reprinting_) e_.outlineNext(header.outlineTitle());
                printComposite(header);
                headersPage_ = f_.s.page;
                continue;
            }
            if (header.outlineTitle) e_.outlineNext(header.outlineTitle());
            // A header never stays alone at the foot of a frame: it goes with the first row.
            const Block hb = measureBand(header);
            double next = 0;
            if (detail && detail->visible()) next = measureBand(*detail).height;
            const double need = hb.height + next;
            if (!f_.atTop() && f_.s.y + need > f_.s.bottom + kEps && need <= f_.freshHeight() + kEps)
                f_.advance();
            placeBlock(hb, bandDescription(header), hb.height <= header.height + kEps);
            headersPage_ = f_.s.page;
        }
        accumulate();

        // Footers of the groups that end with this row.
        const int next = i + 1;
        int footerLevel = n;
        if (next >= rowCount()) footerLevel = 0;
        else
            for (int g = 0; g < n; ++g)
                if (key(*groups[size_t(g)], next) != key(*groups[size_t(g)], i)) {
                    footerLevel = g;
                    break;
                }
        if (detail) {
            // A footer never stands alone at the top of a frame: the group's last
            // row goes on with it.
            double footers = 0;
            for (int g = footerLevel; g < n; ++g)
                if (groups[size_t(g)]->footer().visible()) footers += groups[size_t(g)]->footer().height;
            if (footers > 0 && detail->visible() && !f_.acrossThenDown() && !f_.onlyHeadings() &&
                !holdsSubReport(*detail)) {
                const double need = measureBand(*detail).height + footers;
                if (f_.s.y + need > f_.s.bottom + kEps && need <= f_.freshHeight() + kEps) f_.advance();
            }
            printBand(*detail);
        }
        bool restarted = false;
        for (int g = n - 1; g >= footerLevel; --g) {
            Group& G = *groups[size_t(g)];
            printBand(G.footer());
            openLevel_ = g - 1;
            Keep& k = keep[size_t(g)];
            if (k.active) {
                k.active = false;
                const bool broke = f_.s.breaks != k.breaks;
                if (broke && !k.startedAtTop && !k.retried && k.fits) {
                    // Start the group again at the top of the next frame.
                    e_.rollback(k.snap);
                    f_.advance();
                    k.retriedRow = k.row;
                    i = k.row;
                    restartLevel = g;
                    if (p) p->setCurrentRow(i);
                    restarted = true;
                    break;
                }
            }
        }
        if (restarted) continue;
        i = next;
    }

    if (Band* summary = r_.band(BandType::Summary)) {
        if (summary->newPage && !f_.atTop()) f_.advance();
        printBand(*summary);
    }
    if (Band* cf = r_.band(BandType::ColumnFooter)) printBand(*cf);
}

Document layoutReport(Report& report, const PageProgress& onPage) { return Engine(report, onPage).run(); }

}  // namespace report
