#pragma once
#include "DisplayList.h"
#include "Elements.h"
#include "Format.h"
#include "ReportError.h"

#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace report {

enum class BandType { Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, ColumnFooter, Summary, PageFooter };

class Band : public Component {
public:
    Band(BandType type, QString name = {}) : Component(std::move(name)), type_(type) {}
    BandType type() const { return type_; }

    double height = 0;     // designed height, mm
    bool canGrow = true;   // grows to hold stretched elements and sub-reports
    bool newPage = false;  // title/summary: start on a page of their own
    // A title printed again atop every further frame (column or page) its report
    // runs onto, so that a list continued there still says what it lists.
    bool repeatOnFurtherPages = false;
    std::function<void()> beforePrint;
    // When set, the band's first printing (not a reprint) adds an outline entry with this title.
    std::function<QString()> outlineTitle;

    template <class T>
    T& add(QString name) {
        auto e = std::make_unique<T>(std::move(name));
        T& ref = *e;
        elements_.push_back(std::move(e));
        return ref;
    }
    const std::vector<std::unique_ptr<Element>>& elements() const { return elements_; }

private:
    BandType type_;
    std::vector<std::unique_ptr<Element>> elements_;
};

class Group : public Component {
public:
    explicit Group(QString name = {});
    Pipeline* pipeline = nullptr;  // defaults to the report's pipeline
    QString breakField;
    bool newPage = false;       // every group starts on a new page
    bool keepTogether = false;  // the whole group in one column or page where it fits
    // The header prints again at the top of every further page the group runs onto.
    bool reprintOnSubsequentPages = false;
    Band& header() { return header_; }
    Band& footer() { return footer_; }

private:
    Band header_, footer_;
};

enum class Orientation { Portrait, Landscape };

struct PageSetup {
    QSizeF paperSize{210, 297};  // portrait dimensions, mm
    Orientation orientation = Orientation::Portrait;
    QMarginsF margins{6.35, 6.35, 6.35, 6.35};
    QString printerName = QStringLiteral("Default");
    QString documentName = QStringLiteral("Report");
    // The name offered for file output (print to file, save as PDF), without
    // extension; the document name when empty.
    QString outputName;

    QSizeF pageSize() const {
        return orientation == Orientation::Portrait ? paperSize : paperSize.transposed();
    }
    double printableWidth() const { return pageSize().width() - margins.left() - margins.right(); }
};

// A banded report: the root one printed on pages, or the child of a SubReport.
class Report : public Component {
public:
    explicit Report(QString name = {});
    ~Report() override;

    PageSetup page;
    // Document information of file outputs; an empty title takes the document name.
    struct DocumentInfo {
        QString title, author, subject, creator;
        // What a signature of a saved file states as its reason; empty: the title.
        QString signingReason;
    } info;
    Pipeline* pipeline = nullptr;  // no pipeline: the detail band prints once
    FormatSettings formats;

    // Newspaper columns; positions default to i * columnWidth.
    int columns = 1;
    double columnWidth = 0;
    std::vector<double> columnPositions;
    ColumnTraversal traversal = ColumnTraversal::DownThenAcross;

    std::function<void()> beforePrint;

    Band& titleBand();
    Band& pageHeader();
    Band& columnHeader();
    Band& detail();
    Band& columnFooter();
    Band& summary();
    Band& pageFooter();
    Band* band(BandType type) const;  // null while the band is not used

    Group& addGroup(QString name);
    const std::vector<std::unique_ptr<Group>>& groups() const { return groups_; }

    // Looks a component up by name anywhere in the report, its bands, regions and sub-reports.
    Component* findComponent(const QString& name);
    template <class T>
    T* find(const QString& name) { return dynamic_cast<T*>(findComponent(name)); }

    // Lays the report out: pages as display lists. Throws ReportError when it cannot end.
    // `onPage` hears of every page left for the next, `onSettled` of the pages
    // no later step changes (see layoutReport).
    Document generate(const std::function<void(int pagesLaidOut)>& onPage = {},
                      const std::function<void(const Document& sofar, int settledPages)>& onSettled = {});

    // Whether printing asks for printer and page range first (the outputs
    // themselves, which take the laid-out Document, are in ReportOutput.h).
    bool showPrintDialog = true;

    double columnX(int column) const;
    int columnCount() const { return std::max(1, columns); }

private:
    Band& ensure(BandType type);
    std::vector<std::unique_ptr<Band>> bands_;
    std::vector<std::unique_ptr<Group>> groups_;
};

}  // namespace report
