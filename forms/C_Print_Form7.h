#pragma once
#include "forms/C_Global_Form7.h"

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPrintDialog;
class QPrinter;
class QToolButton;

namespace report {
class Report;
struct PageSetup;
}

// Base of every report form: the report toolbar (preview, print, close), a
// print dialog and a pop-up menu, with a guard in front of the preview and
// print buttons.
//
// Binding: the concrete form binds its preview and print handlers with
// SetVisualizaClick / SetImprimeClick (or overrides B_VisualizaClick /
// B_ImprimeClick, which the buttons call by default). One handler may serve
// both buttons and tell them apart by Sender, which is the pressed button.
//
// A guarded click, from the button, its mnemonic or the menu:
//   1. takes the focus away from the focused control; its exit handler
//      (ui::setExitHandler) runs now and an error there ends the click, shown;
//   2. drops the click silently while another guarded click is still running
//      (a handler that lets the event loop run, e.g. a modal preview);
//   3. runs the handler with the button as Sender; its error is shown by the
//      event guard, and the next click runs normally.
class TCF_Print_Form7 : public TCF_Global_Form7 {
    Q_OBJECT
public:
    using ClickEvent = std::function<void(QObject* Sender)>;

    explicit TCF_Print_Form7(QWidget* parent = nullptr);
    ~TCF_Print_Form7() override;

    void SetVisualizaClick(ClickEvent handler);
    void SetImprimeClick(ClickEvent handler);

    // Opens the preview window for `Report` (modal; returns when the user
    // closes it). The window is kept in CF_Preview7 while it is open and is
    // released once the current event has been handled, also when it failed.
    void Preview(QObject* Sender, report::Report* Report);

    // True while a guarded preview or print click is being handled.
    bool clickRunning() const { return BotaoClicado; }

    // The printer set-up dialog, created on first use (page range enabled).
    QPrintDialog* PrintDialog1();
    QPrinter* printer();
    // The name the print dialog offers for a file (and the print job's name).
    void setOutputName(const QString& name);
    // The paper and orientation of the report to print, as the print dialog
    // shows them (a landscape map shows "Paisagem", not the printer's default).
    void setPaper(const report::PageSetup& page);

    QToolButton* B_Visualiza;
    QToolButton* B_Imprime;
    QWidget* Template_Separator2;
    QToolButton* B_Sair;

    // Not attached to the form: its shortcuts are inactive until a form does.
    QMenu* Print_PopupMenu;
    QAction* Visualiza1;
    QAction* Imprime1;
    QAction* N2;
    QAction* Sair1;

protected:
    virtual void B_VisualizaClick(QObject* Sender);
    virtual void B_ImprimeClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void B_ConfiguraClick(QObject* Sender);
    void ToolButton6Click(QObject* Sender);
    void Visualiza1Click(QObject* Sender);
    void Imprime1Click(QObject* Sender);
    void Sair1Click(QObject* Sender);

private:
    void FormCreate(QObject* Sender);
    void ClickVisualizaProtegido(QObject* Sender);
    void ClickImprimeProtegido(QObject* Sender);
    void clickProtegido(QObject* Sender, const ClickEvent& handler);

    bool BotaoClicado = false;
    ClickEvent EventoVisualizaFilho;
    ClickEvent EventoImprimeFilho;
    std::unique_ptr<QPrinter> printer_;
    QPrintDialog* printDialog_ = nullptr;
};
