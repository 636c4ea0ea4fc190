/*
 * Report owns its page bands, each made on first request so that there is at most one per type,
 * and its groups, each holding its own header and footer. findComponent searches by name
 * depth-first: the report itself, its bands in printing order with their elements, then each
 * group's header and footer. Regions are searched through their children and sub-reports through
 * their whole child Report, so the first match found wins. generate hands the whole report to
 * layoutReport.
 */
#include "Report.h"

#include "LayoutEngine.h"

namespace report {

// The child Report takes the sub-report's name and is owned by it.
SubReport::SubReport(QString name) : Element(name), report_(std::make_unique<Report>(name)) {}
SubReport::~SubReport() = default;

// A group named "Customer" gets bands named "CustomerHeader" and "CustomerFooter", which
// findComponent can find.
Group::Group(QString name)
    : Component(name), header_(BandType::GroupHeader, name + QStringLiteral("Header")),
      footer_(BandType::GroupFooter, name + QStringLiteral("Footer")) {}

Report::Report(QString name) : Component(std::move(name)) {}
Report::~Report() = default;

Band* Report::band(BandType type) const {
    for (const auto& b : bands_)
        if (b->type() == type) return b.get();
    return nullptr;
}

// An existing band of that type is returned, so repeated calls to titleBand() and the like share
// one band.
Band& Report::ensure(BandType type) {
    if (Band* b = band(type)) return *b;
    bands_.push_back(std::make_unique<Band>(type));
    return *bands_.back();
}

Band& Report::titleBand() { return ensure(BandType::Title); }
Band& Report::pageHeader() { return ensure(BandType::PageHeader); }
Band& Report::columnHeader() { return ensure(BandType::ColumnHeader); }
Band& Report::detail() { return ensure(BandType::Detail); }
Band& Report::columnFooter() { return ensure(BandType::ColumnFooter); }
Band& Report::summary() { return ensure(BandType::Summary); }
Band& Report::pageFooter() { return ensure(BandType::PageFooter); }

Group& Report::addGroup(QString name) {
    groups_.push_back(std::make_unique<Group>(std::move(name)));
    return *groups_.back();
}

// Explicit positions win; past them the column falls back to column × columnWidth. With positions
// {0, 95} and width 90, column 1 is at 95 and column 2 at 180.
double Report::columnX(int column) const {
    if (column < int(columnPositions.size())) return columnPositions[size_t(column)];
    return column * columnWidth;
}

namespace {
// Declared ahead because it and findInReport call each other for nested sub-reports.
Component* findIn(const std::vector<std::unique_ptr<Element>>& elements, const QString& name);

Component* findInReport(Report& r, const QString& name) {
    if (r.name() == name) return &r;
    // The fixed order decides which component wins when two share a name.
    for (BandType t : {BandType::Title, BandType::PageHeader, BandType::ColumnHeader, BandType::Detail,
                       BandType::ColumnFooter, BandType::Summary, BandType::PageFooter}) {
        Band* b = r.band(t);
        if (!b) continue;
        if (b->name() == name) return b;
        if (Component* c = findIn(b->elements(), name)) return c;
    }
    for (const auto& g : r.groups()) {
        if (g->name() == name) return g.get();
        for (Band* b : {&g->header(), &g->footer()}) {
            if (b->name() == name) return b;
            if (Component* c = findIn(b->elements(), name)) return c;
        }
    }
    return nullptr;
}

Component* findIn(const std::vector<std::unique_ptr<Element>>& elements, const QString& name) {
    for (const auto& e : elements) {
        if (e->name() == name) return e.get();
        // Regions hold child elements, which are searched with the same rules.
        if (auto* r = dynamic_cast<Region*>(e.get()))
            if (Component* c = findIn(r->children(), name)) return c;
        if (auto* s = dynamic_cast<SubReport*>(e.get()))
            if (Component* c = findInReport(s->report(), name)) return c;
    }
    return nullptr;
}
}  // namespace

Component* Report::findComponent(const QString& name) {
    // Unnamed components, such as bands made without a name, can never be found.
    if (name.isEmpty()) return nullptr;
    return findInReport(*this, name);
}

Document Report::generate(const std::function<void(int)>& onPage,
                          const std::function<void(const Document&, int)>& onSettled) {
    return layoutReport(*this, onPage, onSettled);
}

}  // namespace report
