#include "forms/C_Print_Form7.h"

#include "forms/U_Preview7.h"

#include "platform/report/Report.h"
#include "platform/ui/CaptionColour.h"
#include "platform/ui/ClassicLook.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/ExitEvent.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QToolButton>

namespace {

QToolButton* reportButton(QWidget* parent, const char* name, const QString& caption,
                          const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);  // flat
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFixedSize(65, 26);
    b->setFocusPolicy(Qt::NoFocus);  // a click leaves the focus where it was
    QFont f = ui::classicFont();
    f.setBold(true);
    b->setFont(f);
    ui::setCaptionColour(b, ui::navy());
    return b;
}

// A tool-bar divider: an etched vertical line in the middle of its width.
class ToolBarDivider : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace

void ToolBarDivider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int x = width() / 2 - 1;
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(x, 2, x, height() - 3);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(x + 1, 2, x + 1, height() - 3);
}

TCF_Print_Form7::TCF_Print_Form7(QWidget* parent) : TCF_Global_Form7(parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Relatorio"));
    setFixedSize(481, 199);

    B_Visualiza = reportButton(ToolBar1, "B_Visualiza", QStringLiteral("&Visualiza"),
                               QStringLiteral("Exibir o relatório em vídeo"));
    addToolBarItem(B_Visualiza);
    B_Imprime = reportButton(ToolBar1, "B_Imprime", QStringLiteral("&Imprime"),
                             QStringLiteral("Imprimir o relatório"));
    addToolBarItem(B_Imprime);
    Template_Separator2 = new ToolBarDivider(ToolBar1);
    Template_Separator2->setObjectName(QStringLiteral("Template_Separator2"));
    Template_Separator2->setFixedSize(8, 26);
    addToolBarItem(Template_Separator2);
    B_Sair = reportButton(ToolBar1, "B_Sair", QStringLiteral("&Sair"),
                          QStringLiteral("Fechar a janela"));
    addToolBarItem(B_Sair);

    Print_PopupMenu = new QMenu(this);
    Print_PopupMenu->setObjectName(QStringLiteral("Print_PopupMenu"));
    Visualiza1 = Print_PopupMenu->addAction(QStringLiteral("&Visualiza"));
    Visualiza1->setObjectName(QStringLiteral("Visualiza1"));
    Visualiza1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    Imprime1 = Print_PopupMenu->addAction(QStringLiteral("&Imprime"));
    Imprime1->setObjectName(QStringLiteral("Imprime1"));
    Imprime1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    N2 = Print_PopupMenu->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    Sair1 = Print_PopupMenu->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));

    connect(B_Sair, &QToolButton::clicked, this, ui::guard([this] { B_SairClick(B_Sair); }));
    connect(Visualiza1, &QAction::triggered, this,
            ui::guard([this] { Visualiza1Click(Visualiza1); }));
    connect(Imprime1, &QAction::triggered, this, ui::guard([this] { Imprime1Click(Imprime1); }));
    connect(Sair1, &QAction::triggered, this, ui::guard([this] { Sair1Click(Sair1); }));

    FormCreate(this);
}

TCF_Print_Form7::~TCF_Print_Form7()
{
    delete printDialog_;  // before the printer it points to
}

void TCF_Print_Form7::FormCreate(QObject* /*Sender*/)
{
    // The buttons call the handlers stored here through the guard. By default
    // they are the overridable B_VisualizaClick / B_ImprimeClick; a concrete
    // form may bind others at any time and they stay behind the guard.
    EventoVisualizaFilho = [this](QObject* s) { B_VisualizaClick(s); };
    EventoImprimeFilho = [this](QObject* s) { B_ImprimeClick(s); };
    connect(B_Visualiza, &QToolButton::clicked, this,
            ui::guard([this] { ClickVisualizaProtegido(B_Visualiza); }));
    connect(B_Imprime, &QToolButton::clicked, this,
            ui::guard([this] { ClickImprimeProtegido(B_Imprime); }));
    BotaoClicado = false;
}

void TCF_Print_Form7::SetVisualizaClick(ClickEvent handler) { EventoVisualizaFilho = std::move(handler); }

void TCF_Print_Form7::SetImprimeClick(ClickEvent handler) { EventoImprimeFilho = std::move(handler); }

void TCF_Print_Form7::ClickVisualizaProtegido(QObject* Sender)
{
    clickProtegido(Sender, EventoVisualizaFilho);
}

void TCF_Print_Form7::ClickImprimeProtegido(QObject* Sender)
{
    clickProtegido(Sender, EventoImprimeFilho);
}

void TCF_Print_Form7::clickProtegido(QObject* Sender, const ClickEvent& handler)
{
    // Pending input is committed first: the focused control's exit handling runs.
    ui::releaseFocus(focusWidget());
    if (BotaoClicado)
        ui::silentAbort();  // a click that arrived while another one is running
    BotaoClicado = true;
    const auto reset = qScopeGuard([this] { BotaoClicado = false; });
    if (handler) {
        const ClickEvent running = handler;  // the handler may rebind the button
        running(Sender);
    }
}

void TCF_Print_Form7::B_VisualizaClick(QObject* /*Sender*/) {}

void TCF_Print_Form7::B_ImprimeClick(QObject* /*Sender*/) {}

void TCF_Print_Form7::B_SairClick(QObject* /*Sender*/) { close(); }

void TCF_Print_Form7::ToolButton6Click(QObject* /*Sender*/) { close(); }

void TCF_Print_Form7::B_ConfiguraClick(QObject* /*Sender*/) { PrintDialog1()->exec(); }

void TCF_Print_Form7::Visualiza1Click(QObject* /*Sender*/) { B_Visualiza->click(); }

void TCF_Print_Form7::Imprime1Click(QObject* /*Sender*/) { B_Imprime->click(); }

void TCF_Print_Form7::Sair1Click(QObject* /*Sender*/) { B_Sair->click(); }

void TCF_Print_Form7::Preview(QObject* /*Sender*/, report::Report* Report)
{
    runPreview7(*Report);  // a window of its own, owned by the application
}

QPrinter* TCF_Print_Form7::printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return printer_.get();
}

void TCF_Print_Form7::setOutputName(const QString& name)
{
    if (printer()->docName() == name)
        return;
    printer()->setDocName(name);
    // The dialog reads the name only when it is built: the next one is built anew.
    delete printDialog_;
    printDialog_ = nullptr;
}

void TCF_Print_Form7::setPaper(const report::PageSetup& page)
{
    const QPageLayout layout(QPageSize(page.paperSize, QPageSize::Millimeter),
                             page.orientation == report::Orientation::Landscape ? QPageLayout::Landscape
                                                                               : QPageLayout::Portrait,
                             QMarginsF(0, 0, 0, 0));
    if (printer()->pageLayout().isEquivalentTo(layout))
        return;
    printer()->setFullPage(true);  // the report is measured from the paper's corner
    printer()->setPageLayout(layout);
    // The dialog reads the paper only when it is built: the next one is built anew.
    delete printDialog_;
    printDialog_ = nullptr;
}

QPrintDialog* TCF_Print_Form7::PrintDialog1()
{
    if (!printDialog_) {
        printDialog_ = new QPrintDialog(printer(), this);
        printDialog_->setObjectName(QStringLiteral("PrintDialog1"));
        printDialog_->setOption(QAbstractPrintDialog::PrintPageRange, true);
    }
    return printDialog_;
}
