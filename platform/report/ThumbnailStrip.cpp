#include "ThumbnailStrip.h"

#include "PageRenderer.h"
#include "ReportViewer.h"

#include <QAbstractListModel>
#include <QCache>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <memory>

namespace report {

// Pictures are drawn one per turn of the event loop, after the page on
// display: a request for one not drawn yet gets a blank sheet and a later
// dataChanged.
class ThumbnailModel : public QAbstractListModel {
public:
    explicit ThumbnailModel(const ReportViewer& viewer, QObject* parent)
        : QAbstractListModel(parent), viewer_(viewer) {}

    void documentChanged() {
        beginResetModel();
        renderer_.reset();
        pictures_.clear();
        wanted_.clear();
        rows_ = viewer_.pageCount();
        endResetModel();
    }

    // Pages of a report still being laid out: more rows, the pictures drawn stay.
    void pagesArrived(int pages) {
        if (pages <= rows_) return;
        if (rows_ == 0) renderer_.reset();  // the document being laid out, no more the empty one
        beginInsertRows({}, rows_, pages - 1);
        rows_ = pages;
        endInsertRows();
    }

    QSize pictureSize() const {
        const QSizeF page = viewer_.document().pageSize;
        const double w = ThumbnailStrip::kThumbnailWidth;
        return QSize(int(w), int(w * page.height() / std::max(1.0, page.width())));
    }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : rows_;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rows_) return {};
        switch (role) {
        case Qt::DisplayRole: return QString::number(index.row() + 1);
        case Qt::ToolTipRole: return QStringLiteral("Página %1").arg(index.row() + 1);
        case Qt::DecorationRole: return picture(index.row());
        case Qt::TextAlignmentRole: return int(Qt::AlignHCenter | Qt::AlignTop);
        default: return {};
        }
    }

    QPixmap drawn(int page) {
        if (const QPixmap* cached = pictures_.object(page)) return *cached;
        auto pm = std::make_unique<QPixmap>(pictureSize());
        pm->fill(Qt::white);
        {
            if (!renderer_) renderer_ = std::make_unique<PageRenderer>(viewer_.document());
            QPainter p(pm.get());
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            renderer_->render(p, page, pm->width() / viewer_.document().pageSize.width());
            p.setPen(QColor(120, 120, 120));
            p.drawRect(pm->rect().adjusted(0, 0, -1, -1));
        }
        const QPixmap result = *pm;
        pictures_.insert(page, pm.release());
        return result;
    }

private:
    QPixmap picture(int page) const {
        if (const QPixmap* cached = pictures_.object(page)) return *cached;
        if (!wanted_.contains(page)) {
            // data() is const for its callers; the drawing it asks for is not.
            auto* self = const_cast<ThumbnailModel*>(this);
            if (wanted_.isEmpty()) QTimer::singleShot(0, self, [self] { self->drawNext(); });
            wanted_.append(page);
        }
        QPixmap blank(pictureSize());
        blank.fill(Qt::white);
        return blank;
    }

    void drawNext() {
        if (wanted_.isEmpty()) return;
        const int page = wanted_.takeFirst();
        if (page < rows_) {
            drawn(page);
            emit dataChanged(index(page, 0), index(page, 0), {Qt::DecorationRole});
        }
        if (!wanted_.isEmpty()) QTimer::singleShot(0, this, [this] { drawNext(); });
    }

    const ReportViewer& viewer_;
    std::unique_ptr<PageRenderer> renderer_;
    QCache<int, QPixmap> pictures_{200};
    mutable QList<int> wanted_;  // in the order asked for
    int rows_ = 0;               // the pages the view has been told of
};

ThumbnailStrip::ThumbnailStrip(ReportViewer* viewer, QWidget* parent)
    : QListView(parent), viewer_(viewer), model_(new ThumbnailModel(*viewer, this)) {
    setObjectName(QStringLiteral("ThumbnailStrip"));
    setModel(model_);
    setViewMode(QListView::IconMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);  // only the pictures in view are ever drawn
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSpacing(6);
    setIconSize(model_->pictureSize());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedWidth(kThumbnailWidth + 2 * spacing() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth() + 4);
    setFocusPolicy(Qt::NoFocus);  // keys stay with the page box
    viewport()->setBackgroundRole(QPalette::Dark);  // as around the page

    connect(viewer_, &ReportViewer::documentChanged, this, [this] {
        model_->documentChanged();
        setIconSize(model_->pictureSize());
        followViewer();
    });
    connect(viewer_, &ReportViewer::pagesArrived, this, [this](int pages) {
        model_->pagesArrived(pages);
        followViewer();
    });
    connect(viewer_, &ReportViewer::pageChanged, this, &ThumbnailStrip::followViewer);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        viewer_->gotoPage(index.row() + 1);
    });
}

ThumbnailStrip::~ThumbnailStrip() = default;

void ThumbnailStrip::followViewer() {
    const QModelIndex index = model_->index(viewer_->absolutePageNo() - 1, 0);
    if (!index.isValid()) {
        clearSelection();
        return;
    }
    setCurrentIndex(index);  // selects it: the marked thumbnail
    scrollTo(index, QAbstractItemView::EnsureVisible);
}

}  // namespace report
