#include "forms/U_Preview7.h"

#include "forms/NumEdit.h"
#include "forms/PdfSignaturePrompt.h"
#include "forms/PreviewSearchBar.h"
#include "platform/report/GenerationProgress.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/ThumbnailStrip.h"
#include "platform/ui/ClassicLook.h"
#include "platform/ui/ComboEscape.h"
#include "platform/ui/EventGuard.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QScopeGuard>
#include <QSettings>
#include <QVBoxLayout>
#include <algorithm>

QPointer<TCF_Preview7> CF_Preview7;

void ReleasePreview7()
{
    if (CF_Preview7)
        CF_Preview7->deleteLater();
}

void runPreview7(report::Report& report, QWidget* owner)
{
    CF_Preview7 = new TCF_Preview7(owner);  // released below, or with its owner
    const auto release = qScopeGuard(ReleasePreview7);
    CF_Preview7->Execute(&report);
}

namespace {

const QColor kNavy = ui::navy();

// The zoom selector's entries, in the list's order, and what each one sets.
constexpr int kPageWidth = 0;
constexpr int kWholePage = -1;
struct ZoomEntry {
    const char16_t* text;
    int percent;  // or kPageWidth, kWholePage
};
constexpr ZoomEntry kZoomEntries[] = {
    {u"Largura da Página", kPageWidth}, {u"Página Inteira", kWholePage}, {u"Tamanho Normal", 100},
    {u"10%", 10}, {u"25%", 25}, {u"50%", 50}, {u"75%", 75}, {u"100%", 100}, {u"150%", 150},
    {u"200%", 200}, {u"300%", 300}, {u"400%", 400},
};
const ZoomEntry& kPageWidthEntry = kZoomEntries[0];
const ZoomEntry& kWholePageEntry = kZoomEntries[1];
const ZoomEntry& kNormalSizeEntry = kZoomEntries[2];

// Where the preview keeps, per user, the zoom chosen and the window's place.
QSettings previewSettings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("R08"), QStringLiteral("R08"));
}
const QString kZoomKey = QStringLiteral("Visualizacao/zoom");
const QString kGeometryKey = QStringLiteral("Visualizacao/geometria");

QFont windowFont() { return ui::classicFont(); }

void setTextColor(QWidget* w, QPalette::ColorRole role, const QColor& color)
{
    QPalette pal = w->palette();
    pal.setColor(role, color);
    w->setPalette(pal);
}

// A printer drawn in a few strokes: the print button's glyph.
QIcon printerGlyph()
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(40, 40, 40));
    p.setBrush(Qt::white);
    p.drawRect(6, 2, 11, 7);               // paper going in
    p.setBrush(QColor(160, 160, 160));
    p.drawRect(2, 9, 19, 8);               // body
    p.setBrush(Qt::white);
    p.drawRect(6, 15, 11, 7);              // paper coming out
    p.setPen(QColor(0, 160, 0));
    p.drawPoint(18, 11);
    return QIcon(pm);
}

QToolButton* toolBarButton(QWidget* parent, const char* name, const QString& caption,
                           const QString& hint, const QIcon& glyph)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setIcon(glyph);
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);  // flat
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFixedSize(65, 50);
    b->setFocusPolicy(Qt::NoFocus);
    QFont f = windowFont();
    f.setBold(true);
    b->setFont(f);
    // Navy while enabled; a disabled button keeps the style's grey caption.
    QPalette pal = b->palette();
    pal.setColor(QPalette::Active, QPalette::ButtonText, kNavy);
    pal.setColor(QPalette::Inactive, QPalette::ButtonText, kNavy);
    b->setPalette(pal);
    return b;
}

QToolButton* pageButton(QWidget* parent, const char* name, const QString& hint,
                        QStyle::StandardPixmap glyph)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setIcon(parent->style()->standardIcon(glyph));
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setFixedSize(25, 25);
    b->setFocusPolicy(Qt::NoFocus);  // a click leaves the focus in the page box
    return b;
}

QFrame* group(QWidget* parent, const char* name, int width, int height)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameStyle(QFrame::Panel | QFrame::Sunken);  // lowered inner bevel
    f->setLineWidth(1);
    f->setFixedSize(width, height);
    return f;
}

QLabel* groupCaption(QFrame* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    setTextColor(l, QPalette::WindowText, kNavy);
    l->setGeometry(6, 3, parent->width() - 12, 14);
    return l;
}

// A tool-bar divider: an etched vertical line in the middle of its width.
class Divider : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int x = width() / 2 - 1;
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(x, 4, x, height() - 5);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(x + 1, 4, x + 1, height() - 5);
    }
};

}  // namespace

TCF_Preview7::TCF_Preview7(QWidget* parent) : QDialog(parent)
{
    setUpWindow();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createToolBar());
    createPages(layout);
    layout->addWidget(createStatusBar());
    createMenu();
    // The page box is the first control to take the focus; the zoom selector the only other.
    setTabOrder(NumEdit1, AdrockComboBox1);
    // The edit box would keep some of the menu's shortcuts (Ctrl+Z: undo) for itself.
    NumEdit1->installEventFilter(this);
    connectEvents();
    // Read as the window opens: a certificate named by the deployment signs what it saves.
    ppViewer1->setSignatureSource(deploymentSignatureSource(this));
    updateActions();
    placeOnScreen();
}

TCF_Preview7::~TCF_Preview7() = default;

void TCF_Preview7::setUpWindow()
{
    setObjectName(QStringLiteral("CF_Preview7"));
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setFont(windowFont());
    setSizeGripEnabled(false);
}

void TCF_Preview7::placeOnScreen()
{
    // Where the user left it the last time; the first time maximised, with the
    // designed size, centred on the screen, for when it is restored.
    if (const QByteArray saved = previewSettings().value(kGeometryKey).toByteArray();
        !saved.isEmpty() && restoreGeometry(saved))
        return;
    resize(941, 658);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(), size());
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    setWindowState(Qt::WindowMaximized);
}

void TCF_Preview7::createPages(QVBoxLayout* layout)
{
    ppViewer1 = new report::ReportViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setBackgroundRole(QPalette::Dark);  // button shadow around the page
    // Keyboard scrolling goes through the page box; the viewer never takes the focus.
    ppViewer1->setFocusPolicy(Qt::NoFocus);
    ppViewer1->scrollBox()->setFocusPolicy(Qt::NoFocus);
    ppViewer1->setZoomSetting(report::ZoomSetting::PageWidth);
    // The search bar over the pages, the thumbnails to their left.
    searchBar = new PreviewSearchBar(this);
    layout->addWidget(searchBar);
    thumbnails = new report::ThumbnailStrip(ppViewer1, this);
    auto* pages = new QHBoxLayout;
    pages->setContentsMargins(0, 0, 0, 0);
    pages->setSpacing(0);
    pages->addWidget(thumbnails);
    pages->addWidget(ppViewer1, 1);
    layout->addLayout(pages, 1);
}

QFrame* TCF_Preview7::createStatusBar()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    auto* status = new QHBoxLayout(Panel1);
    status->setContentsMargins(4, 0, 4, 0);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    QFont bold = windowFont();
    bold.setBold(true);
    L_Status->setFont(bold);
    setTextColor(L_Status, QPalette::WindowText, Qt::black);
    status->addWidget(L_Status, 1);
    return Panel1;
}

QFrame* TCF_Preview7::createToolBar()
{
    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);
    auto* barColumn = new QVBoxLayout(ToolBar1);
    barColumn->setContentsMargins(0, 0, 0, 0);
    barColumn->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(0);
    barColumn->addLayout(bar);
    auto* bottomLine = new QFrame(ToolBar1);
    bottomLine->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    bottomLine->setFixedHeight(2);
    barColumn->addWidget(bottomLine);

    B_Sair = toolBarButton(ToolBar1, "B_Sair", QStringLiteral("&Sair"),
                           QStringLiteral("Fechar a janela"),
                           style()->standardIcon(QStyle::SP_DialogCloseButton));
    B_Imprime = toolBarButton(ToolBar1, "B_Imprime", QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir o relatório"), printerGlyph());
    savePdfButton = toolBarButton(ToolBar1, "savePdfButton", QStringLiteral("Salvar PDF"),
                                QStringLiteral("Salvar o relatório em um arquivo PDF"),
                                style()->standardIcon(QStyle::SP_DialogSaveButton));
    savePdfButton->setFixedWidth(80);  // its caption is longer than the others'
    ToolButton7 = new Divider(ToolBar1);
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton7->setFixedSize(8, 50);

    Panel4 = new QFrame(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedSize(543, 50);
    auto* groups = new QHBoxLayout(Panel4);
    groups->setContentsMargins(0, 0, 0, 1);
    groups->setSpacing(2);
    groups->addWidget(createPagingGroup());
    groups->addWidget(createZoomGroup());
    groups->addStretch();

    bar->addWidget(B_Sair);
    bar->addWidget(B_Imprime);
    bar->addWidget(savePdfButton);
    bar->addWidget(ToolButton7);
    bar->addWidget(Panel4);
    bar->addStretch();
    return ToolBar1;
}

QFrame* TCF_Preview7::createPagingGroup()
{
    Panel2 = group(Panel4, "Panel2", 155, 49);
    Label2 = groupCaption(Panel2, "Label2", QStringLiteral("Paginação"));
    SpeedButton3 = pageButton(Panel2, "SpeedButton3", QStringLiteral("Primeira página"),
                              QStyle::SP_MediaSkipBackward);
    SpeedButton4 = pageButton(Panel2, "SpeedButton4", QStringLiteral("Página anterior"),
                              QStyle::SP_MediaSeekBackward);
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setFixedSize(34, 24);
    NumEdit1->SetAlignment(Qt::AlignHCenter);
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    QFont boxFont = windowFont();
    boxFont.setPixelSize(13);
    boxFont.setBold(true);
    NumEdit1->setFont(boxFont);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->SetValue(1);
    SpeedButton5 = pageButton(Panel2, "SpeedButton5", QStringLiteral("Próxima página"),
                              QStyle::SP_MediaSeekForward);
    SpeedButton6 = pageButton(Panel2, "SpeedButton6", QStringLiteral("Última página"),
                              QStyle::SP_MediaSkipForward);
    SpeedButton3->move(4, 20);
    SpeedButton4->move(29, 20);
    NumEdit1->move(58, 20);
    SpeedButton5->move(96, 20);
    SpeedButton6->move(121, 20);
    return Panel2;
}

QFrame* TCF_Preview7::createZoomGroup()
{
    Panel3 = group(Panel4, "Panel3", 138, 49);
    Label3 = groupCaption(Panel3, "Label3", QStringLiteral("Zoom"));
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setEditable(false);  // a list: the entries cannot be typed over
    for (const ZoomEntry& z : kZoomEntries)
        AdrockComboBox1->addItem(QString::fromUtf16(z.text));
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->setGeometry(7, 20, 124, 22);
    // 124 pixels hold "Largura da Página" in the designed font; where the
    // machine's font is wider the box and its group grow so that no entry is cut.
    if (const int extra = AdrockComboBox1->sizeHint().width() - AdrockComboBox1->width(); extra > 0) {
        AdrockComboBox1->setFixedWidth(AdrockComboBox1->width() + extra);
        Panel3->setFixedWidth(Panel3->width() + extra);
    }
    ui::keepEscapeInList(AdrockComboBox1);  // Esc in the open list must not close the preview
    return Panel3;
}

void TCF_Preview7::createMenu()
{
    // ---- pop-up menu: attached to the window, its shortcuts work anywhere in it
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](const char* name, const QString& caption, const QKeySequence& shortcut) {
        QAction* a = PopupMenu1->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(shortcut);
        addAction(a);
        return a;
    };
    Imprime1 = item("Imprime1", QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    savePdfAction = item("savePdfAction", QStringLiteral("Salvar PDF"), QKeySequence(Qt::CTRL | Qt::Key_S));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Irparapgina1 = item("Irparapgina1", QStringLiteral("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = item("Zoom1", QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    findAction = item("findAction", QStringLiteral("Localizar ..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    zoomSeparator = PopupMenu1->addSeparator();
    zoomSeparator->setObjectName(QStringLiteral("zoomSeparator"));
    zoomInAction = item("zoomInAction", QStringLiteral("Aumentar zoom"), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    // Ctrl+= is the same key as Ctrl++ without Shift on most layouts.
    zoomInAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    zoomOutAction = item("zoomOutAction", QStringLiteral("Diminuir zoom"), QKeySequence(Qt::CTRL | Qt::Key_Minus));
    pageWidthAction =
        item("pageWidthAction", QStringLiteral("Largura da página"), QKeySequence(Qt::CTRL | Qt::Key_0));
    N3 = PopupMenu1->addSeparator();
    N3->setObjectName(QStringLiteral("N3"));
    Sair1 = item("Sair1", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
}

void TCF_Preview7::connectEvents()
{
    connect(NumEdit1, &TNumEdit::entered, this, [this] { NumEdit1Enter(NumEdit1); });
    connect(NumEdit1, &TNumEdit::exited, this, [this] { NumEdit1Exit(NumEdit1); });
    connect(NumEdit1, &TNumEdit::keyDown, this, [this](QKeyEvent* e) { NumEdit1KeyDown(NumEdit1, e); });
    // Enter is a command here (go to the page), not a refused character.
    NumEdit1->OnKeyPress = [](QObject*, QChar& Key) {
        if (Key == QChar(13))
            Key = QChar(0);
    };
    connect(ppViewer1, &report::ReportViewer::pageChanged, this,
            ui::guard([this] { ppViewer1PageChange(ppViewer1); }));
    connect(ppViewer1, &report::ReportViewer::statusChanged, this,
            ui::guard([this] { ppViewer1StatusChange(ppViewer1); }));
    connect(SpeedButton3, &QToolButton::clicked, this, ui::guard([this] { SpeedButton3Click(SpeedButton3); }));
    connect(SpeedButton4, &QToolButton::clicked, this, ui::guard([this] { SpeedButton4Click(SpeedButton4); }));
    connect(SpeedButton5, &QToolButton::clicked, this, ui::guard([this] { SpeedButton5Click(SpeedButton5); }));
    connect(SpeedButton6, &QToolButton::clicked, this, ui::guard([this] { SpeedButton6Click(SpeedButton6); }));
    connect(AdrockComboBox1, &QComboBox::activated, this,
            ui::guard([this] { AdrockComboBox1Change(AdrockComboBox1); }));
    connect(B_Imprime, &QToolButton::clicked, this, ui::guard([this] { B_ImprimeClick(B_Imprime); }));
    connect(B_Sair, &QToolButton::clicked, this, ui::guard([this] { B_SairClick(B_Sair); }));
    connect(Imprime1, &QAction::triggered, this, ui::guard([this] { Imprime1Click(Imprime1); }));
    connect(Irparapgina1, &QAction::triggered, this, ui::guard([this] { Irparapgina1Click(Irparapgina1); }));
    connect(Zoom1, &QAction::triggered, this, ui::guard([this] { Zoom1Click(Zoom1); }));
    connect(Sair1, &QAction::triggered, this, ui::guard([this] { Sair1Click(Sair1); }));
    connect(savePdfButton, &QToolButton::clicked, this, ui::guard([this] { savePdfClick(savePdfButton); }));
    connect(savePdfAction, &QAction::triggered, this, ui::guard([this] { savePdfActionClick(savePdfAction); }));
    connect(findAction, &QAction::triggered, this, ui::guard([this] { findActionClick(findAction); }));
    connect(zoomInAction, &QAction::triggered, this, ui::guard([this] { ppViewer1->zoomStep(1); }));
    connect(zoomOutAction, &QAction::triggered, this, ui::guard([this] { ppViewer1->zoomStep(-1); }));
    connect(pageWidthAction, &QAction::triggered, this, ui::guard([this] { applyZoom(QString::fromUtf16(kPageWidthEntry.text)); }));
    connect(searchBar, &PreviewSearchBar::findRequested, this,
            ui::guard([this](const QString& text, bool forward) { search(text, forward); }));
    connect(searchBar, &PreviewSearchBar::closed, this, [this] {
        ppViewer1->clearSearch();
        NumEdit1->setFocus(Qt::OtherFocusReason);
    });
    connect(ppViewer1, &report::ReportViewer::pageChanged, this, &TCF_Preview7::updateActions);
    connect(ppViewer1, &report::ReportViewer::documentChanged, this, &TCF_Preview7::updateActions);
    connect(ppViewer1, &report::ReportViewer::generatingChanged, this, &TCF_Preview7::updateActions);
    connect(ppViewer1, &report::ReportViewer::writingChanged, this, &TCF_Preview7::updateActions);
    connect(ppViewer1, &report::ReportViewer::pagesArrived, this, &TCF_Preview7::updateActions);
    // Pages that arrive while searching add their hits to the count shown.
    connect(ppViewer1, &report::ReportViewer::searchChanged, this, [this] {
        if (searchBar->isVisible() && !ppViewer1->hits().empty())
            searchBar->showResult(ppViewer1->currentHit() + 1, int(ppViewer1->hits().size()));
    });
    connect(ppViewer1, &report::ReportViewer::zoomChanged, this, &TCF_Preview7::followZoom);
    // "Gerar novamente" after a cancel: a layout error is shown like any other.
    connect(ppViewer1->progressPanel(), &report::GenerationProgress::restartRequested, this,
            ui::guard([this] { ppViewer1->renderReport(); }));
}


void TCF_Preview7::Execute(report::Report* Report)
{
    ppViewer1->setReport(Report);
    exec();
}

// ---- window ------------------------------------------------------------------

void TCF_Preview7::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;  // the window coming back from minimised is not a new showing
    ui::guarded([this] { FormShow(this); });
    // The first focusable control takes the focus as the window opens; its
    // enter handling renders the report.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TCF_Preview7::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;  // minimised: not closed
    QSettings settings = previewSettings();
    settings.setValue(kGeometryKey, saveGeometry());
    const QString zoom = AdrockComboBox1->currentIndex() >= 0
                             ? AdrockComboBox1->currentText()
                             : QStringLiteral("%1%").arg(ppViewer1->zoomPercentage());
    settings.setValue(kZoomKey, zoom);
}

void TCF_Preview7::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu1->popup(event->globalPos());
}

bool TCF_Preview7::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == NumEdit1 && event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QAction* a : PopupMenu1->actions())
            if (!a->shortcut().isEmpty() && a->shortcut() == pressed) {
                event->ignore();  // not overridden: the menu's shortcut fires
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void TCF_Preview7::FormShow(QObject* /*Sender*/)
{
    Executed = false;
    // The zoom chosen the last time; "Largura da Página" the first time.
    const QString zoom = previewSettings().value(kZoomKey).toString();
    applyZoom(zoom.isEmpty() ? QString::fromUtf16(kPageWidthEntry.text) : zoom);
}

// An entry of the zoom selector, or a percentage reached otherwise ("125%").
void TCF_Preview7::applyZoom(const QString& zoom)
{
    const QSignalBlocker quiet(AdrockComboBox1);
    const int entry = AdrockComboBox1->findText(zoom);
    if (entry >= 0) {
        AdrockComboBox1->setCurrentIndex(entry);
        AdrockComboBox1Change(nullptr);
        return;
    }
    bool ok = false;
    const int percent = QStringView(zoom).chopped(zoom.endsWith(QLatin1Char('%')) ? 1 : 0).toInt(&ok);
    if (ok && percent > 0)
        ppViewer1->setZoomPercentage(percent);
    else
        applyZoom(QString::fromUtf16(kPageWidthEntry.text));
}

// ---- page box ------------------------------------------------------------------

void TCF_Preview7::NumEdit1Enter(QObject* /*Sender*/)
{
    if (Executed || renderPending)
        return;
    // Laid out from the window's own event loop, once it is shown: the window
    // is painted first, and a close during the layout ends the modal loop.
    renderPending = true;
    QTimer::singleShot(0, this, ui::guard([this] {
        const auto done = qScopeGuard([this] {
            renderPending = false;
            Executed = true;
        });
        ppViewer1->renderReport();
        if (isActiveWindow() && !searchBar->isVisible())
            NumEdit1->setFocus(Qt::OtherFocusReason);
    }));
}

void TCF_Preview7::NumEdit1Exit(QObject* /*Sender*/)
{
    // The box has no decimals, so its value is a whole number. Numbers outside
    // the report's pages are left to the viewer, which keeps the current page.
    const QString text = QString::number(NumEdit1->Value(), 'g', 15);
    bool ok = false;
    const int page = text.toInt(&ok);
    if (ok)
        ppViewer1->gotoPage(page);
    if (NumEdit1->Value() != ppViewer1->absolutePageNo())
        NumEdit1->SetValue(ppViewer1->absolutePageNo());  // the box shows the page on display
}

void TCF_Preview7::NumEdit1KeyDown(QObject* /*Sender*/, QKeyEvent* Key)
{
    QScrollBar* vertical = ppViewer1->verticalScrollBar();
    QScrollBar* horizontal = ppViewer1->horizontalScrollBar();
    // Qt's scroll bar already measures its range less the visible height: its
    // maximum is the position that shows the bottom of the page.
    const int bottom = vertical->maximum();
    const int increment = ppViewer1->lineIncrement();
    const int hIncrement = horizontal->singleStep();
    auto setV = [&](int pos) { vertical->setValue(std::clamp(pos, 0, vertical->maximum())); };
    auto setH = [&](int pos) { horizontal->setValue(std::clamp(pos, 0, horizontal->maximum())); };
    const auto mods = Key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool ctrl = mods == Qt::ControlModifier;

    switch (Key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit(NumEdit1);
        break;
    case Qt::Key_PageUp:
        if (vertical->value() != 0) {
            setV(vertical->value() - 10 * increment);
        } else {
            ppViewer1->priorPage();
            setV(vertical->maximum());
        }
        break;
    case Qt::Key_PageDown:
        if (vertical->value() < bottom) {
            setV(vertical->value() + 10 * increment);
        } else {
            ppViewer1->nextPage();
            setV(0);
        }
        break;
    case Qt::Key_End:
        // Ctrl+End: the bottom of the last page, as the end of the report.
        if (ctrl)
            ppViewer1->lastPage();
        setV(vertical->maximum());
        break;
    case Qt::Key_Home:
        // Ctrl+Home: the top of the first page.
        if (ctrl)
            ppViewer1->firstPage();
        setV(0);
        break;
    case Qt::Key_Left:
        setH(horizontal->value() - hIncrement);
        break;
    case Qt::Key_Right:
        setH(horizontal->value() + hIncrement);
        break;
    case Qt::Key_Up:
        setV(vertical->value() - increment);
        break;
    case Qt::Key_Down:
        setV(vertical->value() + increment);
        break;
    default:
        break;
    }
}

// ---- viewer ------------------------------------------------------------------

void TCF_Preview7::ppViewer1PageChange(QObject* /*Sender*/)
{
    NumEdit1->SetValue(ppViewer1->absolutePageNo());
}

void TCF_Preview7::ppViewer1StatusChange(QObject* /*Sender*/)
{
    L_Status->setText(ppViewer1->statusText());
}

void TCF_Preview7::SpeedButton3Click(QObject* /*Sender*/) { ppViewer1->firstPage(); }

void TCF_Preview7::SpeedButton4Click(QObject* /*Sender*/) { ppViewer1->priorPage(); }

void TCF_Preview7::SpeedButton5Click(QObject* /*Sender*/) { ppViewer1->nextPage(); }

void TCF_Preview7::SpeedButton6Click(QObject* /*Sender*/) { ppViewer1->lastPage(); }

void TCF_Preview7::AdrockComboBox1Change(QObject* /*Sender*/)
{
    const QString text = AdrockComboBox1->currentText();
    for (const ZoomEntry& z : kZoomEntries) {
        if (text != QStringView(z.text))
            continue;
        if (z.percent == kPageWidth)
            ppViewer1->setZoomSetting(report::ZoomSetting::PageWidth);
        else if (z.percent == kWholePage)
            ppViewer1->setZoomSetting(report::ZoomSetting::WholePage);
        else
            ppViewer1->setZoomPercentage(z.percent);
        break;
    }
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

// ---- buttons and menu ----------------------------------------------------------

void TCF_Preview7::B_ImprimeClick(QObject* /*Sender*/) { ppViewer1->print(); }

void TCF_Preview7::B_SairClick(QObject* /*Sender*/)
{
    ppViewer1->cancelGeneration();  // a layout still running ends at its next page
    close();
}

void TCF_Preview7::savePdfClick(QObject* /*Sender*/) { ppViewer1->savePdf(); }

void TCF_Preview7::savePdfActionClick(QObject* /*Sender*/) { savePdfButton->click(); }

void TCF_Preview7::findActionClick(QObject* /*Sender*/) { searchBar->open(); }

void TCF_Preview7::search(const QString& text, bool forward)
{
    ppViewer1->find(text, forward);
    searchBar->showResult(ppViewer1->currentHit() + 1, int(ppViewer1->hits().size()));
}

void TCF_Preview7::updateActions()
{
    // The pages so far can be paged and searched while more come; only the
    // whole report, laid out to its end, can be printed or saved.
    const bool writing = ppViewer1->isWriting();
    const bool pages = ppViewer1->pageCount() > 0 && !writing;
    const bool whole = pages && !ppViewer1->isGenerating() && !ppViewer1->isIncomplete();
    const int page = ppViewer1->absolutePageNo();
    SpeedButton3->setEnabled(pages && page > 1);
    SpeedButton4->setEnabled(pages && page > 1);
    SpeedButton5->setEnabled(pages && page < ppViewer1->pageCount());
    SpeedButton6->setEnabled(pages && page < ppViewer1->pageCount());
    findAction->setEnabled(pages);
    for (QAction* a : {Imprime1, savePdfAction})
        a->setEnabled(whole);
    for (QToolButton* b : {B_Imprime, savePdfButton})
        b->setEnabled(whole);
    if (!pages && searchBar->isVisible())
        searchBar->hide();
}

void TCF_Preview7::followZoom()
{
    // The entry naming the zoom in use stays; a percentage reached otherwise
    // is shown when the list has it, and the box is left blank when not.
    const QString current = AdrockComboBox1->currentText();
    const bool named = (current == QStringView(kPageWidthEntry.text) &&
                        ppViewer1->zoomSetting() == report::ZoomSetting::PageWidth) ||
                       (current == QStringView(kWholePageEntry.text) &&
                        ppViewer1->zoomSetting() == report::ZoomSetting::WholePage);
    if (named || ppViewer1->zoomSetting() != report::ZoomSetting::Percentage)
        return;
    const QSignalBlocker quiet(AdrockComboBox1);
    const QString percent = QStringLiteral("%1%").arg(ppViewer1->zoomPercentage());
    if (current == QStringView(kNormalSizeEntry.text) && ppViewer1->zoomPercentage() == kNormalSizeEntry.percent)
        return;
    AdrockComboBox1->setCurrentIndex(AdrockComboBox1->findText(percent));
}

void TCF_Preview7::Imprime1Click(QObject* /*Sender*/) { B_Imprime->click(); }

void TCF_Preview7::Irparapgina1Click(QObject* /*Sender*/) { NumEdit1->setFocus(Qt::ShortcutFocusReason); }

void TCF_Preview7::Zoom1Click(QObject* /*Sender*/) { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); }

void TCF_Preview7::Sair1Click(QObject* /*Sender*/) { B_Sair->click(); }
