#include "ThumbnailStrip.h"

#include "PageRenderer.h"
#include "ReportViewer.h"

#include <QAbstractListModel>
#include <QCache>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <memory>

namespace report {

class ThumbnailModel : public QAbstractListModel {
public:
    explicit ThumbnailModel(const ReportViewer& viewer, QObject* parent)
        : QAbstractListModel(parent), viewer_(viewer) {}

    void documentChanged() {
        beginResetModel();
        renderer_.reset();
        pictures_.clear();
        endResetModel();
    }

    QSize pictureSize() const {
        const QSizeF page = viewer_.document().pageSize;
        const double w = ThumbnailStrip::kThumbnailWidth;
        return QSize(int(w), int(w * page.height() / std::max(1.0, page.width())));
    }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : viewer_.pageCount();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= viewer_.pageCount()) return {};
        switch (role) {
        case Qt::DisplayRole: return QString::number(index.row() + 1);
        case Qt::ToolTipRole: return QStringLiteral("Página %1").arg(index.row() + 1);
        case Qt::DecorationRole: return picture(index.row());
        case Qt::TextAlignmentRole: return int(Qt::AlignHCenter | Qt::AlignTop);
        default: return {};
        }
    }

private:
    QPixmap picture(int page) const {
        if (const QPixmap* cached = pictures_.object(page)) return *cached;
        const QSize size = pictureSize();
        auto pm = std::make_unique<QPixmap>(size);
        pm->fill(Qt::white);
        {
            if (!renderer_) renderer_ = std::make_unique<PageRenderer>(viewer_.document());
            QPainter p(pm.get());
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            renderer_->render(p, page, size.width() / viewer_.document().pageSize.width());
            p.setPen(QColor(120, 120, 120));
            p.drawRect(QRect(QPoint(), size).adjusted(0, 0, -1, -1));
        }
        const QPixmap result = *pm;
        pictures_.insert(page, pm.release());
        return result;
    }

    const ReportViewer& viewer_;
    mutable std::unique_ptr<PageRenderer> renderer_;
    mutable QCache<int, QPixmap> pictures_{200};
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
    setBackgroundRole(QPalette::Dark);

    connect(viewer_, &ReportViewer::documentChanged, this, [this] {
        model_->documentChanged();
        setIconSize(model_->pictureSize());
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
