#pragma once
#include <QDialog>
#include <QPointer>

class QAction;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;
class PreviewSearchBar;
class TNumEdit;

namespace report {
class Report;
class ReportViewer;
class ThumbnailStrip;
}

// The preview window: the report engine's screen viewer with paging buttons, a
// page box that also steers scrolling from the keyboard, a zoom selector, a
// status line, print and close. Modal, opens maximised. Beyond those: text
// search (Ctrl+F), a strip of page thumbnails, "Salvar PDF" (Ctrl+S; signed when
// the deployment names a certificate), the wheel across page edges and
// Ctrl+wheel zoom.
//
// Opened through runPreview7, which keeps it in CF_Preview7 while it is open
// and releases it afterwards, also when Execute failed.
class TCF_Preview7 : public QDialog {
    Q_OBJECT
public:
    explicit TCF_Preview7(QWidget* parent = nullptr);
    ~TCF_Preview7() override;

    // Gives the viewer the report and shows the window modally; returns when
    // the window is closed. The report is laid out when the page box first
    // takes the focus, i.e. as the window opens: once the window is painted,
    // with the pages laid out so far counted and a way to cancel.
    void Execute(report::Report* Report);

    bool executed() const { return Executed; }

    QFrame* ToolBar1;
    QToolButton* B_Sair;
    QToolButton* B_Imprime;
    QToolButton* savePdfButton;
    QWidget* ToolButton7;
    QFrame* Panel4;
    QFrame* Panel2;
    QLabel* Label2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    TNumEdit* NumEdit1;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    QFrame* Panel3;
    QLabel* Label3;
    QComboBox* AdrockComboBox1;
    PreviewSearchBar* searchBar;
    report::ThumbnailStrip* thumbnails;
    report::ReportViewer* ppViewer1;
    QFrame* Panel1;
    QLabel* L_Status;

    QMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* savePdfAction;
    QAction* N1;
    QAction* Irparapgina1;
    QAction* Zoom1;
    QAction* findAction;
    QAction* zoomSeparator;
    QAction* zoomInAction;
    QAction* zoomOutAction;
    QAction* pageWidthAction;
    QAction* N3;
    QAction* Sair1;

protected:
    void showEvent(QShowEvent* event) override;
    // Closing: the zoom chosen and the window's place are kept for the next preview.
    void hideEvent(QHideEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow(QObject* Sender);
    void NumEdit1Enter(QObject* Sender);
    void NumEdit1Exit(QObject* Sender);
    void NumEdit1KeyDown(QObject* Sender, QKeyEvent* Key);
    void ppViewer1PageChange(QObject* Sender);
    void ppViewer1StatusChange(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void SpeedButton4Click(QObject* Sender);
    void SpeedButton5Click(QObject* Sender);
    void SpeedButton6Click(QObject* Sender);
    void AdrockComboBox1Change(QObject* Sender);
    void B_ImprimeClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void savePdfClick(QObject* Sender);
    void Imprime1Click(QObject* Sender);
    void Irparapgina1Click(QObject* Sender);
    void Zoom1Click(QObject* Sender);
    void Sair1Click(QObject* Sender);
    void savePdfActionClick(QObject* Sender);
    void findActionClick(QObject* Sender);

    // The window built in steps, in this order.
    void setUpWindow();
    QFrame* createToolBar();
    QFrame* createPagingGroup();
    QFrame* createZoomGroup();
    void createPages(QVBoxLayout* layout);
    QFrame* createStatusBar();
    void createMenu();
    void connectEvents();
    void placeOnScreen();
    // Paging buttons at the ends, and what needs pages, disabled as they apply.
    void updateActions();
    // The zoom selector shows the percentage reached with Ctrl+wheel.
    void followZoom();
    void applyZoom(const QString& zoom);
    void search(const QString& text, bool forward);

    bool Executed = false;
    bool renderPending = false;
};

// The open preview window, one at a time: set by whoever creates it, and the
// handle through which it is released once Execute has returned.
extern QPointer<TCF_Preview7> CF_Preview7;

// Schedules the window held in CF_Preview7 for release: it is destroyed once
// the event being handled now is over.
void ReleasePreview7();

// Shows `report` in a new modal preview window held in CF_Preview7 and
// returns when the user closes it; the window is then scheduled for release,
// also when the preview fails. Without an owner the window is one of its own,
// owned by the application.
void runPreview7(report::Report& report, QWidget* owner = nullptr);
