#pragma once
#include <QListView>

namespace report {

class ReportViewer;
class ThumbnailModel;

// A column of small pictures of the viewer's pages. It follows the viewer: the
// page on display is the marked thumbnail, kept in view; a click on another
// shows that page. Pictures are drawn when they first come into view.
class ThumbnailStrip : public QListView {
    Q_OBJECT
public:
    explicit ThumbnailStrip(ReportViewer* viewer, QWidget* parent = nullptr);
    ~ThumbnailStrip() override;

    static constexpr int kThumbnailWidth = 110;

private:
    void followViewer();

    ReportViewer* viewer_;
    ThumbnailModel* model_;
};

}  // namespace report
